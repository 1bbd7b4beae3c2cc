// The page inside a learning platform (Moodle, Éléa…) as a SCORM 1.2 SCO: it
// finds the platform's API, starts the session once, gives back a series
// begun, and reports the pupil's work as it goes, from the drill's and the
// series' events alone (the drill knows nothing of the platform):
//  - each validated row: one cmi.interactions.n (id «ex3-ligne2», fill-in,
//    what was typed, correct or wrong, the time it took, and for a wrong row
//    with a hint the slip's family as its objective, «signes», «produits»…);
//  - each change of the series: once an exercise is finished, the score (the
//    share of the series solved without the correction; none before, so that
//    the gradebook tells a pupil who only opened it from a 0), «incomplete»
//    until the series ends, then «passed» or «failed» against the pass mark
//    of the package's settings, the exit («suspend» while unfinished) and
//    suspend_data, a short text from which the same series resumes;
//  - leaving the page: the session's time and LMSFinish, once.
// A platform may answer each call slowly, and every call blocks the page: the
// values wait in memory while the pupil types, and go to the platform, with
// one LMSCommit, when an exercise is shown or solved, when the page is hidden
// and when it is left; a value the platform already holds is not sent again.
// Every call's error is read back and shown in one line; it never stops the
// drill. Without a platform the series plays all the same, and a banner says
// that nothing is saved.

import { followValidations } from './scorm-view.js';

const NO_PLATFORM =
  "Résultats non enregistrés : cette page n'est pas ouverte depuis la plate-forme.";
const NOT_RESUMED =
  'Les résultats enregistrés par la plate-forme ne correspondent pas à cette série : ' +
  'une nouvelle série commence.';
const SUSPEND_LIMIT = 4096;
const LARGEST_SEED = 4294967295;
const RESPONSE_LIMIT = 255;

let api = null;
let startTime = 0;
let finished = false;
let interaction = 0; // the index of the next cmi.interactions.n
let lastTime = 0; // when the exercise on screen was shown or its last row validated
let exercise = 0; // the series' exercise on screen, from 1
let passMark = 50;
let settingsText = '';
let engine = null;

function showLine(text) {
  const line = document.getElementById('plateforme');
  line.textContent = text;
  line.hidden = false;
}

// The API object in `win` or one of its parents, up to the top; frames of
// another origin cannot be read and are passed over.
function searchFrom(win) {
  for (let depth = 0; win && depth < 16; ++depth) {
    try {
      if (win.API) return win.API;
    } catch {
      // another origin's frame
    }
    if (win.parent === win) break;
    win = win.parent;
  }
  return null;
}

function findAPI() {
  const found = searchFrom(window);
  if (found) return found;
  try {
    return window.opener ? searchFrom(window.opener) : null;
  } catch {
    return null;
  }
}

// Calls the API and reads its error back: an error is shown, in French, and
// the drill goes on. Returns the call's result, or null after an error.
function call(name, ...args) {
  return checkedCall(false, name, ...args);
}

// The same for a value the page can do without: its error is not shown.
function quietGet(element) {
  return checkedCall(true, 'LMSGetValue', element);
}

// What a thrown value says, whatever it is (even one whose text throws).
function described(error) {
  try {
    return String(error?.message ?? error);
  } catch {
    return 'erreur inconnue';
  }
}

// A value is read as a text inside the call, so that one whose conversion
// throws counts as a failed call, not as an error of the page.
function checkedCall(quiet, name, ...args) {
  if (!api) return null;
  let result = null;
  let code = '0';
  try {
    result = api[name](...args);
    result = result === null || result === undefined ? null : String(result);
    code = String(api.LMSGetLastError());
  } catch (error) {
    if (!quiet)
      showLine(
        `La plate-forme ne répond pas (${name}) : ${described(error)} ; ` +
          'vos résultats risquent de ne pas être enregistrés.',
      );
    return null;
  }
  if (code !== '0') {
    if (quiet) return null;
    let text = '';
    try {
      text = String(api.LMSGetErrorString(code));
    } catch {
      // the code alone will do
    }
    const what = args.length > 0 && args[0] !== '' ? ` ${args[0]}` : '';
    showLine(
      `La plate-forme a refusé ${name}${what} (erreur ${code}${text ? ` : ${text}` : ''}) ; ` +
        'vos résultats risquent de ne pas être enregistrés.',
    );
    return null;
  }
  return result;
}

const get = (element) => call('LMSGetValue', element);

const pending = new Map(); // element -> value, to send at the next flush
const sent = new Map(); // element -> the value the platform took

function set(element, value) {
  pending.set(element, String(value));
}

// Sends what waits, in the order it was set, then commits once.
function flush() {
  if (!api || pending.size === 0) return;
  let changed = false;
  for (const [element, value] of pending) {
    if (sent.get(element) === value) continue;
    changed = true;
    if (call('LMSSetValue', element, value) !== null) sent.set(element, value);
  }
  pending.clear();
  if (changed) commit();
}

// SCORM 1.2's time span, HHHH:MM:SS.SS.
export function timeSpan(milliseconds) {
  const hundredths = Math.max(0, Math.round(milliseconds / 10));
  const hours = Math.floor(hundredths / 360000);
  const minutes = Math.floor(hundredths / 6000) % 60;
  const seconds = (hundredths % 6000) / 100;
  const two = (n) => String(n).padStart(2, '0');
  return `${two(Math.min(hours, 9999))}:${two(minutes)}:${seconds.toFixed(2).padStart(5, '0')}`;
}

// At most `limit` characters, never half of one.
export function clip(text, limit) {
  const characters = Array.from(text);
  return characters.length <= limit ? text : characters.slice(0, limit).join('');
}

// What suspend_data keeps: the package's settings (a series of other settings
// is not resumed), the seed, the finished exercises' outcomes and which were
// solved at the first try, whether the exercise on screen had its correction
// shown or a wrong row, the next interaction.
export function suspendText(state) {
  return JSON.stringify({
    v: 1,
    q: settingsText,
    seed: state.seed,
    done: state.done,
    f: state.firsts,
    k: state.corrected ? 1 : 0,
    w: state.failed ? 1 : 0,
    n: interaction,
  });
}

// The series given back, or null when the text does not fit this package's
// series: too long, other settings, a seed the series cannot take, more
// outcomes than it has exercises.
function readSuspended(text) {
  const count = Number(new URLSearchParams(settingsText).get('count'));
  // More than SCORM 1.2 lets a package keep: not what this page wrote.
  if (text.length > SUSPEND_LIMIT) return null;
  try {
    const data = JSON.parse(text);
    if (
      data?.v !== 1 ||
      data.q !== settingsText ||
      !Number.isInteger(data.seed) ||
      data.seed < 0 ||
      data.seed > LARGEST_SEED ||
      typeof data.done !== 'string' ||
      !/^[rcn]*$/.test(data.done) ||
      !(data.done.length <= count)
    )
      return null;
    // First tries that do not fit the outcomes are not known: none counted.
    const firsts =
      typeof data.f === 'string' && /^[01]*$/.test(data.f) && data.f.length === data.done.length
        ? data.f
        : '';
    return {
      seed: String(data.seed),
      done: data.done,
      firsts,
      corrected: data.k === 1,
      failed: data.w === 1,
      interaction: Number.isSafeInteger(data.n) && data.n >= 0 ? data.n : 0,
    };
  } catch {
    return null;
  }
}

function commit() {
  call('LMSCommit', '');
}

let outcomes = 0; // the series' finished exercises at the last flush

function onSeries(event) {
  const state = event.detail;
  // An exercise shown or ended: what waits goes to the platform with it.
  const turn = state.shown !== exercise || state.done.length !== outcomes;
  if (state.shown !== exercise) {
    exercise = state.shown;
    lastTime = performance.now();
  }
  outcomes = state.done.length;
  // Within 0–100 whatever the series says.
  const score = Math.min(100, Math.max(0, Math.round(Number(state.score)) || 0));
  if (state.done.length > 0) {
    set('cmi.core.score.min', 0);
    set('cmi.core.score.max', 100);
    set('cmi.core.score.raw', score);
  }
  if (state.finished) {
    set('cmi.core.lesson_status', score >= passMark ? 'passed' : 'failed');
    set('cmi.core.exit', '');
  } else {
    set('cmi.core.lesson_status', 'incomplete');
    set('cmi.core.exit', 'suspend');
  }
  const text = suspendText(state);
  if (text.length <= SUSPEND_LIMIT) set('cmi.suspend_data', text);
  if (turn) flush();
}

// The family of the slip a hint points at, '' without one.
function slipFamily(hint) {
  if (!engine || !hint || !Number.isInteger(hint.kind)) return '';
  try {
    return String(engine.slipFamilyId(hint.kind));
  } catch {
    return '';
  }
}

function onValidated(event) {
  const { row, texts, passed, hint } = event.detail;
  const now = performance.now();
  const n = `cmi.interactions.${interaction}`;
  interaction += 1;
  set(`${n}.id`, `ex${exercise}-ligne${row}`);
  set(`${n}.type`, 'fill-in');
  set(`${n}.student_response`, clip(texts.join(' ; '), RESPONSE_LIMIT));
  set(`${n}.result`, passed ? 'correct' : 'wrong');
  const family = passed ? '' : slipFamily(hint);
  if (family) set(`${n}.objectives.0.id`, family);
  set(`${n}.latency`, timeSpan(now - lastTime));
  lastTime = now;
}

function leave() {
  if (finished || !api) return;
  finished = true;
  set('cmi.core.session_time', timeSpan(performance.now() - startTime));
  flush();
  call('LMSFinish', '');
  api = null;
}

// Starts the session with the package's settings ("level=2&count=10&pass=50");
// `pageEngine` names the hints' slip families. Returns {resume}: the series to
// take up again ({seed, done, firsts, corrected, failed}), or null for a new one.
export function connect(settings, pageEngine) {
  settingsText = settings;
  engine = pageEngine ?? null;
  followValidations();
  const pass = Number(new URLSearchParams(settings).get('pass'));
  if (Number.isFinite(pass)) passMark = pass;
  api = findAPI();
  if (!api) {
    showLine(NO_PLATFORM);
    return { resume: null };
  }
  startTime = performance.now();
  lastTime = startTime;
  const started = call('LMSInitialize', '');
  if (started === null || String(started) !== 'true') {
    if (started !== null) showLine("La plate-forme n'a pas ouvert la session (LMSInitialize).");
    api = null;
    return { resume: null };
  }
  // A platform that has a mastery score of its own (a package made with one,
  // or set by the teacher) applies it to the score whatever the page says:
  // the page's pass mark follows it, so that both agree.
  const mastery = quietGet('cmi.student_data.mastery_score');
  const mark = mastery === null || mastery === '' ? NaN : Number(mastery);
  if (mark >= 0 && mark <= 100) passMark = mark;
  let resume = null;
  if (get('cmi.core.entry') === 'resume') {
    const saved = get('cmi.suspend_data') ?? '';
    resume = readSuspended(saved);
    if (resume === null && saved !== '') showLine(NOT_RESUMED);
  }
  const count = Number(quietGet('cmi.interactions._count') ?? NaN);
  interaction = Number.isInteger(count) && count >= 0 ? count : (resume?.interaction ?? 0);
  document.addEventListener('torvelle:series', onSeries);
  document.addEventListener('torvelle:validated', onValidated);
  window.addEventListener('pagehide', leave);
  // A page hidden may never come back (a tab closed on a phone): nothing waits.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  return { resume };
}
