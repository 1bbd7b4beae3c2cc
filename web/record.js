// The learner's record: the engine records each exercise, validation and
// correction as the drill announces it, and the page writes it to the
// browser's storage at once, so that a reload or a closed tab loses nothing
// and the score line comes back. Any number of tabs of the page write into
// one history: each writes its own parts only (one key per exercise it
// records, under the tab's own name, kept for the tab in sessionStorage so
// that a reload keeps it), and every tab reads all the parts, merged by the
// engine; the others hear of a part written through the `storage` event. A
// validation writes its exercise alone, whatever the history's length. The
// history of older versions (one key for all) is read, never rewritten.
// Storage that is disabled, full or holds a text the engine cannot read
// never stops the drill: an unreadable text is kept under another key, never
// overwritten, and the bilan says what happened. The bilan's own code loads
// when it is opened.
import { wellFormed } from './typing.js';

// The history as older versions kept it, whole.
const KEY = 'torvelle.history';
// The tabs' parts: PARTS + tab + '.' + number (see partPrefix).
const PARTS = 'torvelle.history.part.';
// A tab's mark while it is open, with the time of its last write: its
// exercise on screen is not given to another tab.
const OPEN = 'torvelle.history.open.';
// An unreadable history goes to this key followed by the time it was found.
const ASIDE_KEY = 'torvelle.history.illisible.';
// The «Élève» field's last text, for the next sitting on this device.
const NAME_KEY = 'torvelle.eleve';
// The tab's name, and whether a page of this tab is open (a copy of the tab
// takes a name of its own).
const TAB_KEY = 'torvelle.tab';
const TAB_OPEN_KEY = 'torvelle.tab.open';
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
// Whether the exercise the record ends with is on screen (drawn or given back
// since the page opened), which clearing the history keeps.
let onScreen = false;
let drill = null;
let tab = '';
// Where this tab's parts go: PARTS + tab + '.', or, while a series plays,
// PARTS + tab + '.serie.', whose exercises the free drill never gives back.
let partPrefix = '';
// The next part's number, the part of the exercise in progress, the part
// carrying the sitting's name, and every part this tab wrote.
let nextPart = 0;
let partKey = null;
let nameKey = null;
const ownKeys = new Set();
// Told when another tab changed the history (the bilan, while open).
const listeners = new Set();

function openStorage() {
  try {
    // Reading the property itself throws where storage is disabled.
    return window.localStorage ?? null;
  } catch {
    return null;
  }
}

function randomName() {
  const bytes = crypto.getRandomValues(new Uint8Array(8));
  return [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// The tab's name: the same after a reload, a new one in a new tab or in a
// copy of an open tab (which starts with the same sessionStorage).
function tabName() {
  try {
    const session = window.sessionStorage;
    let name = session.getItem(TAB_KEY);
    if (!name || session.getItem(TAB_OPEN_KEY)) {
      name = randomName();
      session.setItem(TAB_KEY, name);
    }
    session.setItem(TAB_OPEN_KEY, '1');
    return name;
  } catch {
    return randomName();
  }
}

function newPartKey() {
  const key = `${partPrefix}${nextPart}`;
  nextPart += 1;
  return key;
}

function write(key, text) {
  storage.setItem(key, text);
  ownKeys.add(key);
}

function markOpen() {
  storage.setItem(OPEN + tab, String(Math.floor(now())));
}

// Writes the exercise in progress in its part; a failure leaves the drill
// as it is, and the bilan says this sitting is not kept.
function save() {
  kept = false;
  if (!storage) return;
  try {
    markOpen();
    if (engine.recordHasExercise()) {
      partKey ??= newPartKey();
      write(partKey, engine.recordPart());
    }
    kept = true;
  } catch {
    // Full or refused: nothing kept is removed to make room.
  }
}

function saveName() {
  if (!storage) return;
  try {
    nameKey ??= newPartKey();
    write(nameKey, engine.recordNameText());
  } catch {
    kept = false;
  }
}

function remember(text) {
  if (!storage) return;
  try {
    storage.setItem(NAME_KEY, text);
  } catch {
    // Only the next sitting's name is lost.
  }
}

// Records one event and writes it; a failure of either leaves the drill as it is.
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
  if (engine.scoreStarted()) drill.showScore();
  else document.getElementById('score').hidden = true;
}

function showPupil() {
  document.getElementById('eleve').value = engine.recordPupil();
}

// A new sitting in this tab: its parts start afresh, and the exercise on
// screen, done under the last pupil, leaves the screen.
function newSitting() {
  partKey = null;
  nameKey = null;
  onScreen = false;
  drill.clearExercise();
  refreshScore();
}

function changed() {
  for (const listener of listeners) listener();
}

// The pupil typed (in the «Élève» field or the bilan's): named, or a new sitting.
function setPupil(text) {
  const answer = engine.recordSetPupil(wellFormed(text), now());
  if (answer === 'new') {
    newSitting();
    saveName();
  }
  if (answer === 'named') {
    saveName();
    save();
  }
  remember(engine.recordPupil());
  showPupil();
  changed();
}

// «Changer d'élève»: a new sitting with no name, for the next pupil.
function changePupil() {
  engine.recordChangePupil(now());
  newSitting();
  saveName();
  remember('');
  showPupil();
  changed();
  document.getElementById('eleve').focus();
}

// Every key of the record in the storage, with its text.
function storedParts() {
  const keys = [];
  const texts = [];
  for (let k = 0; k < storage.length; ++k) {
    const key = storage.key(k);
    if (key === KEY || key?.startsWith(PARTS)) {
      keys.push(key);
      texts.push(storage.getItem(key) ?? '');
    }
  }
  return { keys, texts };
}

// The parts whose exercise on screen may be given back here: this tab's
// (a reload), the old history's, and those of tabs no longer open.
function givable(keys) {
  const open = new Set();
  const stale = [];
  for (let k = 0; k < storage.length; ++k) {
    const key = storage.key(k);
    if (!key?.startsWith(OPEN)) continue;
    const name = key.slice(OPEN.length);
    const time = Number(storage.getItem(key));
    // A mark left by a tab that was killed, or idle past the pause, gives way.
    if (name !== tab && now() - time < PAUSE) open.add(name);
    else if (name !== tab) stale.push(key);
  }
  // Only marks, never a part: a tab still open writes its own again.
  for (const key of stale) storage.removeItem(key);
  return keys.filter((key) => {
    if (!key.startsWith(PARTS)) return true;
    if (key.includes('.serie.')) return false;
    const name = key.slice(PARTS.length).split('.')[0];
    return !open.has(name);
  });
}

// Keeps an unreadable text under a dated key of its own, then takes it from
// where it was; false when it cannot be kept elsewhere (it stays as it is).
function putAside(key, text) {
  const aside = ASIDE_KEY + new Date().toISOString() + (key === KEY ? '' : `.${key}`);
  try {
    storage.setItem(aside, text);
  } catch {
    return false;
  }
  setAside = aside;
  storage.removeItem(key);
  return true;
}

function read(resume) {
  let parts = { keys: [], texts: [] };
  let remembered = null;
  try {
    parts = storedParts();
    remembered = storage.getItem(NAME_KEY);
  } catch {
    storage = null;
  }
  const ownPrefix = `${PARTS}${tab}.`;
  partPrefix = resume ? ownPrefix : `${ownPrefix}serie.`;
  for (const key of parts.keys) {
    if (!key.startsWith(ownPrefix)) continue;
    ownKeys.add(key);
    const rest = key.slice(partPrefix.length);
    if (key.startsWith(partPrefix) && /^\d+$/.test(rest))
      nextPart = Math.max(nextPart, Number(rest) + 1);
  }
  const eligible = storage ? givable(parts.keys) : [];
  const start = engine.recordStart(
    parts.keys, parts.texts, resume ? eligible : [], ownPrefix, now(), PAUSE, remembered);
  for (const key of start.unreadable) {
    const text = parts.texts[parts.keys.indexOf(key)];
    // Not kept elsewhere: it stays under its key, and nothing is written.
    if (storage && !putAside(key, text)) storage = null;
  }
  return start;
}

// Another tab wrote or removed a part, or cleared the storage.
function heard(event) {
  if (event.storageArea !== storage) return;
  try {
    if (!take(event)) return;
  } catch (error) {
    // This tab's drill and record go on as they were.
    console.warn(error);
    return;
  }
  refreshScore();
  if (document.activeElement?.id !== 'eleve') showPupil();
  changed();
}

// Reads what another tab changed; false when it is not the history.
function take(event) {
  const key = event.key;
  if (key === null || key === KEY || key.startsWith(PARTS)) {
    if (key === null || (event.newValue === null && ownKeys.has(key))) {
      // The history was cleared in another tab (or the whole storage): this
      // one starts again too, with the exercise on screen.
      engine.recordClear(now(), onScreen);
      ownKeys.clear();
      partKey = null;
      nameKey = null;
      save();
    } else {
      engine.recordPut(key, event.newValue);
    }
    return true;
  }
  return false;
}

// Clears the whole history of this device, every tab's parts.
function clearAll() {
  if (!storage) return;
  try {
    const keys = [];
    for (let k = 0; k < storage.length; ++k) {
      const key = storage.key(k);
      if (key === KEY || key?.startsWith(PARTS)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  } catch {
    kept = false;
  }
  ownKeys.clear();
  partKey = null;
  nameKey = null;
}

// What the bilan reads and does.
const record = {
  get engine() {
    return engine;
  },
  // {kept, setAside, inPackage}: whether this sitting is written to the
  // device, the key an unreadable history was kept under, and whether the
  // page runs in a learning platform's package.
  status() {
    return { kept, setAside, inPackage: document.documentElement.dataset.scorm !== undefined };
  },
  setPupil,
  fileName() {
    return engine.recordFileName(now(), -new Date().getTimezoneOffset() * 60);
  },
  clear() {
    clearAll();
    recordAndSave(() => engine.recordClear(now(), onScreen));
    if (engine.recordPupil()) saveName();
    refreshScore();
  },
  // `listener` is called when another tab changed the history.
  listen(listener) {
    listeners.add(listener);
  },
};

async function openBilan() {
  const { openBilan: open } = await import('./bilan.js');
  open(record);
}

// Starts the record once the engine is loaded, before the first exercise.
// `givenDrill` is main.js's: showScore(), clearExercise() (nothing on
// screen), and resume(exercise), which puts back the exercise a reload gives
// back (`resume` false while a series restores its own).
export function startRecord(loadedEngine, givenDrill, { resume = true } = {}) {
  engine = loadedEngine;
  drill = givenDrill;
  storage = openStorage();
  tab = tabName();
  const start = read(resume);
  if (start.resumed) {
    onScreen = true;
    partKey = start.resumedKey || null;
    drill.resume(engine.recordResumed());
  }
  // Written at once, so that the bilan knows from the start whether it is
  // kept; a new sitting is written with its name, so that the tabs opened
  // next join it.
  if (start.fresh) saveName();
  save();
  refreshScore();
  showPupil();

  window.addEventListener('storage', heard);
  window.addEventListener('pagehide', () => {
    try {
      storage?.removeItem(OPEN + tab);
      window.sessionStorage.removeItem(TAB_OPEN_KEY);
    } catch {
      // The mark stays; it gives way after the pause.
    }
  });
  window.addEventListener('pageshow', (event) => {
    if (!event.persisted) return;
    try {
      window.sessionStorage.setItem(TAB_OPEN_KEY, '1');
      if (storage) markOpen();
    } catch {
      // As above.
    }
  });

  document.addEventListener('torvelle:exercise', () => {
    onScreen = true;
    partKey = null;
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

  const field = document.getElementById('eleve');
  field.addEventListener('change', () => setPupil(field.value));
  field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    setPupil(field.value);
  });
  const change = document.getElementById('changerEleve');
  change.addEventListener('click', changePupil);
  field.disabled = false;
  change.disabled = false;

  const button = document.getElementById('bilan');
  button.addEventListener('click', () => {
    openBilan().catch((error) => console.error(error));
  });
  button.disabled = false;
}
