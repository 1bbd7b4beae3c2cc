"""Browser tests of torvelle.html, the whole page in one file, opened from disk.

    /usr/bin/python3 tests/web/single_file_test.py build-web [test-name ...]

Headless Chromium opens build-web/torvelle.html at a file:// address with the
network switched off, as a pupil's double click would, and plays it: whole
exercises at the three levels with a hint and the correction, the reminder,
the vocabulary, a sheet from «Fiche…»; its policy must refuse an injected
script; its draws must be the served page's for the same seed. The pupils'
«Règles d'écriture» is read back from its PDF with poppler-utils. The single
file's build script is also checked to refuse a site whose modules it could
not carry. Any error in the browser's console fails the test that caused it.
"""
import base64
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
from page_test import (  # noqa: E402
    BRAVO, DEFINITIONS, LEVEL_WRONG, REMINDER, REMINDER_LEVEL_3, ROOT, ROW1_PASSED, ROW2_PASSED, ROW3_WRONG,
    Failure, Page, check, check_sheet, equal, open_sheet, pdf_info, pdf_pages, play_exercise,
    read_sheet, sheet_products)

SINGLE = "torvelle.html"
RULES = "regles-ecriture.pdf"
MAX_BYTES = 250 * 1024


def sheet_query(level, count, seed, answers=True):
    return f"?fiche&level={level}&count={count}&seed={seed}&answers={1 if answers else 0}"


def offline(driver):
    """Nothing can leave the browser: every request fails as without a network."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def requests_made(page):
    return page.js("return performance.getEntriesByType('resource').map(e => e.name)")


def play_with_the_correction(page, level):
    """Rows 1 and 2 right, row 3 with spaces: its hint; then «Correction»; then right."""
    answers = page.new_exercise(level)
    page.fill(1, answers.expansion)
    equal(page.validate(1), [ROW1_PASSED], f"level {level}: row 1")
    page.fill(5, answers.reduction)
    equal(page.validate(2), [ROW2_PASSED], f"level {level}: row 2")
    page.fill(8, [answers.final.replace("x", "x ")])
    equal(page.validate(3), [ROW3_WRONG], f"level {level}: row 3 with spaces")
    check(page.shown("indice"), f"level {level}: the hint shows")
    equal(page.text("hintText"), "La valeur est juste : écrivez l'expression sans espace.",
          f"level {level}: hint")
    check(page.el("correction").is_enabled(), f"level {level}: Correction enabled")
    page.click("correction")
    shown = page.messages()[0]
    equal(shown.split("\n")[0], answers.product, f"level {level}: the correction's first line")
    check(answers.final in shown, f"level {level}: {answers.final} not in the correction {shown!r}")
    page.fill(8, [answers.final])
    equal(page.validate(3), [BRAVO], f"level {level}: row 3 right")
    return answers


# ---------------------------------------------------------------- the tests

def test_size(page, site):
    """One file, within its budget; what it weighs, raw and gzip-compressed."""
    with open(os.path.join(site, SINGLE), "rb") as f:
        data = f.read()
    packed = len(gzip.compress(data, 9))
    print(f"     {SINGLE}: {len(data)} bytes raw, {packed} with gzip -9", flush=True)
    check(len(data) <= MAX_BYTES, f"{SINGLE} is {len(data)} bytes, more than {MAX_BYTES}")


def test_plays_every_level_offline(page, site):
    """From disk with no network: three levels, hints, the correction, the score."""
    offline(page.driver)
    page.load(seed=11)
    equal(page.driver.title, "Torvelle", "the title")
    play_exercise(page, 1)
    play_exercise(page, 2)
    play_with_the_correction(page, 1)
    play_with_the_correction(page, 2)
    squares = play_with_the_correction(page, 3)
    page.click("Button3")
    equal(page.messages(close_with_enter=True), [REMINDER_LEVEL_3], "the reminder at level 3")
    equal(page.text("score"),
          "Réussis : 5 sur 5 · du premier coup : 0 · avec la correction : 3", "the score")
    check(squares.product, "a level-3 product")
    equal(requests_made(page), [], "requests from the single file")
    # No worker: the single file names none and registers none.
    equal(page.js("return document.documentElement.dataset.serviceWorker ?? null"), None,
          "a service worker named")
    equal(page.js("return navigator.serviceWorker?.controller ?? null"), None,
          "a service worker in control")


def test_reminder_and_vocabulary(page, site):
    page.load(seed=1)
    page.click("Button3")
    equal(page.messages(close_with_enter=True), [REMINDER], "the reminder")
    for item in ("def1", "def7"):
        page.click("Button4")
        page.click(item)
        equal(page.value("voca"), DEFINITIONS[item][1], f"the definition of {item}")
    page.click("Button5")
    check(not page.shown("Panel1"), "«OK» closes the definition")


def test_sheet_from_the_form(page, site):
    """«Fiche…» opens the sheet from the same file, in a new tab; «Torvelle» goes back."""
    offline(page.driver)
    page.load(seed=2)
    main = page.driver.current_window_handle
    page.click("fiche")
    # Level 3 alone among the levels' boxes.
    page.js("const boxes = [1, 2, 3].map((n) => document.getElementById(`ficheLevel${n}`));"
            "if (!boxes[2].checked) boxes[2].click();"
            "for (const box of boxes.slice(0, 2)) if (box.checked) box.click();")
    field = page.el("ficheCount")
    field.clear()
    field.send_keys("9")
    page.click("ficheCreate")
    page.wait_for(lambda: len(page.driver.window_handles) == 2, "the sheet's tab")
    page.driver.switch_to.window([h for h in page.driver.window_handles if h != main][0])
    try:
        offline(page.driver)
        page.wait_for(lambda: page.js(
            "return document.documentElement.dataset.ready === 'true'"), "the sheet")
        address = page.driver.current_url
        check(address.startswith(page.url + "?fiche&level=3&") and "&count=9&seed=" in address,
              f"the sheet's address {address}")
        check_sheet(read_sheet(page), 3, 9, True)
        check(not page.shown("Button1"), "the drill's controls are not on the sheet")
        equal(requests_made(page), [], "requests from the sheet")
        # The same address again: the same sheet.
        products = sheet_products(read_sheet(page))
        page.driver.get(address)
        page.wait_for(lambda: page.js(
            "return document.documentElement.dataset.ready === 'true'"), "the sheet again")
        equal(sheet_products(read_sheet(page)), products, "the same address, the same sheet")
        page.click("back")
        page.wait_for(lambda: page.js(
            "return document.documentElement.dataset.ready === 'true'"), "the drill")
        equal(page.driver.title, "Torvelle", "«Torvelle» goes back to the drill")
        check(page.shown("Button1") and not page.shown("print"), "the drill, not the sheet")
    finally:
        page.driver.close()
        page.driver.switch_to.window(main)
    # A wrong address: the sheet's own French message.
    open_sheet(page, "?fiche&level=4&count=12&seed=4&answers=1")
    equal(read_sheet(page)["messages"], [LEVEL_WRONG.format("4")],
          "a bad sheet address")


def test_same_draws_as_the_served_page(page, site):
    """The same seed gives the same products, in the drill and on a sheet."""
    def draws(url):
        own = Page(page.driver, url)
        products = {}
        for seed in (7, 4242):
            own.load(seed=seed)
            products[seed] = [own.new_exercise(level).product
                              for level in (1, 2, 3, 2, 3, 1) for _ in range(2)]
        return products

    def sheet(url, query):
        own = Page(page.driver, url)
        open_sheet(own, query)
        return sheet_products(read_sheet(own))

    with browser.served(site) as url:
        served = draws(url)
        served_sheet = sheet(url, "fiche.html?level=2&count=40&seed=31337&answers=1")
    equal(draws(page.url), served, "the drill's products")
    equal(sheet(page.url, sheet_query(2, 40, 31337)), served_sheet, "the sheet's products")
    equal(sheet(page.url, sheet_query(2, 4, 12)),
          ["(-4x+4)(-3x-8)", "(-5x-4)(3x-6)", "(-3x+10)(-3x-5)", "(-10x+6)(3x+10)"],
          "the products of seed 12")


def test_policy_refuses_injected_code(page, site):
    """Only the file's own script and styles run: an injected script is refused."""
    page.load(seed=3)
    policy = page.js("return document.querySelector("
                     "'meta[http-equiv=\"Content-Security-Policy\"]').content")
    directives = dict((d.strip().split(" ", 1) + [""])[:2] for d in policy.split(";"))
    equal(directives.get("default-src"), "'none'", "default-src")
    for name in ("script-src", "style-src"):
        sources = directives.get(name, "").split()
        check(sources and all(s.startswith("'sha256-") or s == "'wasm-unsafe-eval'"
                              for s in sources), f"{name}: {sources}")
    check("'unsafe-inline'" not in policy and "'unsafe-eval'" not in policy, policy)
    # The file's small loader, and the modules it unpacks.
    equal(directives.get("script-src").count("'sha256-"), 2, "two scripts allowed")
    page.js("""
        window.refused = [];
        document.addEventListener('securitypolicyviolation',
          (e) => window.refused.push(e.violatedDirective));
        const script = document.createElement('script');
        script.textContent = 'window.injected = true;';
        document.head.append(script);
        const handler = document.createElement('div');
        handler.setAttribute('onclick', 'window.injected = true;');
        document.body.append(handler);
        handler.click();""")
    page.wait_for(lambda: page.js("return window.refused.length") >= 2, "the refusals")
    equal(page.js("return window.injected ?? null"), None, "the injected code ran")
    check(all(d.startswith("script-src") for d in page.js("return window.refused")),
          f"refused by {page.js('return window.refused')}")
    # The refusals are the only errors in the console; the page plays on.
    errors = [e["message"] for e in page.driver.get_log("browser") if e["level"] == "SEVERE"]
    check(errors and all("Content Security Policy" in e for e in errors),
          f"console: {errors}")
    answers = page.new_exercise(2)
    page.fill(1, answers.expansion)
    equal(page.validate(1), [ROW1_PASSED], "row 1 after the refusals")


def test_rules_of_writing(page, site):
    """The pupils' page: one A4 page with the text's words; the page and the file link it."""
    pdf = os.path.join(site, RULES)
    info = pdf_info(pdf)
    check(info["Page size"].strip().endswith("(A4)"), f"page size {info['Page size']}")
    equal(info["Pages"].strip(), "1", "pages")
    equal(info["Title"].strip(), "Règles d'écriture — Torvelle", "the PDF's title")
    printed = " ".join(" ".join(pdf_pages(pdf)).split())
    with open(os.path.join(ROOT, "data", "regles-ecriture.txt"), encoding="utf-8") as f:
        for line in f:
            text = " ".join(line.lstrip("#->").replace("`", "").split())
            check(text in printed, f"not in the PDF: {text!r}")
    for typed in ("3x²-17x+10", "(-15x)", "x^2", "9x²-4"):
        check(typed in printed, f"{typed} not in the PDF")
    # The single file carries the same PDF and downloads it.
    page.load()
    link = page.js("const a = document.getElementById('regles');"
                   "return [a.textContent, a.getAttribute('href'), a.getAttribute('download')];")
    equal(link[0], "Règles d'écriture", "the link's text")
    equal(link[2], RULES, "the file's link downloads the PDF")
    check(link[1].startswith("data:application/pdf;base64,"), f"the file's link {link[1][:40]}")
    with open(pdf, "rb") as f:
        expected = f.read()
    equal(base64.b64decode(link[1].split(",", 1)[1]), expected, "the file's PDF")
    # A click saves it, as a browser's download.
    with tempfile.TemporaryDirectory(prefix="torvelle-download-") as folder:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        page.click("regles")
        saved = os.path.join(folder, RULES)
        page.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) == len(expected),
                      "the downloaded rules")
        with open(saved, "rb") as f:
            equal(f.read(), expected, "the downloaded PDF")
    # The served page links the PDF beside it, for a tab of its own.
    with browser.served(site) as url:
        served = Page(page.driver, url)
        served.load()
        equal([served.el("regles").get_attribute(a) for a in ("href", "target")],
              [url + RULES, "_blank"], "the served page's link")
        kind = served.js("return fetch(document.getElementById('regles').href).then("
                         "r => r.arrayBuffer().then(b => [r.status, r.headers.get('Content-Type'),"
                         " b.byteLength]))")
        equal(kind, [200, "application/pdf", os.path.getsize(pdf)], "the rules served")


def build_single(site, out):
    script = os.path.join(ROOT, "web", "single_file.py")
    boot = os.path.join(ROOT, "web", "single.js")
    with tempfile.TemporaryDirectory(prefix="torvelle-single-") as work:
        return subprocess.run([sys.executable, script, site, boot, out, work],
                              capture_output=True, text=True, timeout=120)


def test_build_refuses_what_it_cannot_carry(site):
    """A module reached only by a computed import(), or by no page: the build fails, naming it."""
    cases = [
        ("a computed import()",
         "const name = 'extra';\nimport(`./${name}.js`);\n", "extra",
         "import"),
        ("a module no page reaches", "", "extra", "extra.js"),
        ("a page named in a module",
         "import('./extra.js');\nwindow.open('fiche.html?level=1');\n", "extra",
         "fiche.html"),
        ("a page's missing file", None, None, "missing.png"),
    ]
    for name, code, module, said in cases:
        with tempfile.TemporaryDirectory(prefix="torvelle-site-") as folder:
            copy = os.path.join(folder, "site")
            shutil.copytree(site, copy)
            os.remove(os.path.join(copy, SINGLE))
            if module:
                with open(os.path.join(copy, f"{module}.js"), "w") as f:
                    f.write("export const extra = 1;\n")
                with open(os.path.join(copy, "main.js"), "a") as f:
                    f.write(code)
            else:
                with open(os.path.join(copy, "index.html"), encoding="utf-8") as f:
                    text = f.read()
                with open(os.path.join(copy, "index.html"), "w", encoding="utf-8") as f:
                    f.write(text.replace("</main>", '<img src="missing.png" alt=""></main>'))
            out = os.path.join(folder, SINGLE)
            run = build_single(copy, out)
            equal(run.returncode, 1, f"{name}: exit status ({run.stderr.strip()})")
            check(said in run.stderr, f"{name}: the message {run.stderr.strip()!r}")
            check(not os.path.exists(out), f"{name}: a file was written")
    # The site as built passes.
    with tempfile.TemporaryDirectory(prefix="torvelle-site-") as folder:
        run = build_single(site, os.path.join(folder, SINGLE))
        equal(run.returncode, 0, f"the built site: {run.stderr.strip()}")


# ---------------------------------------------------------------- the runner

def test_two_copies_add_up(page, site):
    """Two tabs of the file, as a double click too many opens them: one history, nothing lost."""
    from record_test import RecordPage
    page = RecordPage(page.driver, page.url)
    driver = page.driver
    page.load(seed=41)
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    second = driver.current_window_handle
    page.load(seed=42)
    page.solve(page.new_exercise(1))
    driver.switch_to.window(first)
    answers = page.new_exercise(2)
    page.solve(answers, rows=(1,))
    summary = ("Exercices commencés : 2 · réussis : 1 · du premier coup : 1 · après des essais : "
               "0 · avec la correction : 0 · non terminés : 1")
    for tab in (first, second):
        driver.switch_to.window(tab)
        equal(page.open_bilan()["summary"], summary, "both tabs' exercises in each bilan")
        page.close_bilan()
    driver.switch_to.window(first)
    page.load(seed=43)
    equal(page.open_bilan()["summary"], summary, "both after a reload")
    page.close_bilan()
    equal(page.value("Edit1"), answers.expansion[0], "the exercise on screen given back")


BROWSER = [test_size, test_plays_every_level_offline, test_reminder_and_vocabulary,
           test_sheet_from_the_form, test_same_draws_as_the_served_page,
           test_policy_refuses_injected_code, test_rules_of_writing, test_two_copies_add_up]
SCRIPT = [test_build_refuses_what_it_cannot_carry]
# Tests that read the console themselves.
OWN_CONSOLE = [test_policy_refuses_injected_code]


def console_errors(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    wanted = set(sys.argv[2:])
    results = {}
    url = "file://" + os.path.join(site, SINGLE)
    for test in [t for t in BROWSER + SCRIPT if not wanted or t.__name__ in wanted]:
        name = test.__name__
        try:
            if test in SCRIPT:
                test(site)
            else:
                # A browser of its own for each test, so that a switched-off
                # network or a refusal stays with the test that caused it.
                with browser.chromium(1280, 800) as driver:
                    test(Page(driver, url), site)
                    errors = [] if test in OWN_CONSOLE else console_errors(driver)
                    if errors:
                        raise Failure("browser console: " + " | ".join(errors))
            results[name] = True
            print(f"PASS {name}", flush=True)
        except Exception as error:  # noqa: BLE001 - report and go on
            results[name] = False
            print(f"FAIL {name}: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
    passed = sum(results.values())
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
