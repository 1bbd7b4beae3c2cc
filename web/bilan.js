// The bilan: what the pupil did in this sitting, read from the engine's
// record, in place of the drill until it is closed. The pupil's name, the
// date, the summary, the slips by family as a bar chart, the exercises with
// how each ended, the last sittings' share solved at the first try; printed
// on A4, the history downloaded as the engine's CSV, or cleared after a
// confirmation. Loaded only when «Bilan» is pressed.
import { keptSeries } from './series-kept.js';
import { button, element, share, sheetLoaded, utcOffset } from './view.js';

const SVG = 'http://www.w3.org/2000/svg';
const LEVELS = ['Niveau 1', 'Niveau 2', 'Niveau 3'];
const COUNTS = [
  ['started', 'commencés'],
  ['solved', 'réussis'],
  ['firstTry', 'du premier coup'],
  ['afterTries', 'après des essais'],
  ['withCorrection', 'avec la correction'],
  ['unfinished', 'non terminés'],
];
const NOT_KEPT =
  "Cette séance n'est pas gardée : ce navigateur ne permet pas d'enregistrer sur cet appareil " +
  '(stockage désactivé, plein ou navigation privée). Téléchargez le CSV pour la garder.';
const SET_ASIDE =
  "L'historique trouvé sur cet appareil était illisible : il est gardé à part, sans être " +
  'effacé, et un nouvel historique a commencé.';
const PRIVACY =
  "Rien ne quitte cet appareil : l'historique reste dans ce navigateur, et le CSV n'est " +
  'enregistré que si vous le téléchargez.';
const IN_PACKAGE =
  'Ce bilan ne montre que le travail de cette connexion : les résultats sont dans le carnet ' +
  'de notes de la plate-forme.';

let record = null;
let view = null;
let confirmBox = null;
let title = '';


function svgElement(tag, attributes = {}, text = null) {
  const node = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text !== null) node.textContent = text;
  return node;
}

function countsLine(counts) {
  return COUNTS.map(([key, name], k) =>
    k === 0 ? `Exercices ${name} : ${counts[key]}` : `${name} : ${counts[key]}`,
  ).join(' · ');
}

function levelsTable(levels) {
  const head = element('tr', {}, [
    element('th', { scope: 'col', textContent: 'Niveau' }),
    ...COUNTS.map(([, name]) => element('th', { scope: 'col', textContent: name })),
  ]);
  const rows = levels
    .map((counts, k) => [counts, k])
    .filter(([counts]) => counts.started > 0)
    .map(([counts, k]) =>
      element('tr', {}, [
        element('th', { scope: 'row', textContent: LEVELS[k] }),
        ...COUNTS.map(([key, name]) => {
          const cell = element('td', { textContent: String(counts[key]) });
          cell.dataset.label = name;
          return cell;
        }),
      ]),
    );
  // On a phone, each level's counts under its name, each with its heading.
  return element('div', { className: 'table' }, [
    element('table', { id: 'bilanLevels' }, [
      element('thead', {}, [head]),
      element('tbody', {}, rows),
    ]),
  ]);
}

function rowsLine(rows) {
  const parts = rows
    .map((row, k) => [row, k])
    .filter(([row]) => row.reached > 0)
    .map(
      ([row, k]) =>
        `ligne ${k + 1} : ${row.firstTry} sur ${row.reached} (${share(row.firstTry, row.reached)} %)`,
    );
  return parts.length ? `Lignes validées du premier coup : ${parts.join(' · ')}` : '';
}

// A phone's sheet is about 300 pixels wide: its charts are drawn for that
// width, each label on its own line above its bar, so that their texts
// show at their own size rather than shrunk to fit a wide chart.
const NARROW = '(max-width: 699.98px)';
const NARROW_WIDTH = 300;

// The seven families as horizontal bars, the longest for the largest count.
function familiesChart(families) {
  const narrow = matchMedia(NARROW).matches;
  const rowHeight = narrow ? 38 : 26;
  const labelWidth = narrow ? 0 : 250;
  const barWidth = narrow ? NARROW_WIDTH - 40 : 300;
  // In a narrow chart the bar goes under its label.
  const barTop = narrow ? 20 : 4;
  const labelBase = narrow ? 14 : 17;
  const height = families.length * rowHeight + 4;
  const most = Math.max(1, ...families.map((f) => f.count));
  const total = families.reduce((sum, f) => sum + f.count, 0);
  const chart = svgElement('svg', {
    id: 'bilanFamilies',
    class: narrow ? 'narrow' : 'wide',
    viewBox: `0 0 ${labelWidth + barWidth + 40 + (narrow ? 0 : 20)} ${height}`,
    role: 'img',
    'aria-label': `Erreurs par famille : ${families.map((f) => `${f.name} ${f.count}`).join(', ')}`,
  });
  families.forEach((family, k) => {
    const y = k * rowHeight + 2;
    const width = (barWidth * family.count) / most;
    chart.append(
      svgElement(
        'text',
        { x: narrow ? 0 : labelWidth - 8, y: y + labelBase, class: 'label' },
        family.name,
      ),
      svgElement('rect', { x: labelWidth, y: y + barTop, width: barWidth, height: 14, class: 'track' }),
    );
    if (family.count > 0)
      chart.append(
        svgElement('rect', { x: labelWidth, y: y + barTop, width, height: 14, class: 'bar' }),
      );
    chart.append(
      svgElement(
        'text',
        { x: labelWidth + width + 6, y: y + barTop + 12, class: 'count' },
        String(family.count),
      ),
    );
  });
  return [chart, total];
}

const SCALE = [0, 50, 100];

// The last sittings' share solved at the first try, one bar each, against a
// scale of 0, 50 and 100 %: upright bars side by side on a wide sheet, a
// bar a line under its day on a phone's.
function sittingsChart(sittings) {
  const narrow = matchMedia(NARROW).matches;
  const label =
    'Part des exercices réussis du premier coup : ' +
    sittings.map((s) => `${s.date} ${share(s.firstTry, s.started)} %`).join(', ');
  if (narrow) return narrowSittingsChart(sittings, label);
  const width = 600;
  const height = 150;
  const top = 20;
  const bottom = 30;
  const axis = 48;
  const slot = (width - axis) / Math.max(sittings.length, 1);
  const barWidth = Math.min(40, slot * 0.6);
  const chart = svgElement('svg', {
    id: 'bilanSittings',
    class: 'wide',
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-label': label,
  });
  const base = height - bottom;
  for (const value of SCALE) {
    const y = base - ((base - top) * value) / 100;
    chart.append(
      svgElement('line', { x1: axis, y1: y, x2: width, y2: y, class: value ? 'grid' : 'axis' }),
      svgElement('text', { x: axis - 6, y: y + 4, class: 'scale' }, `${value} %`),
    );
  }
  sittings.forEach((sitting, k) => {
    const percent = share(sitting.firstTry, sitting.started);
    const barHeight = ((base - top) * percent) / 100;
    const middle = axis + slot * k + slot / 2;
    chart.append(
      svgElement('rect', {
        x: middle - barWidth / 2,
        y: base - barHeight,
        width: barWidth,
        height: barHeight,
        class: 'bar',
      }),
      svgElement('text', { x: middle, y: base - barHeight - 5, class: 'value' }, `${percent} %`),
      svgElement('text', { x: middle, y: height - 10, class: 'date' }, sitting.date.slice(0, 5)),
    );
  });
  return chart;
}

function narrowSittingsChart(sittings, label) {
  const width = NARROW_WIDTH;
  const rowHeight = 24;
  const dateWidth = 48;
  const plot = width - dateWidth - 44;
  const top = 22;
  const height = top + sittings.length * rowHeight + 4;
  const chart = svgElement('svg', {
    id: 'bilanSittings',
    class: 'narrow',
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-label': label,
  });
  for (const value of SCALE) {
    const x = dateWidth + (plot * value) / 100;
    chart.append(
      svgElement('line', {
        x1: x,
        y1: top - 4,
        x2: x,
        y2: height,
        class: value ? 'grid' : 'axis',
      }),
      svgElement('text', { x, y: 12, class: 'scale' }, `${value} %`),
    );
  }
  sittings.forEach((sitting, k) => {
    const percent = share(sitting.firstTry, sitting.started);
    const y = top + k * rowHeight;
    const length = (plot * percent) / 100;
    chart.append(
      svgElement('text', { x: dateWidth - 6, y: y + 15, class: 'date' }, sitting.date.slice(0, 5)),
      svgElement('rect', { x: dateWidth, y: y + 4, width: length, height: 14, class: 'bar' }),
      svgElement('text', { x: dateWidth + length + 4, y: y + 15, class: 'value' }, `${percent} %`),
    );
  });
  return chart;
}

function exerciseItem(exercise) {
  const tries = exercise.tries
    .map((count, k) => [count, k])
    .filter(([count]) => count > 0)
    .map(([count, k]) => `ligne ${k + 1} : ${count} essai${count > 1 ? 's' : ''}`);
  const parts = [
    element('span', { className: 'product', textContent: exercise.product }),
    ` · niveau ${exercise.level} · `,
    element('strong', { textContent: exercise.outcome }),
  ];
  if (tries.length) parts.push(` · ${tries.join(', ')}`);
  if (exercise.slips.length) parts.push(` · erreurs : ${exercise.slips.join(', ')}`);
  return element('li', {}, parts);
}

// «31/12/2026 à 08:10» in the browser's time, or '' for no date.
function whenText(iso) {
  const date = new Date(iso);
  if (!iso || Number.isNaN(date.getTime())) return '';
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} à ` +
    `${two(date.getHours())}:${two(date.getMinutes())}`;
}

// The series played on this device, one line each as one unit: its code (or
// «lien»), how far it got, its own figures as its score line words them,
// when it was last played. The last played first; none that does not read.
function seriesLines(engine) {
  const lines = [];
  for (const { code, link, state } of keptSeries()) {
    let count = NaN;
    if (code !== null) {
      const read = engine.readSeriesCode(code);
      if (read.passed && read.code === code) count = Number(read.count);
    } else {
      const text = new URLSearchParams(link).get('count') ?? '';
      if (/^\d{1,4}$/.test(text)) count = Number(text);
    }
    if (!(count > 0) || state.done.length > count) continue;
    const solved = [...state.done].filter((outcome) => outcome === 'r').length;
    const first = [...state.firsts].filter((mark) => mark === '1').length;
    const where = state.done.length >= count ? 'terminée' : `Exercice ${state.done.length + 1} sur ${count}`;
    const when = whenText(state.saved);
    const parts = [
      element('strong', { className: 'code', textContent: code ?? 'lien' }),
      ` · ${where} · réussis : ${solved} · du premier coup : ${first}`,
    ];
    if (when) parts.push(` · le ${when}`);
    lines.push([state.saved, element('li', {}, parts)]);
  }
  return lines.sort(([a], [b]) => (a < b ? 1 : a > b ? -1 : 0)).map(([, line]) => line);
}

function heading(text) {
  return element('h2', { textContent: text });
}

function content() {
  const bilan = record.engine.recordBilan(utcOffset());
  const status = record.status();
  const parts = [];

  const pupil = element('input', {
    id: 'bilanPupil',
    type: 'text',
    value: bilan.pupil,
    autocomplete: 'off',
    spellcheck: false,
  });
  // The same name as the «Élève» field's: given to the sitting, or a new
  // sitting for another pupil. The engine cuts it for display.
  pupil.addEventListener('change', () => {
    record.setPupil(pupil.value);
    refresh('bilanPupil');
  });
  parts.push(
    element('p', { className: 'pupil' }, [
      element('label', { htmlFor: 'bilanPupil', textContent: "Nom de l'élève : " }),
      pupil,
    ]),
    element('p', { id: 'bilanDate', textContent: `Séance du ${bilan.date}` }),
  );
  // Moodle empties the browser's storage at each login.
  if (status.inPackage)
    parts.push(element('p', { id: 'bilanPackage', textContent: IN_PACKAGE }));
  const notes = [];
  if (status.setAside) notes.push(SET_ASIDE);
  if (!status.kept) notes.push(NOT_KEPT);
  if (notes.length)
    parts.push(element('p', { id: 'bilanStorage', role: 'status', textContent: notes.join(' ') }));

  const summary = bilan.summary;
  parts.push(heading('Résumé'));
  if (summary.all.started === 0) {
    parts.push(element('p', { id: 'bilanSummary', textContent: 'Aucun exercice dans cette séance.' }));
  } else {
    parts.push(element('p', { id: 'bilanSummary', textContent: countsLine(summary.all) }));
    parts.push(levelsTable(summary.levels));
    const rows = rowsLine(summary.rows);
    if (rows) parts.push(element('p', { id: 'bilanRows', textContent: rows }));
  }

  parts.push(heading('Erreurs par famille'));
  const [chart, total] = familiesChart(bilan.families);
  parts.push(chart);
  const where = bilan.families
    .filter((family) => family.count > 0)
    .map((family) => `${family.name} : exercice${family.exercises.length > 1 ? 's' : ''} ${family.exercises.join(', ')}`);
  parts.push(
    element('p', {
      id: 'bilanFamiliesText',
      textContent: total === 0 ? 'Aucune erreur repérée.' : where.join(' · '),
    }),
  );

  parts.push(heading('Exercices'));
  if (bilan.exercises.length)
    parts.push(element('ol', { id: 'bilanExercises' }, bilan.exercises.map(exerciseItem)));
  else parts.push(element('p', { textContent: 'Aucun exercice.' }));

  const series = seriesLines(record.engine);
  if (series.length) parts.push(heading('Séances'), element('ul', { id: 'bilanSeances' }, series));

  parts.push(heading('Dernières séances : part réussie du premier coup'));
  if (bilan.sittings.length) parts.push(sittingsChart(bilan.sittings));
  else parts.push(element('p', { textContent: 'Aucune séance avec un exercice.' }));
  parts.push(
    element('p', {
      id: 'bilanHistory',
      textContent:
        `Historique sur cet appareil : ${bilan.history.sittings} séance` +
        `${bilan.history.sittings > 1 ? 's' : ''}, ${bilan.history.exercises} exercice` +
        `${bilan.history.exercises > 1 ? 's' : ''}.`,
    }),
    element('p', { id: 'bilanPrivacy', textContent: PRIVACY }),
  );
  return parts;
}

// Draws the bilan again from the record, keeping the focus where it was.
function refresh(focusId = null) {
  const body = view.querySelector('.sheet-body');
  body.replaceChildren(...content());
  if (focusId) document.getElementById(focusId)?.focus();
}

// The engine's CSV bytes, as they are: all sittings, or this one, as the
// chooser beside the tools says.
function download() {
  const sittingOnly = document.getElementById('bilanCsvScope').value === 'seance';
  const csv = record.engine.recordCsv(utcOffset(), sittingOnly);
  const link = element('a', {
    href: URL.createObjectURL(new Blob([csv], { type: 'text/csv;charset=utf-8' })),
    // torvelle-<élève>-<date>.csv, as the engine makes it safe for a file.
    download: record.fileName(),
  });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

function makeConfirmBox() {
  const box = element('dialog', { id: 'bilanConfirm' }, [
    element('p', { className: 'caption', id: 'bilanConfirmTitle', textContent: 'Torvelle' }),
    element('p', {
      id: 'bilanConfirmText',
      textContent:
        "Effacer tout l'historique de cet appareil ? Les séances effacées ne pourront pas " +
        'être retrouvées.',
    }),
    element('div', { className: 'buttons' }, [
      button('bilanConfirmYes', 'Effacer', () => box.close('yes')),
      button('bilanConfirmNo', 'Annuler', () => box.close('no')),
    ]),
  ]);
  box.setAttribute('aria-labelledby', 'bilanConfirmTitle');
  box.setAttribute('aria-describedby', 'bilanConfirmText');
  box.addEventListener('close', () => {
    if (box.returnValue === 'yes') {
      record.clear();
      refresh();
    }
    document.getElementById('bilanClear').focus();
  });
  document.body.append(box);
  return box;
}

function askToClear() {
  confirmBox ??= makeConfirmBox();
  confirmBox.returnValue = '';
  confirmBox.showModal();
  document.getElementById('bilanConfirmNo').focus();
}

function close() {
  view.hidden = true;
  document.documentElement.classList.remove('bilan-open');
  document.getElementById('fm').hidden = false;
  document.title = title;
  document.getElementById('bilan').focus();
}

function openClass() {
  import('./classe.js')
    .then(({ openClasse }) => openClasse(view))
    .catch((error) => console.error(error));
}

function makeView() {
  const tools = element('div', { className: 'tools' }, [
    button('bilanPrint', 'Imprimer', () => window.print()),
    button('bilanCsv', 'Télécharger (CSV)', download),
    button('bilanClear', "Effacer l'historique", askToClear),
    button('bilanClose', 'Fermer', close),
    // On a line of their own, after the tools of old: what the CSV holds,
    // and the class's bilan, whose code loads when it opens.
    element('div', { className: 'more' }, [
      element('label', { htmlFor: 'bilanCsvScope', textContent: 'Le CSV contient : ' }),
      element('select', { id: 'bilanCsvScope' }, [
        element('option', { value: 'tout', textContent: 'toutes les séances' }),
        element('option', { value: 'seance', textContent: 'cette séance' }),
      ]),
      button('classe', 'Bilan de la classe…', openClass),
    ]),
  ]);
  const sheet = element('div', { className: 'sheet' }, [
    element('h1', { id: 'bilanTitle', tabIndex: -1, textContent: 'Bilan — Torvelle' }),
    element('div', { className: 'sheet-body' }),
  ]);
  const section = element('section', { id: 'bilanView', hidden: true }, [tools, sheet]);
  section.setAttribute('aria-labelledby', 'bilanTitle');
  section.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !confirmBox?.open) close();
  });
  document.body.append(section);
  return section;
}

let styles = null;

// Another tab recorded something: the bilan shows it, unless the name is
// being typed.
function heard() {
  if (!view || view.hidden) return;
  const focused = document.activeElement?.id;
  if (focused === 'bilanPupil') return;
  refresh(focused || null);
}

export async function openBilan(givenRecord) {
  if (record !== givenRecord) givenRecord.listen(heard);
  record = givenRecord;
  styles ??= sheetLoaded('bilan.css');
  await styles;
  view ??= makeView();
  refresh();
  title ||= document.title;
  document.title = 'Bilan — Torvelle';
  document.getElementById('fm').hidden = true;
  document.documentElement.classList.add('bilan-open');
  view.hidden = false;
  document.getElementById('bilanTitle').focus();
}
