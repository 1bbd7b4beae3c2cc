"""The class's bilan on the page: thirty pupils' files dropped, the table shown.

    bash scripts/web.sh --build && /usr/bin/python3 bench/classe_web_bench.py [build-web] [runs]

Headless Chromium, a fresh profile: «Bilan de la classe…» is opened (its code
and engine loaded), then 30 pupils' CSV files of 200 exercises each (6,000
exercises, with slips in every family and what was typed), made here in the
pupils' format, are dropped onto the view. Prints the time from the drop to
the table painted (the files read, merged and summed up by the engine, the
view laid out), and the same once sorted by a column; the aim is under 1 s.
"""
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "web"))

import browser  # noqa: E402

HEADER = ("Date;Élève;Classe;Niveau;Produit;Essais ligne 1;Essais ligne 2;Essais ligne 3;"
          "Produits oubliés ou en trop;Règle des signes;x × x;Multiplier ou additionner;"
          "Réduire : termes semblables;Identités remarquables;Écriture (notation);Issue;"
          "Durée (s);Début (UTC);Séance (UTC);Détail des erreurs")
OUTCOMES = ["réussi du premier coup", "réussi après des essais", "réussi avec la correction",
            "non terminé"]
# Failed validations as the pupils' files write them (row.try, hint kind,
# what was typed), with the family each counts in.
SLIPS = [("1.1 MissingProducts : 6x² | (-21x) | 15x", 0),
         ("1.1 Sign : (-6x²) | (-21x) | 15x | (-35)", 1),
         ("1.1 SquareAsX : 6x | (-21x) | 15x | (-35)", 2),
         ("1.1 NumbersAdded : 5x | (-21x) | 15x | (-35)", 3),
         ("2.1 RowOneXTerms : 6x² | (-21x) | (-35)", 4),
         ("1.1 Sign : (-6x²) | (-21x) | 15x | (-35)", 1),
         ("3.1 SpaceInExpression : 6x² -6x-35", 6)]
FILES, EXERCISES = 30, 200


def pupil_file(k, rng):
    """One pupil's CSV: 200 exercises over four sittings, in the pupils' format."""
    lines = [HEADER]
    start = 1798099200 + k * 7  # 2026-12-24, a sitting every few days
    for e in range(EXERCISES):
        sitting = start + (e // 50) * 86400
        begun = sitting + (e % 50) * 60
        slips = rng.sample(SLIPS, rng.randint(0, 2))
        families = [0] * 7
        for _, family in slips:
            families[family] += 1
        when = time.strftime("%d/%m/%Y %H:%M", time.gmtime(begun))
        iso = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(begun))
        sitting_iso = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(sitting))
        outcome = OUTCOMES[0] if not slips else rng.choice(OUTCOMES[1:])
        lines.append(";".join([
            when, f"Élève {k:02d}", "3e B" if k % 2 else "3e A", str(1 + e % 3),
            f"({2 + e % 7}x-{1 + e % 5})(3x+{1 + e % 9})", str(1 + len(slips)), "1", "1",
            *map(str, families), outcome, "42", iso, sitting_iso,
            " || ".join(text for text, _ in slips)]))
    return "\r\n".join(lines) + "\r\n"


# Drops the files (texts) onto the view and answers the milliseconds until
# the table is painted.
DROP = """
const [texts, done] = [arguments[0], arguments[arguments.length - 1]];
const transfer = new DataTransfer();
texts.forEach((text, k) => transfer.items.add(new File(['\\ufeff' + text], `eleve-${k}.csv`)));
const body = document.querySelector('#classeView .sheet-body');
const before = body.firstChild;
const start = performance.now();
document.getElementById('classeView').dispatchEvent(
  new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
const wait = () => {
  if (body.firstChild !== before && document.getElementById('classeTable'))
    requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
  else setTimeout(wait, 1);
};
wait();
"""

SORT = """
const done = arguments[arguments.length - 1];
const start = performance.now();
document.getElementById('classeTri3').click();
requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
"""


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rng = random.Random(35)
    texts = [pupil_file(k, rng) for k in range(FILES)]
    dropped, sorted_ = [], []
    with browser.served(site) as url, browser.chromium(1280, 800) as driver:
        driver.set_script_timeout(60)
        driver.get(url)
        deadline = time.time() + 30
        while driver.execute_script("return document.documentElement.dataset.ready") != "true":
            if time.time() > deadline:
                raise SystemExit("the page did not load")
            time.sleep(0.02)
        for _ in range(runs):
            driver.execute_script("document.getElementById('bilan').click()")
            while not driver.execute_script("return !!document.getElementById('classe')"):
                time.sleep(0.02)
            driver.execute_script("document.getElementById('classe').click()")
            while not driver.execute_script(
                    "const v = document.getElementById('classeView'); return !!v && !v.hidden"):
                time.sleep(0.02)
            dropped.append(driver.execute_async_script(DROP, texts))
            pupils = driver.execute_script(
                "return document.querySelectorAll('#classeTable tbody tr').length")
            if pupils != FILES:
                raise SystemExit(f"{pupils} pupils in the table, not {FILES}")
            refused = driver.execute_script(
                "const r = document.getElementById('classeRefus');"
                "return r.hidden ? '' : r.innerText")
            if refused:
                raise SystemExit(f"files refused: {refused}")
            sorted_.append(driver.execute_async_script(SORT))
            driver.execute_script("document.getElementById('classeClose').click();"
                                  "document.getElementById('bilanClose').click()")

    def spread(values):
        return (f"median {statistics.median(values):6.1f} ms   "
                f"min {min(values):6.1f}   max {max(values):6.1f}   ({len(values)} runs)")

    total = sum(len(t.encode()) for t in texts)
    print(f"{FILES} files of {EXERCISES} exercises ({total} B in all)")
    print(f"dropped to the table painted   {spread(dropped)}   (aim: under 1000 ms)")
    print(f"sorted by a column, painted    {spread(sorted_)}")


if __name__ == "__main__":
    main()
