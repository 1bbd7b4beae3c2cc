"""The web page's weight and its load-to-interactive time.

    bash scripts/web.sh --build && /usr/bin/python3 bench/web_bench.py [build-web] [runs]

Bytes: every file a first visit fetches, then every file of the page (the
service worker caches them all, the larger icons included), raw and
gzip-compressed (level 9, as a
static host would send them), split into the engine (engine.js and
engine.wasm) and the page (the rest); the bilan's code (bilan.js, bilan.css),
which only «Bilan» loads, and the class's bilan (classe.js, classe.css and its
own engine, classe-engine.js and .wasm), which only «Bilan de la classe…»
loads, are counted apart and must not be in a first visit.

Time: headless Chromium, a fresh profile for each run, served from the local
loopback server. "Interactive" is the moment the engine is loaded and the
level buttons accept a click (the page's "torvelle-ready" mark), counted from
the start of navigation; a first visit fetches everything, a second one in the
same profile comes from the service worker.

The single file torvelle.html: its size, raw and gzip-compressed, and its
time to interactive when opened from disk (file://), a fresh profile each run.

Worksheet: a 40-exercise sheet with its key (fiche.html), in one browser, a
new seed each run: the time the page takes to draw it with the engine and lay
out its pages (the page's "fiche" measure), and from the start of navigation
until it is shown, the engine's loading included.
"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "web"))

import browser  # noqa: E402

ENGINE = ("engine.js", "engine.wasm")
SINGLE = "torvelle.html"
# Loaded only when «Bilan» is pressed (view.js with it), never by a first visit.
BILAN = ("bilan.js", "bilan.css", "view.js")
# Loaded only when «Bilan de la classe…» opens: its view and its own engine.
CLASSE = ("classe.js", "classe.css", "classe-engine.js", "classe-engine.wasm")


def wait_ready(driver):
    deadline = time.time() + 20
    while not driver.execute_script("return document.documentElement.dataset.ready === 'true'"):
        if time.time() > deadline:
            raise RuntimeError("the page did not become interactive")
        time.sleep(0.005)
    return driver.execute_script("""
        const nav = performance.getEntriesByType('navigation')[0];
        const ready = performance.getEntriesByName('torvelle-ready')[0];
        const paint = performance.getEntriesByName('first-contentful-paint')[0];
        return {ready: ready.startTime, dom: nav.domContentLoadedEventEnd,
                paint: paint ? paint.startTime : null,
                files: performance.getEntriesByType('resource').map(e => e.name)
                  .concat([location.href])};""")


def file_name(url, base):
    name = url[len(base):].split("?")[0]
    return name or "index.html"


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    first, second, paints = [], [], []
    fetched = set()
    with browser.served(site) as url:
        for _ in range(runs):
            with browser.chromium(1280, 800) as driver:
                driver.get(url)
                result = wait_ready(driver)
                first.append(result["ready"])
                if result["paint"] is not None:
                    paints.append(result["paint"])
                fetched |= {file_name(f, url) for f in result["files"]}
                driver.execute_script("return navigator.serviceWorker.ready")
                deadline = time.time() + 10
                while not driver.execute_script("return !!navigator.serviceWorker.controller"):
                    if time.time() > deadline:
                        raise RuntimeError("the service worker did not take over")
                    time.sleep(0.01)
                driver.get(url)
                second.append(wait_ready(driver)["ready"])
        sheet_drawn, sheet_shown = [], []
        with browser.chromium(1280, 800) as driver:
            for run in range(runs + 1):
                driver.get(url + f"fiche.html?level=2&count=40&seed={run}&answers=1")
                deadline = time.time() + 20
                while not driver.execute_script(
                        "return document.documentElement.dataset.ready === 'true'"):
                    if time.time() > deadline:
                        raise RuntimeError("the sheet did not show")
                    time.sleep(0.005)
                drawn, shown, pages = driver.execute_script("""
                    const m = performance.getEntriesByName('fiche')[0];
                    return [m.duration, m.startTime + m.duration,
                            document.querySelectorAll('.page').length];""")
                if pages != 8:
                    raise RuntimeError(f"the 40-exercise sheet has {pages} pages, not 8")
                if run > 0:  # the first one warms the browser's cache
                    sheet_drawn.append(drawn)
                    sheet_shown.append(shown)
    fetched.add("sw.js")
    # The single file, opened from disk.
    single_ready = []
    for _ in range(runs):
        with browser.chromium(1280, 800) as driver:
            driver.get("file://" + os.path.join(site, SINGLE))
            single_ready.append(wait_ready(driver)["ready"])
    if fetched & set(BILAN):
        raise RuntimeError(f"a first visit fetched the bilan's code: {sorted(fetched & set(BILAN))}")
    if fetched & set(CLASSE):
        raise RuntimeError("a first visit fetched the class's bilan: "
                           f"{sorted(fetched & set(CLASSE))}")

    rows = []
    for name in sorted(fetched):
        data = open(os.path.join(site, name), "rb").read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))

    def total(names):
        picked = [r for r in rows if r[0] in names]
        return sum(r[1] for r in picked), sum(r[2] for r in picked)

    engine = total(ENGINE)
    page = total({r[0] for r in rows} - set(ENGINE))
    everything = total({r[0] for r in rows})
    print(f"{'file':<24}{'raw B':>10}{'gzip B':>10}")
    for name, raw, packed in rows:
        print(f"{name:<24}{raw:>10}{packed:>10}")
    print(f"{'engine (js + wasm)':<24}{engine[0]:>10}{engine[1]:>10}")
    print(f"{'page (the rest)':<24}{page[0]:>10}{page[1]:>10}")
    print(f"{'total of a first visit':<24}{everything[0]:>10}{everything[1]:>10}")
    bilan = [(len(data), len(gzip.compress(data, 9)))
             for data in (open(os.path.join(site, name), "rb").read() for name in BILAN)]
    print(f"{'bilan (when opened)':<24}{sum(b[0] for b in bilan):>10}{sum(b[1] for b in bilan):>10}")
    classe = [(len(data), len(gzip.compress(data, 9)))
              for data in (open(os.path.join(site, name), "rb").read() for name in CLASSE)]
    print(f"{'class bilan (opened)':<24}{sum(c[0] for c in classe):>10}"
          f"{sum(c[1] for c in classe):>10}")
    cached = [n for n in sorted(os.listdir(site)) if not n.startswith(".") and n != SINGLE]
    cached_raw = sum(os.path.getsize(os.path.join(site, n)) for n in cached)
    cached_gzip = sum(len(gzip.compress(open(os.path.join(site, n), "rb").read(), 9))
                      for n in cached)
    print(f"{'every file of the page':<24}{cached_raw:>10}{cached_gzip:>10}"
          "   (what the service worker caches)")
    print()

    def spread(values):
        return (f"median {statistics.median(values):6.1f} ms   "
                f"min {min(values):6.1f}   max {max(values):6.1f}   ({len(values)} runs)")

    print(f"first contentful paint, first visit   {spread(paints)}")
    print(f"load to interactive, first visit      {spread(first)}")
    print(f"load to interactive, from the worker  {spread(second)}")
    print(f"load to interactive, the single file  {spread(single_ready)}")
    print(f"40-exercise sheet, drawn and laid out {spread(sheet_drawn)}")
    print(f"40-exercise sheet, from navigation    {spread(sheet_shown)}")
    single = open(os.path.join(site, SINGLE), "rb").read()
    single_gzip = len(gzip.compress(single, 9))
    print(f"\n{SINGLE}: {len(single)} B raw, {single_gzip} B with gzip, against the 250 kB "
          f"raw limit ({'within' if len(single) <= 250 * 1024 else 'OVER'})")
    budget = 150 * 1024
    print(f"\ncompressed: {everything[1]} B for a first visit, {cached_gzip} B for every file, "
          f"against the 150 kB aim ({'within' if cached_gzip <= budget else 'OVER'})")


if __name__ == "__main__":
    main()
