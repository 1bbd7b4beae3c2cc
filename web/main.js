// Torvelle's page: the controls of the window, driven by the engine compiled
// to WebAssembly. Every rule (draw, checks, hints, correction, score) runs in
// the engine; this file only moves texts and shows or hides controls, in the
// window's order.
import createEngine from './engine.js';
import { setTextWithSigns, showMessage, showMessages } from './dialog.js';
import { insertSquare, watchTyping, wellFormed } from './typing.js';
import { setUpVocabulary } from './vocabulary.js';
import { setUpWorksheetForm } from './worksheet-form.js';
import { startRecord } from './record.js';
import { bringIntoView } from './inview.js';

const $ = (id) => document.getElementById(id);

// The longest right answer is about fifteen characters; a field takes a few
// times that, so that slips still fit but a stray paste does not.
const FIELD_LENGTH = 64;
const FIELD_TIP = 'Pour écrire x², tapez x^2 (ou la touche ²)';
const ROW_DESCRIPTIONS = [
  'Développement : un terme par case',
  'Termes après regroupement : un terme par case',
  'Expression réduite et ordonnée, en commençant par le terme en x²',
];

const editFields = [1, 2, 3, 4, 5, 6, 7, 8].map((k) => $(`Edit${k}`));
// The "+" of row 1, then the "=" and "+" of row 2, then the "=" of row 3.
const signLabels = [4, 5, 6, 3, 7, 8, 9].map((k) => $(`Label${k}`));
const rows = [editFields.slice(0, 4), editFields.slice(4, 7), editFields.slice(7)];
const validButtons = [$('valid1'), $('valid2'), $('valid3')];
const squareKeys = [$('square1'), $('square2'), $('square3')];
const hint = $('indice');
const correction = $('correction');
const score = $('score');

let engine = null;
// What «Rappel» shows before the engine has loaded; the engine gives it
// with the identities at level 3.
const REMINDER = '(a+b)(c+d) = ac + ad + bc + bd';
let level = 0;
// The level buttons, level 1 first.
const LEVEL_BUTTONS = ['Button1', 'Button2', 'niveau3'];
// The row field the x² keys type into: the last one that had the focus.
let lastField = editFields[0];

// What the pupil does, told to the modules that keep or report it (the
// record, the platform): 'torvelle:exercise' {level}, 'torvelle:validated'
// {row (1..3), texts, passed, failed, hint}, 'torvelle:correction' {},
// 'torvelle:settled' {row} once a passed row's messages are closed.
function announce(name, detail = {}) {
  document.dispatchEvent(new CustomEvent(`torvelle:${name}`, { detail }));
}

// The score line's text: the drill's, or a series' own while it plays.
let scoreLine = () => engine.scoreText();

function showScore() {
  score.textContent = scoreLine();
  score.hidden = false;
}

function hideHint() {
  hint.hidden = true;
  for (const field of editFields) field.removeAttribute('aria-describedby');
}

function showHint(row, found) {
  setTextWithSigns($('hintText'), found.text);
  hint.hidden = false;
  const field = rows[row][found.field] ?? rows[row][0];
  field.setAttribute('aria-describedby', 'indice');
  field.focus({ preventScroll: true });
  const end = field.value.length;
  field.setSelectionRange(end, end);
  // The field at fault and its hint in view together, the field first.
  bringIntoView([field, hint]);
}

function resetRows() {
  editFields.forEach((field, k) => {
    field.value = '';
    field.hidden = k >= 4;
  });
  signLabels.forEach((label, k) => {
    label.hidden = k >= 3;
  });
}

function showStatement() {
  $('Label1').textContent = engine.instruction();
  $('Label2Text').textContent = engine.rowOneLead();
  validButtons[0].hidden = false;
  squareKeys[0].hidden = false;
  editFields[0].focus();
}

// The exercise to show: drawn at a level button's level, or a series' next
// (its level; 0: none).
const drawAtLevel = (buttonLevel) => {
  engine.newExercise(buttonLevel);
  return buttonLevel;
};
let drawNext = drawAtLevel;
// What a level button does: a new exercise at its level, or what a series
// makes of it.
let levelButton = (buttonLevel) => newExercise(buttonLevel);

function newExercise(buttonLevel) {
  const drawn = drawNext(buttonLevel);
  if (!drawn) return;
  level = drawn;
  engine.scoreNewExercise();
  resetRows();
  // A row button left by the previous exercise would check this one against
  // the old exercise's terms.
  for (const key of [validButtons[1], validButtons[2], squareKeys[1], squareKeys[2]])
    key.hidden = true;
  hideHint();
  correction.disabled = true;
  showScore();
  showStatement();
  announce('exercise', { level });
}

function check(row, texts) {
  if (row === 0) return engine.checkRow1(...texts);
  if (row === 1) return engine.checkRow2(...texts);
  return engine.checkRow3(...texts);
}

// What happens once a row has passed: its button goes, the next row opens.
const opensNext = [
  () => {
    validButtons[1].hidden = false;
    validButtons[0].hidden = true;
    squareKeys[0].hidden = true;
    for (let k = 0; k < 3; ++k) {
      editFields[4 + k].hidden = false;
      signLabels[3 + k].hidden = false;
    }
    squareKeys[1].hidden = false;
    editFields[4].focus();
  },
  () => {
    validButtons[1].hidden = true;
    squareKeys[1].hidden = true;
    validButtons[2].hidden = false;
    squareKeys[2].hidden = false;
    editFields[7].hidden = false;
    editFields[7].focus();
    signLabels[6].hidden = false;
  },
  () => {
    validButtons[2].hidden = true;
    squareKeys[2].hidden = true;
    // Ready for the next exercise at the same level.
    $(LEVEL_BUTTONS[level - 1]).focus();
  },
];

async function validate(row) {
  const texts = rows[row].map((field) => wellFormed(field.value));
  const result = check(row, texts);
  const failed = !result.passed && result.messages.length > 0;
  if (failed) {
    engine.scoreFailedValidation();
    correction.disabled = !engine.scoreFailed();
  }
  if (result.passed) {
    hideHint();
    if (row === 2) engine.scoreSolved();
  }
  showScore();
  // Announced before the messages, so that the validation is kept as it
  // happens, even when the page is closed with a message open.
  const found = failed ? engine.hint(row + 1, texts, matchMedia('(pointer: coarse)').matches) : null;
  announce('validated', { row: row + 1, texts, passed: result.passed, failed, hint: found });
  await showMessages(result.messages);
  if (failed) {
    if (found) showHint(row, found);
    else hideHint();
    return;
  }
  if (result.passed) {
    opensNext[row]();
    // The messages are closed and the next row open (after «Bravo !», the
    // focus on the level button): a series may now move the focus on.
    announce('settled', { row: row + 1 });
  }
}

// No exercise on screen, as before the first: a new pupil's sitting starts.
function clearExercise() {
  level = 0;
  for (const field of editFields) {
    field.value = '';
    field.hidden = true;
  }
  for (const label of signLabels) label.hidden = true;
  for (const key of [...validButtons, ...squareKeys]) key.hidden = true;
  hideHint();
  correction.disabled = true;
  $('Label1').textContent = '';
  $('Label2Text').textContent = '';
}

// The exercise a reload gives back, with its rows as they were: the checks
// made again in their order (so that the engine's rows stand as they did),
// each passed row filled and the next one open, the row in progress filled
// with what was typed last.
function resumeExercise(exercise) {
  level = exercise.level;
  resetRows();
  for (const key of [validButtons[1], validButtons[2], squareKeys[1], squareKeys[2]])
    key.hidden = true;
  hideHint();
  showStatement();
  const fill = (row, texts) => {
    rows[row].forEach((field, k) => {
      field.value = texts[k];
    });
  };
  let open = 0;
  const last = [null, null, null];
  for (const validation of exercise.validations) {
    const row = validation.row - 1;
    // As many texts as the row has fields, whatever was kept.
    const texts = rows[row].map((_, k) => String(validation.texts[k] ?? ''));
    const result = check(row, texts);
    last[row] = texts;
    if (row === open && validation.passed && result.passed && open < 2) {
      fill(row, texts);
      opensNext[row]();
      open += 1;
    }
  }
  if (last[open]) fill(open, last[open]);
  correction.disabled = !engine.scoreFailed();
  showScore();
}

async function showCorrection() {
  engine.scoreCorrectionShown();
  showScore();
  announce('correction');
  await showMessage(engine.correction().join('\n'));
}

function setUpFields() {
  rows.forEach((fields, row) => {
    fields.forEach((field) => {
      field.type = 'text';
      field.maxLength = FIELD_LENGTH;
      field.autocomplete = 'off';
      field.spellcheck = false;
      field.title = FIELD_TIP;
      field.setAttribute('autocapitalize', 'off');
      field.setAttribute('autocorrect', 'off');
      field.setAttribute('enterkeyhint', 'done');
      field.setAttribute('aria-description', ROW_DESCRIPTIONS[row]);
      watchTyping(field);
      field.addEventListener('focus', () => {
        lastField = field;
      });
      // Enter validates the row, as its button does while it shows.
      field.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        if (!validButtons[row].hidden) validate(row);
      });
    });
    validButtons[row].addEventListener('click', () => validate(row));
    validButtons[row].setAttribute('aria-description', ROW_DESCRIPTIONS[row]);
    const key = squareKeys[row];
    // The key keeps the focus in the field, so that the phone's keyboard stays.
    key.addEventListener('pointerdown', (event) => event.preventDefault());
    key.addEventListener('click', () => {
      insertSquare(fields.includes(lastField) ? lastField : fields[0]);
    });
  });
}

async function start() {
  setUpFields();
  setUpVocabulary();
  $('Button3').addEventListener('click', () => showMessage(engine ? engine.reminder() : REMINDER));
  LEVEL_BUTTONS.forEach((id, k) => {
    const level = k + 1;
    const button = $(id);
    button.addEventListener('click', () => levelButton(level));
    // Enter on a focused level button starts the next exercise (after
    // «Bravo !» the focus waits there), whatever the browser does by itself
    // with Enter on a button.
    button.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing || event.repeat) return;
      event.preventDefault();
      if (!button.disabled) levelButton(level);
    });
  });
  correction.addEventListener('click', showCorrection);

  engine = await createEngine();
  // A replayable draw for tests (?seed=N); otherwise the clock seeds it.
  const seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null && /^\d{1,9}$/.test(seed)) engine.seed(Number(seed));
  // A series restores its own exercise: the record gives none back then.
  const inPackage = document.documentElement.dataset.scorm !== undefined;
  const inSeries = inPackage || /[?&](level|forms|max|count|code)=/.test(location.search);
  startRecord(
    engine,
    { showScore, clearExercise, resume: resumeExercise },
    { resume: !inSeries },
  );
  for (const id of LEVEL_BUTTONS) $(id).disabled = false;
  setUpWorksheetForm(engine.sheetLimits(), engine);
  // «Pour Moodle…» loads its form and zip library when it opens.
  $('scorm').onclick = () => import('./scorm-form.js').then((form) => form.openScormForm(engine));
  $('scorm').disabled = false;
  // The package is made from the site's files, which the single file does not have.
  if (document.documentElement.dataset.single !== undefined) $('scorm').hidden = true;
  // What a series changes in the drill, each given back with null.
  const drill = {
    newExercise,
    showScore,
    drawWith: (draw) => (drawNext = draw ?? drawAtLevel),
    scoreWith: (text) => (scoreLine = text ?? (() => engine.scoreText())),
    onLevelButton: (handler) => (levelButton = handler ?? ((n) => newExercise(n))),
  };
  // «Séance…» loads its form, and the series player, when it opens.
  $('seance').onclick = () =>
    import('./seance.js').then((form) => form.openSeanceForm(engine, drill));
  $('seance').disabled = false;
  // A series: a code's, a link's, or a SCORM package's page.
  if (inSeries) {
    const { playSeries } = await import('./series.js');
    await playSeries(engine, drill);
  }
  document.documentElement.dataset.ready = 'true';
  performance.mark('torvelle-ready');

  // The served page names its worker; the single file and a package have none.
  const worker = document.documentElement.dataset.serviceWorker;
  if (worker && !inPackage && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register(worker).catch(() => {
      // Without the worker the page still works; it only won't work offline.
    });
  }
}

start().catch((error) => {
  // A browser without WebAssembly, or an engine that failed to load: say so
  // where the instruction would be; the level buttons stay disabled.
  $('Label1').textContent = 'Torvelle ne peut pas démarrer dans ce navigateur.';
  console.error(error);
});
