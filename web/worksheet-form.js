// «Fiche…»: a small form (level, number of exercises, «Avec le corrigé») that
// opens a printable sheet at fiche.html?level=L&count=N&seed=S&answers=1|0
// (in the single file, torvelle.html?fiche&level=L&…).
// The seed is drawn here, so that the address gives the very same sheet again;
// the sheet itself is drawn by the engine on that page.

const $ = (id) => document.getElementById(id);

const LEVEL_NAMES = {
  1: 'Niveau 1 : nombres positifs',
  2: 'Niveau 2 : nombres positifs et négatifs',
  3: 'Niveau 3 : identités remarquables',
};
const DEFAULT_LEVEL = 2;

const button = $('fiche');
const dialog = $('ficheDialog');
const level = $('ficheLevel');
const count = $('ficheCount');
const answers = $('ficheAnswers');
const error = $('ficheError');

export function sheetAddress(sheet) {
  const query = new URLSearchParams({
    level: sheet.level,
    count: sheet.count,
    seed: sheet.seed,
    answers: sheet.answers ? 1 : 0,
  });
  // The sheet's page, as the button names it: fiche.html beside the page,
  // or a view of the same file («?fiche») in the single file.
  const page = button.dataset.href;
  return `${page}${page.includes('?') ? '&' : '?'}${query}`;
}

function freshSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

function close() {
  dialog.close();
  button.focus();
}

function create(limits) {
  const text = count.value.trim();
  const n = Number(text);
  if (!/^\d+$/.test(text) || n < 1 || n > limits.maxCount) {
    error.textContent =
      `Le nombre d'exercices doit être un entier de 1 à ${limits.maxCount}.`;
    error.hidden = false;
    count.setAttribute('aria-invalid', 'true');
    count.focus();
    return;
  }
  const address = sheetAddress({
    level: Number(level.value),
    count: n,
    seed: freshSeed(),
    answers: answers.checked,
  });
  close();
  // A tab of its own, so that the exercise in progress stays; where tabs
  // cannot open, the sheet replaces the page.
  const opened = window.open(address, '_blank');
  if (opened) opened.opener = null;
  else location.assign(address);
}

// `limits` come from the engine: the levels a sheet can have and its size.
export function setUpWorksheetForm(limits) {
  for (let n = limits.lowestLevel; n <= limits.highestLevel; ++n)
    level.add(new Option(LEVEL_NAMES[n] ?? `Niveau ${n}`, String(n)));
  count.min = '1';
  count.max = String(limits.maxCount);
  level.value = String(Math.min(DEFAULT_LEVEL, limits.highestLevel));
  count.value = String(limits.defaultCount);

  // The form keeps its choices from one sheet to the next.
  button.addEventListener('click', () => {
    error.hidden = true;
    count.removeAttribute('aria-invalid');
    dialog.showModal();
    level.focus();
  });
  $('ficheCreate').addEventListener('click', () => create(limits));
  $('ficheCancel').addEventListener('click', close);
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close();
  });
  // Enter in a field creates the sheet, as the default button of a form does.
  for (const field of [level, count, answers]) {
    field.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      create(limits);
    });
  }
  button.disabled = false;
}
