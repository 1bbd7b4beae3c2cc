// «Bilan de la classe…»: the teacher gives her pupils' CSV files (chosen or
// dropped onto the view) and sees the class in place of the pupil's bilan:
// one row per pupil, sortable, each cell shaded by its distance to the
// class's mean, a total row; the class's share of each row passed at the
// first try; the most frequent slips with an example as typed; for each slip
// family the pupils it holds back most, with «Fiche…» set for that family.
// The engine's class module (classe-engine.wasm, loaded with this view)
// reads, merges and counts; this module only lays its figures out. The files
// never leave the computer and nothing of them is kept once the view closes.
import createClassEngine from './classe-engine.js';
import { openWorksheetForm } from './worksheet-form.js';
import { button, element, share, sheetLoaded, utcOffset } from './view.js';

const PRIVACY =
  "Les fichiers restent sur cet ordinateur : rien n'est envoyé, et rien n'est gardé " +
  'quand ce bilan est fermé (sauf le CSV, si vous le téléchargez).';
const PERIODS = [
  ['classeTout', 'Tout'],
  ['classeSemaine', 'Cette semaine'],
  ['classeJour', "Aujourd'hui"],
];
const ROWS = [
  'Ligne 1 : les quatre produits',
  'Ligne 2 : les trois termes',
  "Ligne 3 : l'expression réduite",
];
// A cell's shade by its distance to the class's mean, in standard deviations.
const SHADES = {
  '-2': ['far-below', 'bien en dessous de la moyenne'],
  '-1': ['below', 'en dessous de la moyenne'],
  1: ['above', 'au-dessus de la moyenne'],
  2: ['far-above', 'bien au-dessus de la moyenne'],
};
// A pupil's file is a few hundred kilobytes at most; a file far larger is
// not read, so that a wrong file dropped cannot exhaust the page's memory.
const LARGEST_FILE = 20 * 1024 * 1024;
const UNREAD =
  "Ces fichiers n'ont pas pu être lus ensemble (trop gros pour ce navigateur) : " +
  'donnez-en moins à la fois.';

let wasm = null;
let view = null;
let bilanView = null;
let summary = null;
// The files' own lines about what could not be read, before the engine's.
let tooLarge = [];
let sort = { column: -1, descending: false };
let title = '';
// Counts the openings, so that files still being read when the view closes
// are dropped rather than kept for the next opening.
let opening = 0;

const now = () => Date.now() / 1000;

// The engine's memory as bytes, seen afresh: it may have grown.
const memory = () => new Uint8Array(wasm.memory.buffer);

// The bytes of the engine's last result.
function resultBytes() {
  const start = wasm.ClassResult();
  return memory().slice(start, start + wasm.ClassResultSize());
}

function resultText() {
  return new TextDecoder().decode(resultBytes());
}

function give(bytes) {
  const start = wasm.ClassBuffer(bytes.length);
  memory().set(bytes, start);
}

function chosenPeriod() {
  return PERIODS.findIndex(([id]) => document.getElementById(id).checked);
}

function chosenLevels() {
  let levels = 0;
  for (let level = 1; level <= 3; ++level)
    if (document.getElementById(`classeNiveau${level}`).checked) levels |= 1 << (level - 1);
  return levels;
}

function choices() {
  return [Math.max(chosenPeriod(), 0), chosenLevels(), now(), utcOffset()];
}

// Reads every file given so far with the view's choices, and draws it.
function summarize() {
  wasm.ClassSummaryJson(...choices());
  summary = JSON.parse(resultText());
  draw();
}

async function addFiles(files) {
  const list = [...files];
  if (!list.length) return;
  const reading = opening;
  const status = document.getElementById('classeStatus');
  status.textContent = `Lecture de ${list.length} fichier${list.length > 1 ? 's' : ''}…`;
  const encoder = new TextEncoder();
  for (const file of list) {
    if (reading !== opening) return;
    if (file.size > LARGEST_FILE) {
      tooLarge.push(`${file.name} : trop gros pour un fichier d'élève, il n'est pas lu.`);
      continue;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      if (reading === opening) tooLarge.push(`${file.name} : ce fichier n'a pas pu être lu.`);
      continue;
    }
    if (reading !== opening) return;
    try {
      give(encoder.encode(file.name));
      wasm.ClassAddName();
      give(bytes);
      wasm.ClassAddText();
    } catch (error) {
      await startAfresh(error);
      return;
    }
  }
  try {
    summarize();
  } catch (error) {
    await startAfresh(error);
  }
}

// The engine stopped (out of memory): a new one, with no file, says so.
async function startAfresh(error) {
  console.warn(error);
  wasm = await createClassEngine();
  tooLarge = [UNREAD];
  summarize();
}

function heading(text) {
  return element('h2', { textContent: text });
}

// The pupils in the order chosen by a column's header, the engine's order
// (class, then name) otherwise.
function sortedPupils() {
  const pupils = summary.pupils.map((pupil, index) => ({ ...pupil, index }));
  const { column, descending } = sort;
  if (column < 0) return pupils;
  const collator = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });
  const key = (pupil) =>
    column === 0 ? pupil.pupil : column === 1 ? pupil.class : pupil.values[column - 2];
  pupils.sort((a, b) => {
    const x = key(a);
    const y = key(b);
    const order = typeof x === 'number' ? x - y : collator.compare(x, y);
    return (descending ? -order : order) || a.index - b.index;
  });
  return pupils;
}

function sortBy(column) {
  sort =
    sort.column === column
      ? { column, descending: !sort.descending }
      : { column, descending: column >= 2 };
  draw(`classeTri${column}`);
}

function headerCell(text, column) {
  const cell = element('th', { scope: 'col' });
  const sortButton = button(`classeTri${column}`, text, () => sortBy(column));
  sortButton.className = 'sort';
  cell.append(sortButton);
  if (sort.column === column)
    cell.setAttribute('aria-sort', sort.descending ? 'descending' : 'ascending');
  return cell;
}

function numberCell(value, shade, mean) {
  const cell = element('td', { textContent: String(value) });
  if (SHADES[shade]) {
    const [name, words] = SHADES[shade];
    cell.className = name;
    cell.title = `${words} (${mean.toLocaleString('fr', { maximumFractionDigits: 1 })})`;
  }
  return cell;
}

function pupilsTable() {
  const head = element('tr', {}, [
    headerCell('Élève', 0),
    headerCell('Classe', 1),
    ...summary.columns.map((name, k) => headerCell(name, k + 2)),
  ]);
  const rows = sortedPupils().map((pupil) =>
    element('tr', {}, [
      element('th', { scope: 'row', textContent: pupil.pupil || '(sans nom)' }),
      element('td', { className: 'text', textContent: pupil.class }),
      ...pupil.values.map((value, k) => numberCell(value, pupil.shades[k], summary.means[k])),
    ]),
  );
  const total = summary.total;
  const foot = element('tr', { className: 'total' }, [
    element('th', { scope: 'row', textContent: 'Classe' }),
    element('td', {
      className: 'text',
      textContent: `${summary.pupils.length} élève${summary.pupils.length > 1 ? 's' : ''}`,
    }),
    ...total.values.map((value) => element('td', { textContent: String(value) })),
  ]);
  // In a box of its own that scrolls sideways on a phone, not the whole page.
  return element('div', { className: 'table', id: 'classeTableBox', tabIndex: 0 }, [
    element('table', { id: 'classeTable' }, [
      element('caption', {
        className: 'visually-hidden',
        textContent: 'Un élève par ligne ; cliquez un titre de colonne pour trier.',
      }),
      element('thead', {}, [head]),
      element('tbody', {}, rows),
      element('tfoot', {}, [foot]),
    ]),
  ]);
}

function rowsList() {
  return element(
    'ul',
    { id: 'classeLignes' },
    summary.rows.map(([reached, firstTry], k) =>
      element('li', {
        textContent:
          reached > 0
            ? `${ROWS[k]} : ${share(firstTry, reached)} % du premier coup ` +
              `(${firstTry} sur ${reached})`
            : `${ROWS[k]} : pas encore atteinte`,
      }),
    ),
  );
}

// Each slip as text: what a pupil typed is never read as markup.
function slipsList() {
  if (!summary.slips.length)
    return element('p', { id: 'classeErreurs', textContent: 'Aucune erreur repérée.' });
  return element(
    'ol',
    { id: 'classeErreurs' },
    summary.slips.map((slip) => {
      const parts = [
        element('strong', { textContent: slip.text }),
        ` (${slip.family}) : ${slip.pupils} élève${slip.pupils > 1 ? 's' : ''}, ` +
          `${slip.count} fois`,
      ];
      if (slip.example)
        parts.push(
          ` · par exemple, ligne ${slip.row} : `,
          element('span', { className: 'typed', textContent: slip.example }),
        );
      return element('li', {}, parts);
    }),
  );
}

function groupsList() {
  if (!summary.groups.length)
    return element('p', {
      id: 'classeGroupes',
      textContent: 'Aucun groupe : aucune erreur repérée.',
    });
  return element(
    'ul',
    { id: 'classeGroupes' },
    summary.groups.map((group, k) => {
      const names = group.pupils.map((index) => {
        const pupil = summary.pupils[index];
        const name = pupil.pupil || '(sans nom)';
        return pupil.class ? `${name} (${pupil.class})` : name;
      });
      const levelsText =
        `niveau${group.levels.includes(',') ? 'x' : ''} ` + group.levels.split(',').join(', ');
      const sheet = button(`classeFiche${k}`, 'Fiche…', () =>
        openWorksheetForm(
          { level: group.levels, forms: group.forms },
          document.getElementById(`classeFiche${k}`),
        ),
      );
      sheet.setAttribute('aria-haspopup', 'dialog');
      sheet.setAttribute(
        'aria-description',
        `Une fiche et son code de séance pour ce groupe : ${levelsText}`,
      );
      return element('li', {}, [
        element('strong', { textContent: group.family }),
        ` : ${names.join(', ')} · ${levelsText} `,
        sheet,
      ]);
    }),
  );
}

function problemsList() {
  const lines = [...tooLarge, ...(summary?.problems ?? [])];
  const items = lines.map((line) => element('li', { textContent: line }));
  const list = element('ul', { id: 'classeRefus' }, items);
  list.hidden = lines.length === 0;
  return list;
}

function content() {
  const parts = [problemsList()];
  const given = summary && (summary.read > 0 || summary.problems.length);
  if (!given) {
    parts.push(element('p', { id: 'classeVide', textContent: 'Aucun fichier lu pour le moment.' }));
    return parts;
  }
  const total = summary.total.values;
  parts.push(
    element('p', {
      id: 'classeResume',
      textContent:
        `${summary.pupils.length} élève${summary.pupils.length > 1 ? 's' : ''}, ` +
        `${total[1]} exercice${total[1] > 1 ? 's' : ''} commencé${total[1] > 1 ? 's' : ''} ` +
        `(${summary.read} en tout dans les fichiers).`,
    }),
  );
  // What the filters chose, for the printed sheet, which leaves them out.
  const levels = [1, 2, 3].filter((level) => chosenLevels() & (1 << (level - 1)));
  parts.push(
    element('p', {
      id: 'classeChoix',
      textContent:
        `Dates : ${PERIODS[Math.max(chosenPeriod(), 0)][1]} · ` +
        `niveau${levels.length > 1 ? 'x' : ''} ${levels.join(', ') || 'aucun'}`,
    }),
  );
  if (!summary.pupils.length) {
    parts.push(
      element('p', { textContent: 'Aucun exercice avec ces choix de dates et de niveaux.' }),
    );
    return parts;
  }
  parts.push(
    heading('Élèves'),
    pupilsTable(),
    heading('Réussi du premier coup, ligne par ligne'),
    rowsList(),
    heading('Les erreurs les plus fréquentes'),
    slipsList(),
    heading('Groupes de travail'),
    groupsList(),
  );
  return parts;
}

// Draws the view again, keeping the focus where it was.
function draw(focusId = document.activeElement?.id) {
  view.querySelector('.sheet-body').replaceChildren(...content());
  document.getElementById('classeStatus').textContent = '';
  if (focusId) document.getElementById(focusId)?.focus();
}

function download() {
  wasm.ClassFileName(now(), utcOffset());
  const name = resultText();
  wasm.ClassCsvBytes(...choices());
  const link = element('a', {
    href: URL.createObjectURL(new Blob([resultBytes()], { type: 'text/csv;charset=utf-8' })),
    download: name,
  });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// Closing forgets the class: the engine's copy of the files, the figures,
// the file input's choice.
function close() {
  opening += 1;
  wasm.ClassClear();
  summary = null;
  tooLarge = [];
  sort = { column: -1, descending: false };
  document.getElementById('classeFichiers').value = '';
  view.querySelector('.sheet-body').replaceChildren();
  view.hidden = true;
  document.documentElement.classList.remove('classe-open');
  document.documentElement.classList.add('bilan-open');
  bilanView.hidden = false;
  document.title = title;
  document.getElementById('classe').focus();
}

function choicesBox() {
  const periods = element('fieldset', { id: 'classePeriode', className: 'choices' }, [
    element('legend', { textContent: 'Dates :' }),
    ...PERIODS.map(([id, text], k) => {
      const radio = element('input', {
        type: 'radio',
        name: 'classePeriode',
        id,
        checked: k === 0,
      });
      radio.addEventListener('change', summarize);
      return element('label', {}, [radio, text]);
    }),
  ]);
  const levels = element('fieldset', { id: 'classeNiveaux', className: 'choices' }, [
    element('legend', { textContent: 'Niveaux :' }),
    ...[1, 2, 3].map((level) => {
      const box = element('input', { type: 'checkbox', id: `classeNiveau${level}`, checked: true });
      box.addEventListener('change', summarize);
      return element('label', {}, [box, `Niveau ${level}`]);
    }),
  ]);
  return element('div', { className: 'filters' }, [periods, levels]);
}

function makeView() {
  const input = element('input', {
    type: 'file',
    id: 'classeFichiers',
    multiple: true,
    accept: '.csv,text/csv',
  });
  input.addEventListener('change', () => {
    addFiles(input.files).catch((error) => console.error(error));
  });
  const tools = element('div', { className: 'tools' }, [
    button('classePrint', 'Imprimer', () => window.print()),
    button('classeCsv', 'Télécharger (CSV)', download),
    button('classeClose', 'Fermer', close),
  ]);
  const drop = element('div', { id: 'classeDepot', className: 'drop' }, [
    element('label', { htmlFor: 'classeFichiers', textContent: 'Fichiers CSV des élèves : ' }),
    input,
    element('p', { textContent: 'ou déposez-les ici, plusieurs à la fois.' }),
  ]);
  const sheet = element('div', { className: 'sheet' }, [
    element('h1', {
      id: 'classeTitle',
      tabIndex: -1,
      textContent: 'Bilan de la classe — Torvelle',
    }),
    drop,
    choicesBox(),
    element('p', { id: 'classeStatus', role: 'status' }),
    element('div', { className: 'sheet-body' }),
    element('p', { id: 'classePrivacy', textContent: PRIVACY }),
  ]);
  const section = element('section', { id: 'classeView', hidden: true }, [tools, sheet]);
  section.setAttribute('aria-labelledby', 'classeTitle');
  section.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !document.querySelector('dialog[open]')) close();
  });
  // Files dropped anywhere on the view are read; the browser does not open them.
  section.addEventListener('dragover', (event) => {
    if (![...(event.dataTransfer?.types ?? [])].includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    drop.classList.add('over');
  });
  section.addEventListener('dragleave', (event) => {
    if (!section.contains(event.relatedTarget)) drop.classList.remove('over');
  });
  section.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    addFiles(event.dataTransfer?.files ?? []).catch((error) => console.error(error));
  });
  document.body.append(section);
  return section;
}

let styles = null;

// Opens the class's view in place of `fromView`, the pupil's bilan.
export async function openClasse(fromView) {
  bilanView = fromView;
  styles ??= sheetLoaded('classe.css');
  [wasm] = await Promise.all([wasm ?? createClassEngine(), styles]);
  view ??= makeView();
  draw(null);
  title = document.title;
  document.title = 'Bilan de la classe — Torvelle';
  bilanView.hidden = true;
  document.documentElement.classList.remove('bilan-open');
  document.documentElement.classList.add('classe-open');
  view.hidden = false;
  document.getElementById('classeTitle').focus();
}
