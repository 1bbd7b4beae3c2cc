// Inside a platform's frame the page may be only a few hundred pixels high
// (Moodle's beside its course index): after each validation, once its
// messages are closed, the page scrolls the row being worked on, its hint
// and its «valider» (or «Exercice suivant») into view, as little as it can.

const $ = (id) => document.getElementById(id);
const MARGIN = 8;

// The controls the pupil needs next, as they stand on screen.
function workingArea() {
  const shown = (element) => element && !element.hidden && element.getClientRects().length > 0;
  const valid = ['valid1', 'valid2', 'valid3'].map($).find(shown);
  const parts = [];
  if (valid) parts.push(...valid.parentElement.querySelectorAll('input:not([hidden])'), valid);
  for (const id of ['indice', 'suivant']) if (shown($(id))) parts.push($(id));
  return parts.filter(shown);
}

// Scrolls so that the working area is in view; when it is taller than the
// view, its end (the button and the hint) wins over its top.
export function showWorkingArea() {
  const parts = workingArea();
  if (parts.length === 0) return;
  const rects = parts.map((part) => part.getBoundingClientRect());
  const top = Math.min(...rects.map((rect) => rect.top)) - MARGIN;
  const bottom = Math.max(...rects.map((rect) => rect.bottom)) + MARGIN;
  const height = document.documentElement.clientHeight;
  let by = 0;
  if (bottom > height) by = bottom - height;
  if (top - by < 0) by = Math.max(top, bottom - height);
  if (by !== 0) window.scrollBy({ top: by, behavior: 'instant' });
}

// Once the messages a validation brings are all closed (one may follow
// another), and the page has shown the hint or opened the next row.
function afterMessages() {
  setTimeout(() => {
    const box = $('messageBox');
    if (box.open) box.addEventListener('close', afterMessages, { once: true });
    else showWorkingArea();
  });
}

export function followValidations() {
  document.addEventListener('torvelle:validated', afterMessages);
}
