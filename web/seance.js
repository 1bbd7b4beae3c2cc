// «Séance…»: a small form where a pupil types the code of a séance, read
// from the board, and starts its series («Commencer» or Enter). The engine
// reads the code; a wrong one gets its message in the form, and nothing
// starts. Loaded when the button is first pressed.
import { playCode } from './series.js';

const $ = (id) => document.getElementById(id);
const button = $('seance');
const dialog = $('seanceDialog');
const field = $('seanceCode');
const error = $('seanceError');

let engine = null;
let drill = null;
let ready = false;

function close() {
  dialog.close();
  button.focus();
}

function showError(message) {
  error.textContent = message;
  error.hidden = false;
  field.setAttribute('aria-invalid', 'true');
  field.setAttribute('aria-describedby', 'seanceError');
  field.focus();
}

function clearError() {
  error.hidden = true;
  error.textContent = '';
  field.removeAttribute('aria-invalid');
  field.removeAttribute('aria-describedby');
}

function startSeries() {
  const read = engine.readSeriesCode(field.value);
  if (!read.passed) {
    showError(read.message);
    return;
  }
  dialog.close();
  playCode(engine, drill, read);
}

function setUp() {
  $('seanceStart').addEventListener('click', startSeries);
  $('seanceCancel').addEventListener('click', close);
  field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    startSeries();
  });
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close();
  });
  ready = true;
}

// `drill` is what series.js plays the series with (main.js's).
export function openSeanceForm(theEngine, theDrill) {
  engine = theEngine;
  drill = theDrill;
  if (!ready) setUp();
  clearError();
  field.value = '';
  dialog.showModal();
  field.focus();
}
