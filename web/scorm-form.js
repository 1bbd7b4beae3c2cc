// «Pour Moodle…»: a form (title, level, number of exercises, pass mark) whose
// «Télécharger le paquet» makes the series' SCORM 1.2 package in the browser,
// from the page's own files (the offline worker keeps them), with
// scorm-package.js. Loaded, with the zip library, only when the form opens.
import {
  DEFAULT_COUNT,
  DEFAULT_LEVEL,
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
  '1,2,3': 'Niveaux 1, 2 puis 3, dans cet ordre',
};

const FORM = `
  <p id="scormTitle" class="caption">Paquet SCORM pour Moodle</p>
  <div class="form">
    <label for="scormName">Titre :</label>
    <input id="scormName" type="text" maxlength="200" autocomplete="off" spellcheck="false">
    <label for="scormLevel">Niveau :</label>
    <select id="scormLevel"></select>
    <label for="scormCount">Nombre d'exercices :</label>
    <input id="scormCount" type="number" inputmode="numeric" min="1" max="40" step="1">
    <label for="scormPass">Seuil de réussite (%) :</label>
    <input id="scormPass" type="number" inputmode="numeric" min="0" max="100" step="1">
  </div>
  <p id="scormError" role="alert" hidden></p>
  <div class="buttons">
    <button type="button" id="scormDownload">Télécharger le paquet</button>
    <button type="button" id="scormCancel">Annuler</button>
  </div>`;

let dialog = null;
let busy = false;
let engine = null;

function close() {
  dialog.close();
  $('scorm').focus();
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

async function download() {
  if (busy) return;
  const { settings, messages } = readPackageSettings({
    title: $('scormName').value,
    level: $('scormLevel').value,
    count: $('scormCount').value,
    pass: $('scormPass').value,
  }, engine);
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

function build() {
  dialog = document.createElement('dialog');
  dialog.id = 'scormDialog';
  dialog.setAttribute('aria-labelledby', 'scormTitle');
  dialog.innerHTML = FORM;
  document.body.append(dialog);
  const level = $('scormLevel');
  for (const [value, name] of Object.entries(LEVEL_NAMES)) level.add(new Option(name, value));
  level.value = DEFAULT_LEVEL;
  // The default title names the levels as the engine does.
  const titleFor = (levels) =>
    defaultTitle(engine.sheet({ level: levels, count: '1', seed: '0', answers: '1' }).levelsText);
  $('scormName').value = titleFor(level.value);
  $('scormCount').value = String(DEFAULT_COUNT);
  $('scormPass').value = String(DEFAULT_PASS);
  // The title follows the level until the teacher writes one of her own.
  let shownLevel = level.value;
  level.addEventListener('change', () => {
    const name = $('scormName');
    if (name.value.trim() === titleFor(shownLevel)) name.value = titleFor(level.value);
    shownLevel = level.value;
  });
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

// `pageEngine` is the page's engine, whose reader checks the series' choices.
export function openScormForm(pageEngine) {
  engine = pageEngine;
  if (!dialog) build();
  if (dialog.open) return;
  $('scormError').hidden = true;
  dialog.showModal();
  $('scormName').focus();
}
