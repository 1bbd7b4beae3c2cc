// «Pour Moodle…»: a form with the series' choices as «Fiche…» has them
// (levels, identities of level 3, largest number, number of exercises, the
// same exercises for every pupil or each pupil's own draw) plus the title and
// the pass mark, whose «Télécharger le paquet» makes the series' SCORM 1.2
// package in the browser, from the page's own single file (the offline worker
// keeps it), with scorm-package.js. «Fiche…» opens it with its own choices.
// Loaded, with the zip library, only when the form opens.
import {
  DEFAULT_COUNT,
  DEFAULT_PASS,
  PAGE_FILES,
  defaultTitle,
  makePackage,
  packageName,
  readPackageSettings,
} from './scorm-package.js';

const $ = (id) => document.getElementById(id);

const LEVEL_NAMES = {
  1: 'Niveau 1 : nombres positifs',
  2: 'Niveau 2 : nombres positifs et négatifs',
  3: 'Niveau 3 : identités remarquables',
};
const FORM_NAMES = { sum: '(a+b)²', difference: '(a-b)²', conjugates: '(a+b)(a-b)' };
const DEFAULT_LEVELS = ['2'];
const LARGEST_SEED = 4294967295;

const FORM = `
  <p id="scormTitle" class="caption">Paquet SCORM pour Moodle</p>
  <div class="form">
    <label for="scormName">Titre :</label>
    <input id="scormName" type="text" maxlength="200" autocomplete="off" spellcheck="false">
    <fieldset id="scormLevels" class="choices">
      <legend>Niveaux :</legend>
    </fieldset>
    <fieldset id="scormForms" class="choices inline">
      <legend>Identités du niveau 3 :</legend>
    </fieldset>
    <label for="scormMax">Plus grand nombre :</label>
    <input id="scormMax" type="number" inputmode="numeric" step="1">
    <label for="scormCount">Nombre d'exercices :</label>
    <input id="scormCount" type="number" inputmode="numeric" min="1" max="40" step="1">
    <label for="scormPass">Seuil de réussite (%) :</label>
    <input id="scormPass" type="number" inputmode="numeric" min="0" max="100" step="1">
    <label class="check"><input id="scormOwnDraws" type="checkbox" checked> Exercices différents pour chaque élève</label>
    <label for="scormSeed">Graine du tirage :</label>
    <input id="scormSeed" inputmode="numeric" autocomplete="off" spellcheck="false" aria-description="Tous les élèves ont les exercices de cette graine.">
  </div>
  <p id="scormError" role="alert" hidden></p>
  <div class="buttons">
    <button type="button" id="scormDownload">Télécharger le paquet</button>
    <button type="button" id="scormCancel">Annuler</button>
  </div>`;

let dialog = null;
let busy = false;
let engine = null;
let levelBoxes = [];
let formBoxes = [];
let defaultMax = '';
let returnTo = null; // the button the focus goes back to

function close() {
  dialog.close();
  (returnTo ?? $('scorm')).focus();
}

function showError(messages) {
  const error = $('scormError');
  error.textContent = messages.join(' ');
  error.hidden = false;
}

async function readFile(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`Le fichier ${name} est introuvable (${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

const checkedValues = (boxes) => boxes.filter((box) => box.checked).map((box) => box.value);

// The form's choices as the package's settings' texts. Identities and the
// largest number go only when they are not the defaults, as a link carries
// them, so that the form and scripts/scorm.sh give the same package.
function choices() {
  const levels = checkedValues(levelBoxes);
  const forms = checkedValues(formBoxes);
  const texts = {
    title: $('scormName').value,
    level: levels.join(','),
    count: $('scormCount').value,
    pass: $('scormPass').value,
  };
  if (levels.includes('3') && forms.length < formBoxes.length) texts.forms = forms.join(',');
  if ($('scormMax').value.trim() !== defaultMax) texts.max = $('scormMax').value;
  if (!$('scormOwnDraws').checked) texts.seed = $('scormSeed').value;
  return texts;
}

async function download() {
  if (busy) return;
  const { settings, messages } = readPackageSettings(choices(), engine);
  if (!settings) {
    showError(messages);
    return;
  }
  busy = true;
  try {
    const files = {};
    for (const name of PAGE_FILES) files[name] = await readFile(name);
    const zip = makePackage(settings, files);
    const address = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
    const link = document.createElement('a');
    link.href = address;
    link.download = packageName(settings);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), 60000);
    close();
  } catch (error) {
    showError([`Le paquet n'a pas pu être fait : ${error.message ?? error}`]);
  } finally {
    busy = false;
  }
}

function checkBox(fieldset, id, value, text) {
  const label = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = id;
  box.value = value;
  label.append(box, ` ${text}`);
  fieldset.append(label);
  return box;
}

// The default title names the levels as the engine does.
function titleFor(levels) {
  const read = engine.sheet({ level: levels.join(','), count: '1', seed: '0', answers: '1' });
  return read.passed ? defaultTitle(read.levelsText) : '';
}

let shownLevels = DEFAULT_LEVELS;

// Identities count only at level 3; the seed only for the same exercises for
// all; the title follows the levels until the teacher writes one of her own.
function follow() {
  const levels = checkedValues(levelBoxes);
  const third = levels.includes('3');
  for (const box of formBoxes) box.disabled = !third;
  const seed = $('scormSeed');
  seed.disabled = $('scormOwnDraws').checked;
  // A seed drawn when the same exercises for all are first asked for.
  if (!seed.disabled && seed.value.trim() === '')
    seed.value = String(crypto.getRandomValues(new Uint32Array(1))[0] % (LARGEST_SEED + 1));
  const name = $('scormName');
  if (name.value.trim() === titleFor(shownLevels)) name.value = titleFor(levels);
  shownLevels = levels;
}

// A check box among `boxes` that would leave none checked stays checked.
function keepOne(boxes) {
  for (const box of boxes) {
    box.addEventListener('change', () => {
      if (!boxes.some((other) => other.checked)) box.checked = true;
      follow();
    });
  }
}

function build() {
  dialog = document.createElement('dialog');
  dialog.id = 'scormDialog';
  dialog.setAttribute('aria-labelledby', 'scormTitle');
  dialog.innerHTML = FORM;
  document.body.append(dialog);
  const limits = engine.sheetLimits();
  for (let n = limits.lowestLevel; n <= limits.highestLevel; ++n) {
    levelBoxes.push(checkBox($('scormLevels'), `scormLevel${n}`, String(n),
      LEVEL_NAMES[n] ?? `Niveau ${n}`));
  }
  for (const form of limits.forms) {
    formBoxes.push(checkBox($('scormForms'), `scormForm-${form}`, form, FORM_NAMES[form] ?? form));
  }
  defaultMax = String(engine.sheet({ level: '1', count: '1', seed: '0', answers: '1' }).max);
  $('scormMax').min = String(limits.lowestMax);
  $('scormMax').max = String(limits.highestMax);
  $('scormCount').max = String(limits.maxCount);
  keepOne(levelBoxes);
  keepOne(formBoxes);
  $('scormOwnDraws').addEventListener('change', follow);
  $('scormDownload').addEventListener('click', download);
  $('scormCancel').addEventListener('click', close);
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close();
  });
  // Enter in a field downloads, as the default button of a form does.
  for (const field of dialog.querySelectorAll('input, select')) {
    field.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      download();
    });
  }
}

// Sets the form to `preset` ({level, forms, max, count, seed, ownDraws}, texts
// as «Fiche…» has them), or to the defaults.
function fill(preset) {
  const levels = preset?.level ? preset.level.split(',') : DEFAULT_LEVELS;
  for (const box of levelBoxes) box.checked = levels.includes(box.value);
  const forms = preset?.forms ? preset.forms.split(',') : null;
  for (const box of formBoxes) box.checked = forms === null || forms.includes(box.value);
  $('scormMax').value = preset?.max ?? defaultMax;
  $('scormCount').value = preset?.count ?? String(DEFAULT_COUNT);
  $('scormPass').value = String(DEFAULT_PASS);
  $('scormOwnDraws').checked = preset ? preset.ownDraws === '1' : true;
  $('scormSeed').value = preset?.seed ?? '';
  shownLevels = checkedValues(levelBoxes);
  $('scormName').value = titleFor(shownLevels);
  follow();
}

// `pageEngine` is the page's engine, whose reader checks the series' choices;
// `preset`, «Fiche…»'s choices, with the button to give the focus back to.
export function openScormForm(pageEngine, preset = null, from = null) {
  engine = pageEngine;
  if (!dialog) {
    build();
    fill(null);
  }
  if (dialog.open) return;
  if (preset) fill(preset);
  returnTo = from;
  $('scormError').hidden = true;
  dialog.showModal();
  $('scormName').focus();
}
