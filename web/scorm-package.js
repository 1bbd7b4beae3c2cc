// The SCORM 1.2 package of a series: its settings and their French messages,
// its imsmanifest.xml, its files and its zip. The page's «Pour Moodle…» form
// (in the browser) and scripts/scorm.sh (in Node, on build-web/) both make it
// here, from the same files, so that the same settings give the same bytes:
// the zip's dates are fixed, and the pupil's draw is made when the series
// starts, not in the package.
import { strToU8, zipSync } from './fflate.js';

export const LEVELS = [1, 2, 3];
export const MAX_COUNT = 40;
export const DEFAULT_COUNT = 10;
export const DEFAULT_PASS = 50;
// The manifest's titles hold at most 200 characters.
export const MAX_TITLE = 200;

// The files the pupil's page needs, as the web build writes them: the page
// without the teacher's sheet and form, nor the offline worker.
export const PAGE_FILES = [
  'index.html',
  'style.css',
  'main.js',
  'dialog.js',
  'typing.js',
  'vocabulary.js',
  'worksheet-form.js',
  'series.js',
  'scorm.js',
  'engine.js',
  'engine.wasm',
  'icon.svg',
  'icon.png',
  'icon-192.png',
  'icon-512.png',
  'manifest.webmanifest',
];
export const MANIFEST = 'imsmanifest.xml';

// Local time's fields are what a zip stores: this date gives the same bytes
// in every time zone.
const ZIP_DATE = new Date(2020, 0, 1, 12, 0, 0);

export function defaultTitle(level) {
  return `Développer et réduire : niveau ${level}`;
}

function quoted(text) {
  const characters = Array.from(text);
  return `« ${characters.length > 40 ? `${characters.slice(0, 40).join('')}…` : text} »`;
}

function wholeNumber(text, low, high) {
  if (!/^\d{1,4}$/.test(text)) return null;
  const value = Number(text);
  return value >= low && value <= high ? value : null;
}

// Reads the settings as texts (undefined or null for a default): {level,
// count, pass, title}. Returns {settings, messages}; settings is null when a
// message says what is wrong.
export function readPackageSettings(texts) {
  const messages = [];
  const given = (name) => texts[name] !== undefined && texts[name] !== null;
  const levelText = given('level') ? String(texts.level).trim() : '2';
  const level = wholeNumber(levelText, LEVELS[0], LEVELS[LEVELS.length - 1]);
  if (level === null)
    messages.push(`Le niveau doit être 1, 2 ou 3, pas ${quoted(levelText)}.`);
  const countText = given('count') ? String(texts.count).trim() : String(DEFAULT_COUNT);
  const count = wholeNumber(countText, 1, MAX_COUNT);
  if (count === null)
    messages.push(
      `Le nombre d'exercices doit être un entier de 1 à ${MAX_COUNT}, pas ${quoted(countText)}.`,
    );
  const passText = given('pass') ? String(texts.pass).trim() : String(DEFAULT_PASS);
  const pass = wholeNumber(passText, 0, 100);
  if (pass === null)
    messages.push(
      `Le seuil de réussite doit être un entier de 0 à 100 (en %), pas ${quoted(passText)}.`,
    );
  let title = given('title') ? String(texts.title).trim() : '';
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f\ufffe\uffff]/.test(title))
    messages.push('Le titre ne peut pas contenir de caractère de contrôle.');
  else if (Array.from(title).length > MAX_TITLE)
    messages.push(`Le titre doit avoir au plus ${MAX_TITLE} caractères.`);
  if (messages.length > 0) return { settings: null, messages };
  if (title === '') title = defaultTitle(level);
  return { settings: { level, count, pass, title }, messages };
}

export function packageName(settings) {
  return `torvelle-niveau-${settings.level}-${settings.count}.zip`;
}

// What the package's page reads to play the series (series.js, scorm.js).
export function seriesSettings(settings) {
  return `level=${settings.level}&count=${settings.count}&pass=${settings.pass}`;
}

function xml(text) {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// One organization with one item, whose one resource is the page as a SCO
// listing every file of the package; the pass mark as the masteryscore.
export function manifestText(settings, files) {
  const title = xml(settings.title);
  const id = `torvelle-niveau-${settings.level}-${settings.count}`;
  const listed = files.map((file) => `      <file href="${xml(file)}"/>\n`).join('');
  return `<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="${id}" version="1.0"
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="torvelle">
    <organization identifier="torvelle">
      <title>${title}</title>
      <item identifier="serie" identifierref="page" isvisible="true">
        <title>${title}</title>
        <adlcp:masteryscore>${settings.pass}</adlcp:masteryscore>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="index.html">
${listed}    </resource>
  </resources>
</manifest>
`;
}

// The page's index.html with the series' settings on its root element.
export function pageText(indexHtml, settings) {
  const root = '<html lang="fr">';
  if (indexHtml.split(root).length !== 2)
    throw new Error("La page index.html n'a pas la forme attendue.");
  return indexHtml.replace(
    root,
    `<html lang="fr" data-scorm="${xml(seriesSettings(settings))}">`,
  );
}

// The package's zip from the page's files ({name: Uint8Array}, every name of
// PAGE_FILES): the manifest first, then the files in PAGE_FILES' order.
export function makePackage(settings, files) {
  const entries = {};
  entries[MANIFEST] = strToU8(manifestText(settings, PAGE_FILES));
  for (const name of PAGE_FILES) {
    const data = files[name];
    if (!(data instanceof Uint8Array)) throw new Error(`Il manque le fichier ${name}.`);
    entries[name] =
      name === 'index.html'
        ? strToU8(pageText(new TextDecoder().decode(data), settings))
        : data;
  }
  return zipSync(entries, { level: 9, mtime: ZIP_DATE });
}
