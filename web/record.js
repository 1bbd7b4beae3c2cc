// The learner's record: the engine records each exercise, validation and
// correction as the drill announces it, and the whole history is written to
// the browser's storage (one key) after each of them, so that a reload or a
// closed tab loses nothing and the score line comes back. Storage that is
// disabled, full or holds a text the engine cannot read never stops the
// drill: an unreadable text is kept under another key, never overwritten, and
// the bilan says what happened. The bilan's own code loads when it is opened.

const KEY = 'torvelle.history';
// An unreadable history goes to this key followed by the time it was found.
const ASIDE_KEY = 'torvelle.history.illisible.';
// The sitting goes on after a reload or a closed tab when its last event is
// less than this old (seconds); later, a new sitting starts.
const PAUSE = 30 * 60;

const now = () => Date.now() / 1000;

let engine = null;
let storage = null;
// Whether the last write reached the storage.
let kept = false;
// The key an unreadable history was kept under, if any.
let setAside = null;
// Whether the exercise the record ends with is on screen (drawn since the
// page opened), which clearing the history keeps.
let onScreen = false;
let showScore = () => {};

function openStorage() {
  try {
    // Reading the property itself throws where storage is disabled.
    return window.localStorage ?? null;
  } catch {
    return null;
  }
}

// Reads the stored history, or null. An unreadable one is copied to a key of
// its own before anything is written; when that fails, nothing is written.
function readStored() {
  let text = null;
  try {
    text = storage.getItem(KEY);
  } catch {
    storage = null;
  }
  return text;
}

function save() {
  kept = false;
  if (!storage) return;
  try {
    storage.setItem(KEY, engine.recordText());
    kept = true;
  } catch {
    // Full or refused: the drill goes on, the bilan says this sitting is not kept.
  }
}

// Records one event and writes the history; a failure of either leaves the
// drill as it is.
function recordAndSave(record) {
  try {
    record();
  } catch {
    kept = false;
    return;
  }
  save();
}

function refreshScore() {
  if (engine.scoreStarted()) showScore();
  else document.getElementById('score').hidden = true;
}

// What the bilan reads and does.
const record = {
  get engine() {
    return engine;
  },
  // {kept, setAside}: whether this sitting is written to the device, and the
  // key an unreadable history was kept under.
  status() {
    return { kept, setAside };
  },
  setPupil(name) {
    recordAndSave(() => engine.recordSetPupil(name));
  },
  clear() {
    recordAndSave(() => engine.recordClear(now(), onScreen));
    refreshScore();
  },
};

async function openBilan() {
  const { openBilan: open } = await import('./bilan.js');
  open(record);
}

// Starts the record once the engine is loaded, before the first exercise;
// `show` shows the score line, which comes back as the sitting left it.
export function startRecord(loadedEngine, show) {
  engine = loadedEngine;
  showScore = show;
  storage = openStorage();
  const text = storage ? readStored() : null;
  const status = engine.recordStart(text, now(), PAUSE);
  if (status === 'unreadable') {
    const aside = ASIDE_KEY + new Date().toISOString();
    try {
      storage.setItem(aside, text);
      setAside = aside;
    } catch {
      // Not kept elsewhere: it stays under its key, and nothing is written.
      storage = null;
    }
  }
  // Written at once, so that the bilan knows from the start whether it is kept.
  save();
  refreshScore();

  document.addEventListener('torvelle:exercise', () => {
    onScreen = true;
    recordAndSave(() => engine.recordExercise(now()));
  });
  document.addEventListener('torvelle:validated', ({ detail }) => {
    if (!detail.passed && !detail.failed) return;
    const kind = detail.hint && Number.isInteger(detail.hint.kind) ? detail.hint.kind : -1;
    recordAndSave(() =>
      engine.recordValidation(detail.row, detail.texts, detail.passed, kind, now()),
    );
  });
  document.addEventListener('torvelle:correction', () => {
    recordAndSave(() => engine.recordCorrection(now()));
  });

  const button = document.getElementById('bilan');
  button.addEventListener('click', () => {
    openBilan().catch((error) => console.error(error));
  });
  button.disabled = false;
}
