// «Vocabulaire»: a menu of eight words; choosing one shows its definition in
// the strip (Panel1), which its «OK» closes. Changes nothing in the exercise.

const DEFINITIONS = [
  'Développer, c\'est transformer un produit en somme',
  'Réduire une expression, c\'est la simplifier, par exemple en additionnant entre eux les termes qui peuvent l\'être',
  'Ordonner une expression, c\'est l\'écrire en classant les termes par degré croissant ou décroissant',
  'Une somme est une expression dans laquelle des nombres sont additionnés entre eux',
  'Un produit est une expression dans laquelle des nombres sont multipliés entre eux',
  'Un terme est un nombre qui est additionné avec un ou plusieurs autres',
  'Le degré d\'un terme est la puissance de sa variable (par exemple, 5x² est de degré 2 et -11x est de degré 1)',
  'Une variable est une lettre qui remplace un nombre',
];

const button = document.getElementById('Button4');
const menu = document.getElementById('definitions');
const items = [...menu.querySelectorAll('[role="menuitem"]')];
const panel = document.getElementById('Panel1');
const voca = document.getElementById('voca');
const ok = document.getElementById('Button5');
const narrow = window.matchMedia('(max-width: 699.98px)');

function isOpen() {
  return !menu.hidden;
}

function open() {
  if (narrow.matches) {
    // Under the button, inside the page's width.
    menu.style.setProperty('--menu-x', `${button.offsetLeft}px`);
    menu.style.setProperty('--menu-y', `${button.offsetTop + button.offsetHeight + 2}px`);
  }
  menu.hidden = false;
  button.setAttribute('aria-expanded', 'true');
  items[0].focus();
}

function close(focusButton) {
  if (!isOpen()) return;
  menu.hidden = true;
  button.setAttribute('aria-expanded', 'false');
  if (focusButton) button.focus();
}

function choose(index) {
  voca.value = DEFINITIONS[index];
  panel.hidden = false;
  close(true);
}

export function setUpVocabulary() {
  button.addEventListener('click', () => (isOpen() ? close(true) : open()));
  items.forEach((item, index) => item.addEventListener('click', () => choose(index)));
  menu.addEventListener('keydown', (event) => {
    const at = items.indexOf(document.activeElement);
    const moves = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 };
    if (event.key in moves) {
      event.preventDefault();
      items[(moves[event.key] + items.length) % items.length].focus();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close(true);
    } else if (event.key === 'Tab') {
      close(false);
    }
  });
  // A click anywhere else closes the menu, as a pop-up menu does.
  document.addEventListener('pointerdown', (event) => {
    if (isOpen() && !menu.contains(event.target) && event.target !== button) close(false);
  });
  ok.addEventListener('click', () => {
    panel.hidden = true;
    button.focus();
  });
}
