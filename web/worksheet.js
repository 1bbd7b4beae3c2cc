// The printable worksheet at fiche.html?level=L&count=N&seed=S&answers=1|0,
// with maybe forms=…, max=M and versions=2 (level a list such as 1,2,3).
// The engine reads the address and draws the series, with the key's texts,
// as the program's `--worksheet --seed` does; this file only lays each
// version out as A4 pages, with the program's sizes: the header, then whole
// exercises (never one split across two pages), then the key from a page of
// its own; version B from a new page after A's key.

import createEngine from './engine.js';

const $ = (id) => document.getElementById(id);

// The sheet's sizes in millimetres, the program's own: the page's area
// within its margins, the header, an exercise (its product and three rows
// to write on), the key's header and blocks, and the page number's strip.
const AREA_WIDTH = 180;
const AREA_HEIGHT = 273;
const FOOTER = 7;
const HEADER = 34;
const EXERCISE = 8 + 3 * 8.5 + 4;
const KEY_HEADER = 14;
const KEY_BLOCK = 4 * 5.5 + 3;
const COLUMN_GAP = 8;
const INDENT = 10;
const KEY_FONT = 'italic 11pt "Times New Roman", "Liberation Serif", Times, serif';
const MM_PER_PX = 25.4 / 96;

const sheetElement = $('sheet');

// Where each block goes: page, column and top, in millimetres. Exercises
// fill the pages from the top, a block that does not fit whole starts a new
// page; the key starts a page of its own and fills each column down before
// the next.
function layOut(count, withAnswers, keyColumns) {
  const bottom = AREA_HEIGHT - FOOTER;
  const blocks = [];
  let page = 0;
  let y = HEADER;
  let pageTop = 0;
  for (let index = 0; index < count; ++index) {
    if (y + EXERCISE > bottom && y > pageTop) {
      ++page;
      y = pageTop = 0;
    }
    blocks.push({ page, index, key: false, left: 0, top: y, width: AREA_WIDTH });
    y += EXERCISE;
  }
  let firstKeyPage = -1;
  if (withAnswers && count > 0) {
    firstKeyPage = ++page;
    const width = (AREA_WIDTH - COLUMN_GAP * (keyColumns - 1)) / keyColumns;
    let column = 0;
    y = pageTop = KEY_HEADER;
    for (let index = 0; index < count; ++index) {
      if (y + KEY_BLOCK > bottom && y > pageTop) {
        if (++column === keyColumns) {
          column = 0;
          ++page;
        }
        y = pageTop;
      }
      blocks.push({ page, index, key: true, left: column * (width + COLUMN_GAP), top: y, width });
      y += KEY_BLOCK;
    }
  }
  return { pages: page + 1, firstKeyPage, blocks };
}

// Two key columns when the widest line fits in one, as on the program's sheet.
function keyColumns(exercises) {
  const context = document.createElement('canvas').getContext('2d');
  context.font = KEY_FONT;
  let widest = 0;
  for (const exercise of exercises) {
    for (const line of exercise.key) widest = Math.max(widest, context.measureText(line).width);
  }
  return INDENT + widest * MM_PER_PX <= (AREA_WIDTH - COLUMN_GAP) / 2 ? 2 : 1;
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function placed(made, block) {
  made.style.left = `${block.left}mm`;
  made.style.top = `${block.top}mm`;
  made.style.width = `${block.width}mm`;
  return made;
}

// «Niveau 2», or «Niveau 2 — version A» with two versions.
function versionText(sheet, version) {
  return sheet.versions > 1
    ? `${sheet.levelsText} — version ${'AB'[version]}` : sheet.levelsText;
}

function header(level) {
  const made = element('header', 'sheet-header');
  const title = element('div', 'title-line');
  title.append(element('h1', 'title', 'Développer et réduire'),
    element('p', 'level', level));
  const names = element('div', 'names');
  for (const [label, share] of [['Nom :', 50], ['Classe :', 22], ['Date :', 28]]) {
    const field = element('p', 'name-field');
    field.style.width = `${share}%`;
    const rule = element('span', 'rule');
    rule.setAttribute('aria-hidden', 'true');
    field.append(element('span', 'label', label), rule);
    names.append(field);
  }
  made.append(title, names);
  return made;
}

function numbered(index, product) {
  const line = element('p', 'numbered');
  line.append(element('span', 'number', `${index + 1})`), element('span', 'product', product));
  return line;
}

function exerciseBlock(block, exercise) {
  const made = placed(element('section', 'exercise'), block);
  made.setAttribute('aria-label', `Exercice ${block.index + 1}`);
  made.append(numbered(block.index, exercise.product));
  for (let row = 0; row < 3; ++row) {
    const writing = element('p', 'writing');
    const rule = element('span', 'rule');
    rule.setAttribute('aria-hidden', 'true');
    writing.append(element('span', 'equals', '='), rule);
    made.append(writing);
  }
  return made;
}

function keyBlock(block, exercise) {
  const made = placed(element('section', 'answer'), block);
  made.setAttribute('aria-label', `Corrigé de l'exercice ${block.index + 1}`);
  made.append(numbered(block.index, exercise.product));
  for (const line of exercise.key) made.append(element('p', 'key-line', line));
  return made;
}

function keyHeader(sheet, version) {
  let text = `Corrigé — Développer et réduire, ${sheet.levelsText.toLowerCase()}`;
  if (sheet.versions > 1) text += `, version ${'AB'[version]}`;
  return element('h2', 'key-header', text);
}

// One version's pages, numbered on their own.
function versionPages(sheet, version, columns) {
  const exercises = sheet.sheets[version];
  const layout = layOut(exercises.length, sheet.answers, columns);
  const pages = [];
  for (let k = 0; k < layout.pages; ++k) {
    const page = element('section', 'page');
    const name = sheet.versions > 1 ? `Version ${'AB'[version]}, page` : 'Page';
    page.setAttribute('aria-label', `${name} ${k + 1} sur ${layout.pages}`);
    if (layout.firstKeyPage >= 0 && k >= layout.firstKeyPage) page.classList.add('key-page');
    const area = element('div', 'area');
    if (k === 0) area.append(header(versionText(sheet, version)));
    if (layout.firstKeyPage >= 0 && k >= layout.firstKeyPage) {
      area.append(keyHeader(sheet, version));
    }
    area.append(element('p', 'footer', `Page ${k + 1} / ${layout.pages}`));
    page.append(area);
    pages.push(area);
  }
  for (const block of layout.blocks) {
    const exercise = exercises[block.index];
    pages[block.page].append(block.key ? keyBlock(block, exercise) : exerciseBlock(block, exercise));
  }
  return pages.map((area) => area.parentElement);
}

function build(sheet) {
  // Two key columns when the widest line of every version fits in one.
  const columns = sheet.answers ? keyColumns(sheet.sheets.flat()) : 1;
  const pages = [];
  for (let version = 0; version < sheet.sheets.length; ++version) {
    pages.push(...versionPages(sheet, version, columns));
  }
  sheetElement.replaceChildren(...pages);
}

function sheetTitle(sheet) {
  const title = `Développer et réduire — ${sheet.levelsText.toLowerCase()}`;
  return sheet.versions > 1 ? `${title}, versions A et B` : title;
}

function showProblem(messages) {
  const list = $('messages');
  list.replaceChildren(...messages.map((message) => element('li', '', message)));
  $('problem').hidden = false;
  sheetElement.hidden = true;
  $('print').hidden = true;
  $('copy').hidden = true;
  document.title = 'Pas de fiche — Torvelle';
}

// On a screen narrower than a page, the pages shrink to the width; printing
// is not affected.
function fitPagesToScreen() {
  const pageWidth = 210 / MM_PER_PX + 16;
  const zoom = Math.min(1, document.documentElement.clientWidth / pageWidth);
  document.documentElement.style.setProperty('--page-zoom', String(zoom));
}

async function copyLink() {
  const status = $('status');
  const link = $('link');
  let copied = false;
  try {
    await navigator.clipboard.writeText(location.href);
    copied = true;
  } catch {
    // No clipboard access (a page served without https, or refused): copy
    // the link from its field, or leave it selected for Ctrl+C.
    link.focus();
    link.select();
    try {
      copied = document.execCommand('copy');
    } catch {
      copied = false;
    }
  }
  status.textContent = copied
    ? 'Lien copié : ce lien donne toujours cette même fiche.'
    : 'Copiez le lien sélectionné (Ctrl+C) : il donne toujours cette même fiche.';
}

function ready() {
  document.documentElement.dataset.ready = 'true';
}

async function start() {
  const engine = await createEngine();
  performance.mark('fiche-start');
  const query = new URLSearchParams(location.search);
  const parameters = {};
  for (const name of ['level', 'forms', 'max', 'count', 'seed', 'versions', 'answers']) {
    parameters[name] = query.get(name);
  }
  const sheet = engine.sheet(parameters);
  if (!sheet.passed) {
    showProblem(sheet.messages);
  } else {
    build(sheet);
    document.title = sheetTitle(sheet);
    const link = $('link');
    link.value = location.href;
    link.hidden = false;
    $('print').disabled = false;
    $('copy').disabled = false;
  }
  // The pages laid out, as the first paint needs them: part of the time.
  void sheetElement.offsetHeight;
  performance.measure('fiche', 'fiche-start');
  ready();
}

$('print').addEventListener('click', () => window.print());
$('copy').addEventListener('click', copyLink);
fitPagesToScreen();
window.addEventListener('resize', fitPagesToScreen);

start().catch((error) => {
  showProblem(['La fiche ne peut pas être préparée dans ce navigateur.']);
  ready();
  console.error(error);
});

// The served page names its worker; the single file has none.
const worker = document.documentElement.dataset.serviceWorker;
if (worker && 'serviceWorker' in navigator) {
  navigator.serviceWorker.register(worker).catch(() => {
    // Without the worker the sheet still shows; it only won't show offline.
  });
}
