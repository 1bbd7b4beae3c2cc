// Typing terms: «^2» becomes «²» as it is typed or pasted (also after a dead
// «^» key), and the minus signs of word processors and phones («−», «–»)
// become «-». Nothing else is rewritten: the checks stay exact.

const SQUARE = '\u00B2';
const REWRITES = [
  [/\^2/g, SQUARE],
  [/[\u2212\u2013]/g, '-'],
];

function rewrite(text) {
  return REWRITES.reduce((t, [pattern, by]) => t.replace(pattern, by), text);
}

// Rewrites the field's text in place, keeping the cursor after what was typed.
function normalise(field) {
  const before = field.value;
  const after = rewrite(before);
  if (after === before) return;
  const cursor = field.selectionEnd ?? before.length;
  const headAfter = rewrite(before.slice(0, cursor));
  field.value = after;
  field.setSelectionRange(headAfter.length, headAfter.length);
}

export function watchTyping(field) {
  field.addEventListener('input', (event) => {
    if (!event.isComposing) normalise(field);
  });
  field.addEventListener('compositionend', () => normalise(field));
}

// Inserts «x²» at the cursor of the field (replacing a selection), as if
// typed, within the field's length bound.
export function insertSquare(field) {
  const insert = 'x' + SQUARE;
  const start = field.selectionStart ?? field.value.length;
  const end = field.selectionEnd ?? start;
  const kept = field.value.length - (end - start);
  if (field.maxLength > 0 && kept + insert.length > field.maxLength) return;
  field.focus();
  field.setRangeText(insert, start, end, 'end');
  field.dispatchEvent(new Event('input', { bubbles: true }));
}
