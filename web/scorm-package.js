// The SCORM 1.2 package of a series: its settings and their French messages
// (the series' own from the engine's reader), its imsmanifest.xml, its files
// and its zip. The page's «Pour Moodle…» form (in the browser) and
// scripts/scorm.sh (in Node, on build-web/) both make it here, from the same
// files, so that the same settings give the same bytes: the zip's dates are
// fixed, and the pupil's draw is made when the series starts, not in the
// package.
import { strToU8, zipSync } from './fflate.js';

export const DEFAULT_LEVEL = '2';
export const DEFAULT_COUNT = 10;
export const DEFAULT_PASS = 50;
// The manifest's titles hold at most 200 characters.
export const MAX_TITLE = 200;
// The series' own parameters, read by the engine.
const SERIES = ['level', 'forms', 'max', 'count'];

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
  'record.js',
  'inview.js',
  'bilan.js',
  'bilan.css',
  'regles-ecriture.pdf',
  'series.js',
  'series-kept.js',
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

// "niveau 2", "niveaux 1, 2 et 3", from the engine's "Niveau 2"…
export function defaultTitle(levelsText) {
  return `Développer et réduire : ${levelsText.charAt(0).toLowerCase()}${levelsText.slice(1)}`;
}

function quoted(text) {
  const characters = Array.from(text);
  return `« ${characters.length > 40 ? `${characters.slice(0, 40).join('')}…` : text} »`;
}

// Reads the settings as texts (undefined or null for a default): the series'
// level (one or a list), forms, max and count, read by the engine's own
// reader (engine.sheet), then the pass mark and the title. Returns {settings,
// messages}; settings is null when a message says what is wrong.
export function readPackageSettings(texts, engine) {
  const given = (name) => texts[name] !== undefined && texts[name] !== null;
  const asked = { seed: '0', answers: '1' };
  for (const name of SERIES) asked[name] = given(name) ? String(texts[name]).trim() : null;
  asked.level ??= DEFAULT_LEVEL;
  asked.count ??= String(DEFAULT_COUNT);
  const series = engine.sheet(asked);
  const messages = [...series.messages];
  const passText = given('pass') ? String(texts.pass).trim() : String(DEFAULT_PASS);
  const pass = /^\d{1,3}$/.test(passText) && Number(passText) <= 100 ? Number(passText) : null;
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
  if (title === '') title = defaultTitle(series.levelsText);
  const settings = { level: series.levels.join(','), count: series.count, pass, title };
  // Forms and max only when asked for, as a link would carry them.
  if (asked.forms !== null) settings.forms = series.forms.join(',');
  if (asked.max !== null) settings.max = series.max;
  return { settings, messages };
}

export function packageName(settings) {
  return `torvelle-niveau-${settings.level.replace(/,/g, '-')}-${settings.count}.zip`;
}

// What the package's page reads to play the series (series.js, scorm.js).
export function seriesSettings(settings) {
  const query = [`level=${settings.level}`];
  if (settings.forms !== undefined) query.push(`forms=${settings.forms}`);
  if (settings.max !== undefined) query.push(`max=${settings.max}`);
  query.push(`count=${settings.count}`, `pass=${settings.pass}`);
  return query.join('&');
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
  const id = packageName(settings).replace(/\.zip$/, '');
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
  if ((indexHtml.match(/<html\b/g) ?? []).length !== 1)
    throw new Error("La page index.html n'a pas la forme attendue.");
  return indexHtml.replace(/<html\b/, `<html data-scorm="${xml(seriesSettings(settings))}"`);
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
