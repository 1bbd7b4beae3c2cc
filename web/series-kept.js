// The series kept on this device, as series.js writes them: one key each
// (torvelle.series.code:05WGGVS1B or torvelle.series.link:level=2&…), its
// value JSON {seed, version, done, firsts, corrected, failed, saved}. Small,
// so that the bilan reads them without loading the series' own code.

export const STORAGE_PREFIX = 'torvelle.series.';

// A series' state as kept, or null when the text is not one.
export function readState(text) {
  try {
    const kept = JSON.parse(text);
    if (
      kept &&
      typeof kept === 'object' &&
      /^\d{1,10}$/.test(kept.seed) &&
      (kept.version === 'A' || kept.version === 'B') &&
      typeof kept.done === 'string' &&
      /^[rcn]*$/.test(kept.done) &&
      typeof kept.firsts === 'string' &&
      /^[01]*$/.test(kept.firsts) &&
      kept.firsts.length === kept.done.length
    ) {
      return {
        seed: kept.seed,
        version: kept.version,
        done: kept.done,
        firsts: kept.firsts,
        corrected: kept.corrected === true,
        failed: kept.failed === true,
        saved: typeof kept.saved === 'string' ? kept.saved : '',
      };
    }
  } catch {
    // not a state
  }
  return null;
}

// Every series kept here that reads as one: {code (null for a link's),
// link (the link's parameters, or null), state}. Set-aside copies
// (….illisible.<time>) and unreadable values are left out.
export function keptSeries() {
  const found = [];
  try {
    for (let k = 0; k < localStorage.length; k++) {
      const key = localStorage.key(k);
      if (!key?.startsWith(STORAGE_PREFIX) || key.includes('.illisible.')) continue;
      const name = key.slice(STORAGE_PREFIX.length);
      const state = readState(localStorage.getItem(key));
      if (!state) continue;
      if (name.startsWith('code:')) found.push({ code: name.slice(5), link: null, state });
      else if (name.startsWith('link:')) found.push({ code: null, link: name.slice(5), state });
    }
  } catch {
    // No storage: nothing kept.
  }
  return found;
}
