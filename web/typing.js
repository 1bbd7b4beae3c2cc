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

// A field's text as the engine may read it. A lone surrogate (half of a
// character, which a script or a broken paste can leave in a field) has no
// UTF-8 form: the conversion to the engine would take the next character
// with it. It becomes U+FFFD, the replacement character, as the web does
// wherever text must be well formed.
export function wellFormed(text) {
  if (typeof text.toWellFormed === 'function') return text.toWellFormed();
  // With the u flag, a surrogate range matches only the unpaired ones.
  return text.replace(/[\uD800-\uDFFF]/gu, '\uFFFD');
}
