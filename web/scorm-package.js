// The SCORM 1.2 package of a series: its settings and their French messages
// (the series' own from the engine's reader), its imsmanifest.xml, its files
// and its zip. The page's «Pour Moodle…» form (in the browser) and
// scripts/scorm.sh (in Node, on build-web/) both make it here, from the same
// files, so that the same settings give the same bytes: the zip's dates are
// fixed, and the pupil's draw is made when the series starts, not in the
// package (unless every pupil gets the same exercises: then its seed is in
// the settings).
import { strToU8, zipSync } from './fflate.js';

export const DEFAULT_LEVEL = '2';
export const DEFAULT_COUNT = 10;
export const DEFAULT_PASS = 50;
// The manifest's titles hold at most 200 characters.
export const MAX_TITLE = 200;
// The series' own parameters, read by the engine.
const SERIES = ['level', 'forms', 'max', 'count'];
// The largest seed a series' settings carry (the engine's draw takes 32 bits).
const LARGEST_SEED = 4294967295;

// The package's one page: the single file the web build writes (every
// module, style sheet and the engine's WebAssembly inside it), launched as
// index.html. Nothing else is fetched, so that the page plays the same from
// a platform whatever MIME types its server sends, from a plain web space
// and from the unzipped folder opened as a file.
export const PAGE_SOURCE = 'torvelle.html';
export const LAUNCH_PAGE = 'index.html';
export const PAGE_FILES = [PAGE_SOURCE];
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
// reader (engine.sheet), the seed when every pupil gets the same exercises
// (none: each pupil's own draw), then the pass mark and the title. Returns
// {settings, messages}; settings is null when a message says what is wrong.
export function readPackageSettings(texts, engine) {
  const given = (name) =>
    texts[name] !== undefined && texts[name] !== null && !(name === 'seed' && texts[name] === '');
  const seedText = given('seed') ? String(texts.seed).trim() : null;
  const seedMessages = [];
  if (seedText !== null && !(/^\d{1,10}$/.test(seedText) && Number(seedText) <= LARGEST_SEED))
    seedMessages.push(
      `La graine du tirage doit être un entier de 0 à ${LARGEST_SEED}, pas ${quoted(seedText)}.`,
    );
  const seed = seedMessages.length === 0 && seedText !== null ? seedText : '0';
  const asked = { seed, answers: '1' };
  for (const name of SERIES) asked[name] = given(name) ? String(texts[name]).trim() : null;
  asked.level ??= DEFAULT_LEVEL;
  asked.count ??= String(DEFAULT_COUNT);
  const series = engine.sheet(asked);
  const messages = [...series.messages, ...seedMessages];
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
  if (seedText !== null) settings.seed = String(Number(seedText));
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
  query.push(`count=${settings.count}`);
  if (settings.seed !== undefined) query.push(`seed=${settings.seed}`);
  query.push(`pass=${settings.pass}`);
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
// listing every file of the package. No masteryscore: a platform that has
// one turns «incomplete» into «passed» or «failed» as soon as a score comes
// (Moodle does by default), so a pupil who leaves mid-series would be marked;
// the page itself says «passed» or «failed» once the series ends, from the
// pass mark in its settings.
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
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="${LAUNCH_PAGE}">
${listed}    </resource>
  </resources>
</manifest>
`;
}

// The single file with the series' settings on its root element.
// Its root element is the one right after the doctype (its script may hold
// the text «<html» further on).
export function pageText(singleHtml, settings) {
  const root = /^(<!doctype html>\s*)<html\b/i;
  if (!root.test(singleHtml)) throw new Error(`La page ${PAGE_SOURCE} n'a pas la forme attendue.`);
  return singleHtml.replace(root, `$1<html data-scorm="${xml(seriesSettings(settings))}"`);
}

// The package's zip from the built page's files ({name: Uint8Array}, every
// name of PAGE_FILES): the manifest first, then the launch page.
export function makePackage(settings, files) {
  const data = files[PAGE_SOURCE];
  if (!(data instanceof Uint8Array)) throw new Error(`Il manque le fichier ${PAGE_SOURCE}.`);
  const entries = {};
  entries[MANIFEST] = strToU8(manifestText(settings, [LAUNCH_PAGE]));
  entries[LAUNCH_PAGE] = strToU8(pageText(new TextDecoder().decode(data), settings));
  return zipSync(entries, { level: 9, mtime: ZIP_DATE });
}
