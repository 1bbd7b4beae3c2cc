// A series of exercises played on the page, from a link
// (index.html?level=2&count=10, a seed optional) or from a SCORM package,
// whose page carries its settings (<html data-scorm="level=2&count=10&pass=50">).
// The engine draws the whole series from a seed; the level buttons then bring
// its next exercise, whatever their level. The line above the exercise says
// «Exercice 3 sur 10», and «Fin de la série» with the series' score at the end.
//
// Each change is told as 'torvelle:series' on `document`, for the platform
// (scorm.js): {seed, count, shown (the exercise on screen, from 1), done (one
// letter a finished exercise: r solved without the correction, c solved with
// it, n left unsolved), corrected (the correction of the exercise on screen
// was shown), finished, solved, score (0–100)}.
import { showMessages } from './dialog.js';

const $ = (id) => document.getElementById(id);
const line = $('serie');
const LEVEL_BUTTONS = ['Button1', 'Button2', 'niveau3'];

function freshSeed() {
  return String(crypto.getRandomValues(new Uint32Array(1))[0]);
}

// The parameters that make a link a series; without any of them the page is
// the free drill.
export const SERIES_PARAMETERS = ['level', 'forms', 'max', 'count'];

export function seriesScore(done, count) {
  const solved = [...done].filter((outcome) => outcome === 'r').length;
  return { solved, score: count > 0 ? Math.round((100 * solved) / count) : 0 };
}

export function endText(solved, count, score) {
  return `Fin de la série : ${solved} sur ${count} réussis sans la correction (${score} %)`;
}

// `drill` is main.js's: newExercise(level) shows the next exercise, and
// drawWith(fn) makes fn(buttonLevel) draw it (the level it is at, or 0 for
// none).
export async function playSeries(engine, drill) {
  const settings = document.documentElement.dataset.scorm;
  const params = new URLSearchParams(settings ?? location.search);
  let resume = null;
  if (settings !== undefined) {
    // Inside a package the pupil plays; the teacher's buttons have no use there.
    $('fiche').hidden = true;
    $('scorm').hidden = true;
    // The platform, if any, may give back a series begun.
    const { connect } = await import('./scorm.js');
    resume = connect(settings).resume;
  }
  const seed = resume?.seed ?? params.get('seed') ?? freshSeed();
  // A series is version A of the sheet of the same parameters, played.
  const asked = { answers: '1', seed };
  for (const name of SERIES_PARAMETERS) asked[name] = params.get(name);
  const series = engine.sheet(asked);
  if (!series.passed) {
    // A wrong link: say why, and leave the free drill as it is.
    showMessages(series.messages);
    return false;
  }
  const exercises = series.sheets[0];
  const count = exercises.length;
  let done = resume?.done ?? '';
  let corrected = resume?.corrected ?? false;
  let shown = 0; // the exercise on screen, from 1
  let solvedShown = false; // the exercise on screen was solved

  function tell() {
    const finished = done.length >= count;
    const { solved, score } = seriesScore(done, count);
    document.dispatchEvent(
      new CustomEvent('torvelle:series', {
        detail: { seed: series.seed, count, shown, done, corrected, finished, solved, score },
      }),
    );
    return { finished, solved, score };
  }

  function finish() {
    const { solved, score } = tell();
    line.textContent = endText(solved, count, score);
    line.hidden = false;
    for (const id of LEVEL_BUTTONS) $(id).disabled = true;
    // A series given back finished: straight to its line; one that ends now:
    // once «Bravo !» is closed (below), as the focus would go to a level
    // button, now disabled.
    if (!solvedShown) setTimeout(() => line.focus());
  }

  document.addEventListener('torvelle:settled', ({ detail }) => {
    if (detail.row === 3 && done.length >= count) line.focus();
  });

  drill.drawWith(() => {
    if (done.length >= count) return 0;
    // The exercise on screen is left unsolved: it counts so.
    if (shown > 0 && !solvedShown) {
      done += 'n';
      corrected = false;
      if (done.length >= count) {
        finish();
        return 0;
      }
    }
    const index = done.length;
    engine.seriesExercise(index);
    shown = index + 1;
    solvedShown = false;
    line.textContent = `Exercice ${shown} sur ${count}`;
    line.hidden = false;
    tell();
    return exercises[index].level;
  });

  document.addEventListener('torvelle:correction', () => {
    if (solvedShown || corrected || done.length >= count) return;
    corrected = true;
    tell();
  });
  document.addEventListener('torvelle:validated', (event) => {
    const { row, passed } = event.detail;
    if (row !== 3 || !passed || solvedShown || done.length >= count) return;
    solvedShown = true;
    done += corrected ? 'c' : 'r';
    corrected = false;
    if (done.length >= count) finish();
    else tell();
  });

  if (done.length >= count) {
    // A series already finished, given back by the platform.
    finish();
  } else {
    drill.newExercise(exercises[done.length].level);
  }
  return true;
}
