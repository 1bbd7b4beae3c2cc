// Writes the SCORM package of a series from the built page, as the page's
// «Pour Moodle…» form does (web/scorm-package.js, run on build-web/).
//   node --experimental-detect-module scripts/scorm.mjs SITE OUT [name value]...
// with the names level, forms, max, count, seed, pass and title. A bad value: its French
// message on standard error, exit status 2, and no file.
import { readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, out, ...pairs] = process.argv.slice(2);
const texts = {};
for (let k = 0; k + 1 < pairs.length; k += 2) texts[pairs[k]] = pairs[k + 1];

const scorm = await import(pathToFileURL(join(resolve(site), 'scorm-package.js')).href);
// The page's engine checks the series' choices, as in the browser.
const { default: createEngine } = await import(pathToFileURL(join(resolve(site), 'engine.js')).href);
const engine = await createEngine({ wasmBinary: readFileSync(join(site, 'engine.wasm')) });
const { settings, messages } = scorm.readPackageSettings(texts, engine);
if (!settings) {
  for (const message of messages) console.error(`scorm.sh : ${message}`);
  process.exit(2);
}
const files = {};
for (const name of scorm.PAGE_FILES) files[name] = new Uint8Array(readFileSync(join(site, name)));
const zip = scorm.makePackage(settings, files);
// Written beside the target, then renamed: never half a package.
const partial = join(dirname(out), `.${basename(out)}.partiel`);
try {
  writeFileSync(partial, zip);
  renameSync(partial, out);
} catch (error) {
  rmSync(partial, { force: true });
  console.error(`scorm.sh : le paquet n'a pas pu être écrit dans ${out} : ${error.message}`);
  process.exit(1);
}
console.log(`${out} : « ${settings.title} », ${settings.count} exercices, ` +
  `réussi à partir de ${settings.pass} %, ${zip.length} octets.`);
