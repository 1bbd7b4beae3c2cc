// «Fiche…»: a small form (levels, identities of level 3, largest number,
// number of exercises, two versions, «Avec le corrigé», the seed) that opens
// a printable sheet at fiche.html?level=…&forms=…&max=…&count=…&seed=…&versions=…&answers=…
// (in the single file, torvelle.html?fiche&level=…&…),
// and shows the code of the séance that plays the same series on the drill's
// page (the same exercises for every pupil, or each pupil's own draw with
// «Exercices différents pour chaque élève»; with two versions each pupil
// chooses A or B), with «Copier le lien», index.html?code=…. Its «Pour
// Moodle…» opens the SCORM package's form with the same series.
// The engine reads the choices as it reads the sheet's address, and its
// messages are the form's; the choices are kept in the browser for the next
// time (the seed is not: each opening draws a new one).

const $ = (id) => document.getElementById(id);

const LEVEL_NAMES = {
  1: 'Niveau 1 : nombres positifs',
  2: 'Niveau 2 : nombres positifs et négatifs',
  3: 'Niveau 3 : identités remarquables',
};
const FORM_NAMES = { sum: '(a+b)²', difference: '(a-b)²', conjugates: '(a+b)(a-b)' };
const DEFAULT_LEVEL = 2;
const STORAGE_KEY = 'torvelle.worksheet';

const button = $('fiche');
const dialog = $('ficheDialog');
const max = $('ficheMax');
const count = $('ficheCount');
const versions = $('ficheVersions');
const answers = $('ficheAnswers');
const seed = $('ficheSeed');
const ownDraws = $('ficheOwnDraws');
const code = $('ficheCode');
const codeNote = $('ficheCodeNote');
const CODE_NOTE = 'À écrire au tableau : les élèves le tapent dans « Séance… ».';
const error = $('ficheError');
const status = $('ficheStatus');

let levelBoxes = [];
let formBoxes = [];
// The form's engine once set up, and the control the focus goes back to
// when the form was opened from elsewhere than «Fiche…».
let formEngine = null;
let returnTo = null;

// An address's query with the lists' commas as they are.
function query(parameters) {
  return Object.entries(parameters)
    .map(([name, value]) => `${name}=${encodeURIComponent(value).replaceAll('%2C', ',')}`)
    .join('&');
}

export function sheetAddress(sheet) {
  const parameters = query({
    level: sheet.level,
    ...(sheet.forms ? { forms: sheet.forms } : {}),
    ...(sheet.max ? { max: sheet.max } : {}),
    count: sheet.count,
    seed: sheet.seed,
    ...(sheet.versions && String(sheet.versions) !== '1' ? { versions: sheet.versions } : {}),
    answers: sheet.answers ? 1 : 0,
  });
  // The sheet's page, as the button names it: fiche.html beside the page,
  // or a view of the same file («?fiche») in the single file.
  return withQuery(button.dataset.href, parameters);
}

// The link that plays the séance of `sessionCode` on this page: index.html,
// or the single file itself («?»), as the button names it.
export function sessionAddress(sessionCode) {
  return withQuery(button.dataset.sessionHref, query({ code: sessionCode }));
}

function withQuery(page, parameters) {
  if (page.endsWith('?')) return `${page}${parameters}`;
  return `${page}${page.includes('?') ? '&' : '?'}${parameters}`;
}

// A seed that a séance code carries too.
let largestSeed = 2 ** 32 - 1;

function freshSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0] % (largestSeed + 1);
}

// The form's choices as the texts of an address.
function choices() {
  return {
    level: levelBoxes.filter((box) => box.checked).map((box) => box.value).join(','),
    forms: formBoxes.filter((box) => box.checked).map((box) => box.value).join(','),
    max: max.value.trim(),
    count: count.value.trim(),
    seed: seed.value.trim(),
    versions: versions.checked ? '2' : '1',
    answers: answers.checked ? '1' : '0',
    ownDraws: ownDraws.checked ? '1' : '0',
  };
}

// The séance code of the choices, '' when they make none.
function sessionCode(engine, chosen) {
  return engine.seriesCode(chosen, chosen.versions === '2' ? '?' : 'A', chosen.ownDraws === '1');
}

// The code shown large, as the choices change.
function showCode(engine) {
  const chosen = choices();
  const passed = engine.seriesCheck(chosen).passed;
  const made = passed ? sessionCode(engine, chosen) : '';
  code.textContent = made;
  if (made) {
    codeNote.textContent = CODE_NOTE;
  } else if (passed) {
    codeNote.textContent = 'Pas de code de séance avec cette graine : une séance prend une ' +
      `graine de 0 à ${largestSeed}.`;
  } else {
    codeNote.textContent = 'Pas de code de séance pour ces choix.';
  }
}

function remember(chosen) {
  try {
    const { seed: _, ...kept } = chosen;
    localStorage.setItem(STORAGE_KEY, JSON.stringify(kept));
  } catch {
    // No storage (private browsing, refused): the form starts as new next time.
  }
}

// The choices kept last time, when the engine still reads them as a sheet.
function restore(engine) {
  let kept;
  try {
    kept = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? 'null');
  } catch {
    return;
  }
  if (!kept || typeof kept !== 'object') return;
  const texts = {};
  for (const name of ['level', 'forms', 'max', 'count', 'versions', 'answers']) {
    if (typeof kept[name] !== 'string') return;
    texts[name] = kept[name];
  }
  // Kept since the séance's code: an older choice has none.
  if (kept.ownDraws === '1') ownDraws.checked = true;
  if (!engine.seriesCheck({ ...texts, seed: '0' }).passed) return;
  const levels = texts.level.split(',');
  for (const box of levelBoxes) box.checked = levels.includes(box.value);
  const forms = texts.forms.split(',');
  for (const box of formBoxes) box.checked = forms.includes(box.value);
  max.value = texts.max;
  count.value = texts.count;
  versions.checked = texts.versions === '2';
  answers.checked = texts.answers === '1';
}

function showError(messages) {
  error.textContent = messages.join(' ');
  error.hidden = false;
}

function clearError() {
  error.hidden = true;
  status.textContent = '';
  for (const field of [max, count, seed]) field.removeAttribute('aria-invalid');
}

// The choices when the engine reads them as a series; otherwise its messages
// show, the first field at fault takes the focus, and nothing is returned.
function checked(engine) {
  clearError();
  const chosen = choices();
  const check = engine.seriesCheck(chosen);
  if (check.passed) return chosen;
  code.textContent = '';
  showError(check.messages);
  const fields = { max, count, seed };
  const wrong = check.parameters.map((name) => fields[name]).filter(Boolean);
  for (const field of wrong) field.setAttribute('aria-invalid', 'true');
  (wrong[0] ?? levelBoxes[0]).focus();
  return null;
}

function close() {
  dialog.close();
  (returnTo ?? button).focus();
  returnTo = null;
}

// The form keeps its choices from one sheet to the next; the seed is new
// at each opening.
function openForm() {
  clearError();
  seed.value = String(freshSeed());
  showCode(formEngine);
  dialog.showModal();
  levelBoxes[0].focus();
}

// Opens the form with levels and forms chosen (texts as in an address,
// "2" or "1,3" and "sum,conjugates"), e.g. for a group of pupils; the focus
// goes back to `from` when it closes.
export function openWorksheetForm({ level, forms = '' }, from) {
  if (!formEngine) return;
  const levels = level.split(',');
  if (levelBoxes.some((box) => levels.includes(box.value)))
    for (const box of levelBoxes) box.checked = levels.includes(box.value);
  const chosenForms = forms.split(',');
  if (formBoxes.some((box) => chosenForms.includes(box.value)))
    for (const box of formBoxes) box.checked = chosenForms.includes(box.value);
  followLevels();
  returnTo = from ?? null;
  openForm();
}

function create(engine) {
  const chosen = checked(engine);
  if (!chosen) return;
  remember(chosen);
  const address = sheetAddress({
    level: chosen.level,
    forms: chosen.forms,
    max: chosen.max,
    count: chosen.count,
    seed: chosen.seed,
    versions: chosen.versions,
    answers: chosen.answers === '1',
  });
  close();
  // A tab of its own, so that the exercise in progress stays; where tabs
  // cannot open, the sheet replaces the page.
  const opened = window.open(address, '_blank');
  if (opened) opened.opener = null;
  else location.assign(address);
}

async function copySession(engine) {
  const chosen = checked(engine);
  if (!chosen) return;
  const made = sessionCode(engine, chosen);
  if (!made) {
    showError([codeNote.textContent]);
    seed.setAttribute('aria-invalid', 'true');
    seed.focus();
    return;
  }
  remember(chosen);
  const link = new URL(sessionAddress(made), location.href).href;
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch {
    copied = false;
  }
  status.textContent = copied
    ? `Lien copié : ${link}`
    : `Copiez ce lien (Ctrl+C) : ${link}`;
}

// Identities count only at level 3.
function followLevels() {
  const third = levelBoxes.find((box) => box.value === '3');
  for (const box of formBoxes) box.disabled = !third.checked;
}

// A check box among `boxes` that would leave none checked stays checked.
function keepOne(boxes) {
  for (const box of boxes) {
    box.addEventListener('change', () => {
      if (!boxes.some((other) => other.checked)) box.checked = true;
      followLevels();
    });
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

// `limits` come from the engine: the levels, identities and numbers a sheet
// can have; `engine` reads the choices.
export function setUpWorksheetForm(limits, engine) {
  for (let n = limits.lowestLevel; n <= limits.highestLevel; ++n) {
    levelBoxes.push(checkBox($('ficheLevels'), `ficheLevel${n}`, String(n),
      LEVEL_NAMES[n] ?? `Niveau ${n}`));
  }
  for (const form of limits.forms) {
    const box = checkBox($('ficheForms'), `ficheForm-${form}`, form, FORM_NAMES[form] ?? form);
    box.checked = true;
    formBoxes.push(box);
  }
  levelBoxes.find((box) => box.value === String(DEFAULT_LEVEL)).checked = true;
  max.min = String(limits.lowestMax);
  max.max = String(limits.highestMax);
  max.value = String(limits.highestMax);
  count.min = '1';
  count.max = String(limits.maxCount);
  count.value = String(limits.defaultCount);
  largestSeed = limits.codeMaxSeed ?? largestSeed;
  restore(engine);
  followLevels();
  keepOne(levelBoxes);
  keepOne(formBoxes);

  formEngine = engine;
  button.addEventListener('click', openForm);
  $('ficheNewSeed').addEventListener('click', () => {
    seed.value = String(freshSeed());
    showCode(engine);
  });
  for (const field of [...levelBoxes, ...formBoxes, max, count, versions, seed, ownDraws]) {
    field.addEventListener('input', () => showCode(engine));
    field.addEventListener('change', () => showCode(engine));
  }
  $('ficheCreate').addEventListener('click', () => create(engine));
  $('ficheLink').addEventListener('click', () => copySession(engine));
  $('ficheCancel').addEventListener('click', close);
  // «Pour Moodle…»: the same series as a SCORM package, in the package's form
  // with these choices (which the single file, making no package, leaves out).
  const toPackage = $('ficheScorm');
  if (document.documentElement.dataset.single !== undefined) toPackage.hidden = true;
  toPackage.addEventListener('click', () => {
    const chosen = checked(engine);
    if (!chosen) return;
    remember(chosen);
    dialog.close();
    import('./scorm-form.js').then((form) => form.openScormForm(engine, chosen, button));
  });
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close();
  });
  // Enter in a field creates the sheet, as the default button of a form does.
  const fields = [...levelBoxes, ...formBoxes, max, count, versions, answers, seed, ownDraws];
  for (const field of fields) {
    field.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      create(engine);
    });
  }
  button.disabled = false;
}
