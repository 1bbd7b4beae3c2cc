// A series of exercises played on the page: from a séance code
// (index.html?code=05WGGVS1B, or typed in «Séance…»), from a link
// (index.html?level=2&count=10, a seed optional) or from a SCORM package,
// whose page carries its settings (<html data-scorm="level=2&count=10&pass=50">).
// The engine draws the whole series from a seed. The line above the exercise
// says «Exercice 3 sur 10», the score line the series' own figures;
// «Exercice suivant» brings the next exercise, and «Fin de la série» with the
// series' result and «Recommencer la série» end it. A level button leaves the
// series (it asks first) for an exercise at its level.
//
// A code's or a link's series is kept in the browser under a key of its own
// (torvelle.series.code:05WGGVS1B), written at each change, so that the same
// code or link opened again on this device resumes it at the same exercise.
//
// Each change is told as 'torvelle:series' on `document`, for the platform
// (scorm.js): {seed, count, shown (the exercise on screen, from 1), done (one
// letter a finished exercise: r solved without the correction, c solved with
// it, n left unsolved), firsts (one digit a finished exercise: 1 solved at the
// first try), corrected (the correction of the exercise on screen was shown),
// failed (it had a wrong row), finished, solved, score (0–100)}.
import { showMessages } from './dialog.js';
import { STORAGE_PREFIX, readState } from './series-kept.js';

const $ = (id) => document.getElementById(id);
const line = $('serie');
const next = $('suivant');
const again = $('recommencer');

// The parameters that make a link a series; without any of them (and
// without a code) the page is the free drill.
export const SERIES_PARAMETERS = ['level', 'forms', 'max', 'count'];
const LINK_PARAMETERS = [...SERIES_PARAMETERS, 'seed', 'code'];

function freshSeed() {
  return String(crypto.getRandomValues(new Uint32Array(1))[0]);
}

export function seriesScore(done, count) {
  const solved = [...done].filter((outcome) => outcome === 'r').length;
  return { solved, score: count > 0 ? Math.round((100 * solved) / count) : 0 };
}

export function endText(solved, count, score) {
  return `Fin de la série : ${solved} sur ${count} réussis sans la correction (${score} %)`;
}

// The score line while a series plays: its exercise, those solved without
// the correction, those solved without a wrong row.
export function seriesScoreText(shown, count, done, firsts) {
  const { solved } = seriesScore(done, count);
  const first = [...firsts].filter((mark) => mark === '1').length;
  return `Exercice ${shown} sur ${count} · réussis : ${solved} · du premier coup : ${first}`;
}

// The series kept under `key`, when it reads as one; an unreadable value is
// set aside (never overwritten) and the series starts anew.
function loadState(key) {
  let text = null;
  try {
    text = localStorage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return null;
  const kept = readState(text);
  if (kept) return kept;
  try {
    localStorage.setItem(`${key}.illisible.${Date.now()}`, text);
  } catch {
    // No room: the value stays where it is, and this series is not kept.
    return { unreadable: true };
  }
  return null;
}

function saveState(key, state) {
  try {
    localStorage.setItem(key, JSON.stringify({ ...state, saved: new Date().toISOString() }));
  } catch {
    // No storage (private browsing, full): the series plays, unkept.
  }
}

// A small modal question with its buttons, the first one the default (it
// has the focus; Escape gives it too). Resolves with the chosen button's id.
function ask(title, text, buttons) {
  return new Promise((resolve) => {
    const dialog = document.createElement('dialog');
    dialog.className = 'ask';
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    const caption = document.createElement('p');
    caption.className = 'caption';
    caption.id = 'askTitle';
    caption.textContent = title;
    const body = document.createElement('p');
    body.className = 'ask-text';
    body.id = 'askText';
    body.textContent = text;
    dialog.setAttribute('aria-labelledby', caption.id);
    dialog.setAttribute('aria-describedby', body.id);
    const row = document.createElement('div');
    row.className = 'buttons';
    const close = (id) => {
      dialog.close();
      dialog.remove();
      resolve(id);
    };
    for (const [id, label] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = id;
      button.textContent = label;
      button.addEventListener('click', () => close(id));
      row.append(button);
    }
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      close(buttons[0][0]);
    });
    dialog.append(caption, body, row);
    document.body.append(dialog);
    dialog.showModal();
    row.firstChild.focus();
  });
}

// The series playing now, if any: {leave()}.
let current = null;

// Plays a drawn series. `setup`: {engine, drill, query (the engine's sheet
// query of the version played), exercises, key (where it is kept, or null),
// state ({seed, version, done, firsts, corrected, failed}), ownDraws}.
function play(setup) {
  const { engine, drill, exercises } = setup;
  let query = setup.query;
  const count = exercises.length;
  const state = setup.state;
  const stop = new AbortController();
  const on = (name, handler) => document.addEventListener(name, handler, { signal: stop.signal });
  let shown = 0; // the exercise on screen, from 1
  let solvedShown = false; // the exercise on screen was solved
  let firstDraw = true;

  const finished = () => state.done.length >= count;

  function tell() {
    const { solved, score } = seriesScore(state.done, count);
    if (setup.key) saveState(setup.key, state);
    drill.showScore();
    document.dispatchEvent(
      new CustomEvent('torvelle:series', {
        detail: {
          seed: Number(state.seed),
          count,
          shown,
          done: state.done,
          firsts: state.firsts,
          corrected: state.corrected,
          failed: state.failed,
          finished: finished(),
          solved,
          score,
        },
      }),
    );
    return { solved, score };
  }

  function finish() {
    const { solved, score } = tell();
    line.textContent = endText(solved, count, score);
    line.hidden = false;
    next.hidden = true;
    again.hidden = false;
    // A series given back finished: straight to its line; one that ends now:
    // once «Bravo !» is closed (below).
    if (!solvedShown) setTimeout(() => line.focus());
  }

  function leave() {
    stop.abort();
    drill.drawWith(null);
    drill.scoreWith(null);
    drill.onLevelButton(null);
    line.hidden = true;
    next.hidden = true;
    again.hidden = true;
    if (current?.leave === leave) current = null;
  }

  drill.scoreWith(() =>
    seriesScoreText(Math.min(Math.max(shown, state.done.length), count), count, state.done,
      state.firsts),
  );

  drill.drawWith(() => {
    if (finished()) return 0;
    const index = state.done.length;
    // The engine keeps one series: drawn again, in case another was drawn since.
    engine.sheet(query);
    engine.seriesExercise(index);
    shown = index + 1;
    solvedShown = false;
    if (!firstDraw) {
      state.corrected = false;
      state.failed = false;
    }
    firstDraw = false;
    line.textContent = `Exercice ${shown} sur ${count}`;
    line.hidden = false;
    next.hidden = true;
    again.hidden = true;
    tell();
    return exercises[index].level;
  });

  // «Exercice suivant»: the exercise on screen, when unsolved, counts so.
  next.onclick = () => {
    if (finished()) return;
    if (!solvedShown) {
      state.done += 'n';
      state.firsts += '0';
    }
    if (finished()) finish();
    else drill.newExercise(0);
  };

  again.onclick = () => {
    state.done = '';
    state.firsts = '';
    state.corrected = false;
    state.failed = false;
    // Each pupil's own draw: a new one; otherwise the same exercises again.
    if (setup.ownDraws) {
      state.seed = freshSeed();
      query = { ...query, seed: state.seed };
      exercises.splice(0, count, ...engine.sheet(query).sheets[state.version === 'B' ? 1 : 0]);
    }
    firstDraw = true;
    drill.newExercise(0);
  };

  drill.onLevelButton(async (level) => {
    if (!finished()) {
      const answer = await ask(
        'Torvelle',
        'Quitter la série ? Ce qui est fait est gardé : le même code ou le même lien ' +
          'la reprend où elle en est.',
        [
          ['continuerSerie', 'Continuer la série'],
          ['quitterSerie', 'Quitter la série'],
        ],
      );
      if (answer !== 'quitterSerie') {
        $(['Button1', 'Button2', 'niveau3'][level - 1]).focus();
        return;
      }
    }
    leave();
    drill.newExercise(level);
  });

  // Another tab of this device playing the same series: the one further on
  // is followed, so that neither writes over what the other did.
  window.addEventListener('storage', (event) => {
    if (!setup.key || event.key !== setup.key || event.newValue === null) return;
    const other = readState(event.newValue);
    if (!other || other.seed !== state.seed || other.version !== state.version) return;
    if (other.done.length < state.done.length) return;
    const moved = other.done.length > state.done.length;
    Object.assign(state, other);
    if (!moved) {
      drill.showScore();
    } else if (finished()) {
      solvedShown = false;
      finish();
    } else {
      // The exercise the other tab is at, with its flags as they are.
      firstDraw = true;
      drill.newExercise(0);
    }
  }, { signal: stop.signal });

  on('torvelle:settled', ({ detail }) => {
    if (detail.row !== 3) return;
    if (finished()) line.focus();
    else if (!next.hidden) next.focus();
  });
  on('torvelle:correction', () => {
    if (solvedShown || finished()) return;
    state.corrected = true;
    next.hidden = false;
    tell();
    // Once the correction's box is closed.
    $('messageBox').addEventListener('close', () => {
      if (!next.hidden) next.focus();
    }, { once: true, signal: stop.signal });
  });
  on('torvelle:validated', ({ detail }) => {
    if (solvedShown || finished()) return;
    if (detail.failed && !state.failed) {
      state.failed = true;
      tell();
    }
    if (detail.row !== 3 || !detail.passed) return;
    solvedShown = true;
    state.done += state.corrected ? 'c' : 'r';
    state.firsts += state.corrected || state.failed ? '0' : '1';
    state.corrected = false;
    state.failed = false;
    if (finished()) {
      finish();
    } else {
      next.hidden = false;
      tell();
    }
  });

  current = { leave };
  if (finished()) finish();
  else drill.newExercise(0);
}

// The engine's query for a series' texts, played at `version`.
function sheetQuery(texts, seed, version) {
  return {
    ...texts,
    seed,
    versions: version === 'B' ? '2' : '1',
    answers: '1',
    source: 'link',
    play: version,
  };
}

// Starts a series from its texts ({level, forms, max, count}, a seed or
// null for a draw made now, a version 'A', 'B' or '?'); false, with the
// engine's messages shown, when they ask for none.
async function start(engine, drill, { texts, seed, version, key, ownDraws, resume, repeated }) {
  current?.leave();
  let kept = key ? loadState(key) : null;
  if (kept?.unreadable) {
    kept = null;
    key = null;
  }
  const state = {
    seed: kept?.seed ?? (resume ? String(resume.seed) : null) ?? seed ?? freshSeed(),
    version: kept?.version ?? (version === '?' ? null : version),
    done: kept?.done ?? resume?.done ?? '',
    firsts: kept?.firsts ?? resume?.firsts ?? '',
    corrected: kept?.corrected ?? resume?.corrected ?? false,
    failed: kept?.failed ?? resume?.failed ?? false,
  };
  // Given back by the platform: its first tries are not known.
  state.firsts = state.firsts.padEnd(state.done.length, '0');
  const checked = engine.sheet({ ...sheetQuery(texts, state.seed, 'A'), repeated });
  if (!checked.passed) {
    // A wrong link: say why, and leave the free drill as it is.
    await showMessages(checked.messages);
    return false;
  }
  if (!state.version) {
    const chosen = await ask(
      'Torvelle',
      'Cette série a deux versions : choisissez celle que le professeur vous a donnée.',
      [
        ['versionA', 'Version A'],
        ['versionB', 'Version B'],
      ],
    );
    state.version = chosen === 'versionB' ? 'B' : 'A';
  }
  const query = sheetQuery(texts, state.seed, state.version);
  const series = engine.sheet(query);
  const exercises = series.sheets[state.version === 'B' ? 1 : 0];
  if (state.done.length > exercises.length) {
    state.done = '';
    state.firsts = '';
  }
  play({ engine, drill, query, exercises, key, state, ownDraws });
  return true;
}

// Plays the series of a code read by the engine (readSeriesCode's answer).
export function playCode(engine, drill, read) {
  const texts = { level: read.level, forms: read.forms, max: read.max, count: read.count };
  return start(engine, drill, {
    texts,
    seed: read.ownDraws ? null : read.seed,
    version: read.version,
    key: `${STORAGE_PREFIX}code:${read.code}`,
    ownDraws: read.ownDraws,
  });
}

function sameForms(a, b) {
  return a.split(',').sort().join(',') === b.split(',').sort().join(',');
}

// The page's own series, when it has one: a package's, a code's or a link's.
// `drill` is main.js's: newExercise(level) shows an exercise (level 0: the
// draw's own), drawWith(fn) makes fn() draw it (returning its level, or 0
// for none), scoreWith(fn) gives the score line's text, onLevelButton(fn)
// takes the level buttons' clicks, showScore() writes the score line; null
// gives each back to the drill.
export async function playSeries(engine, drill) {
  const settings = document.documentElement.dataset.scorm;
  const params = new URLSearchParams(settings ?? location.search);
  const repeated = LINK_PARAMETERS.filter((name) => params.getAll(name).length > 1);
  if (settings !== undefined) {
    // Inside a package the pupil plays; the teacher's buttons have no use there.
    $('fiche').hidden = true;
    $('scorm').hidden = true;
    $('seance').hidden = true;
    // The platform, if any, may give back a series begun.
    const { connect } = await import('./scorm.js');
    const { resume } = connect(settings, engine);
    const texts = {};
    for (const name of SERIES_PARAMETERS) texts[name] = params.get(name);
    return start(engine, drill, {
      texts, seed: params.get('seed'), version: 'A', key: null, resume, repeated,
    });
  }
  if (params.has('code')) {
    if (repeated.length > 0) {
      await showMessages(engine.seriesCheck({ repeated, source: 'link' }).messages);
      return false;
    }
    const read = engine.readSeriesCode(params.get('code'));
    if (!read.passed) {
      await showMessages([read.message]);
      return false;
    }
    // Settings beside the code that are not its own: the code wins.
    const differs = SERIES_PARAMETERS.some((name) => {
      const value = params.get(name);
      if (value === null || value === '') return false;
      return name === 'forms' ? !sameForms(value, read.forms) : value !== read[name];
    }) || (!read.ownDraws && params.get('seed') && params.get('seed') !== read.seed);
    if (differs) {
      await showMessages([
        'Les réglages de ce lien ne sont pas ceux de son code : ' +
          `la série jouée est celle du code ${read.code}.`,
      ]);
    }
    return playCode(engine, drill, read);
  }
  const texts = {};
  for (const name of SERIES_PARAMETERS) texts[name] = params.get(name);
  const seed = params.get('seed');
  // The link as given, in a fixed order: the key its series is kept under.
  const link = [...SERIES_PARAMETERS, 'seed']
    .map((name) => `${name}=${params.get(name) ?? ''}`)
    .join('&');
  return start(engine, drill, {
    texts, seed, version: 'A', key: `${STORAGE_PREFIX}link:${link}`, repeated,
  });
}
