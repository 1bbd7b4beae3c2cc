"""Browser tests of the series a teacher chooses: fiche.html with levels in
order, identities, the largest number and two versions, and the «Fiche…»
form's choices, seed and session link.

    /usr/bin/python3 tests/web/series_test.py build-web [test-name ...]

The helpers and the runner are page_test.py's; the products are checked with
solver.py and, where a desktop program is built, against its PDF.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page_test  # noqa: E402
import solver  # noqa: E402
from page_test import (Failure, check, choose_levels, desktop_program, equal,  # noqa: E402
                       expected_key, forget_form, open_sheet, pdf_pages, read_sheet,
                       SHEET_TITLE)

NUMBERED = page_test.NUMBERED


def versions_of(sheet):
    """The sheet's pages split by version: a version starts with a header."""
    versions = []
    for p in sheet["pages"]:
        if p["headers"] and p["headers"][0] == SHEET_TITLE:
            versions.append([])
        versions[-1].append(p)
    return versions


def kinds(product):
    """The level a product can come from and, for an identity, its form."""
    if product.endswith("²"):
        inner = product[1:-2]
        return "difference" if "-" in inner[1:] else "sum"
    first, second = re.findall(r"\(([^()]*)\)", product)
    if first.replace("+", "-") == second.replace("+", "-") and first != second:
        return "conjugates"
    return "2" if "-" in product else "1"


def numbers_in(product):
    return [int(n) for n in re.findall(r"\d+", product.replace("²", ""))]


def levels_text(levels):
    """«Niveau 2», «Niveaux 1, 2 et 3»."""
    if len(levels) == 1:
        return f"Niveau {levels[0]}"
    return "Niveaux " + ", ".join(levels[:-1]) + " et " + levels[-1]


def check_series(sheet, levels, forms, largest, count, versions, answers):
    """Each version: its header, the levels in their shares, the forms, numbers within the
    largest, never the same expansion twice, its own key; B of A's kinds."""
    check(not sheet["problem"], f"a sheet shows: {sheet['messages']}")
    parts = versions_of(sheet)
    equal(len(parts), versions, "versions")
    named = levels_text(levels)
    shares = [count // len(levels) + (1 if k < count % len(levels) else 0)
              for k in range(len(levels))]
    expected_levels = [level for level, share in zip(levels, shares) for _ in range(share)]
    all_kinds = []
    for v, pages in enumerate(parts):
        letter = "AB"[v]
        header = named + (f" — version {letter}" if versions == 2 else "")
        equal(pages[0]["headers"][:2], [SHEET_TITLE, header], f"version {letter}'s header")
        products = [e["product"] for p in pages for e in p["exercises"]]
        equal(len(products), count, f"version {letter}'s exercises")
        for k, p in enumerate(pages):
            equal(p["footer"], f"Page {k + 1} / {len(pages)}", f"version {letter}'s page number")
        expansions = [solver.Answers(product).final for product in products]
        equal(len(set(expansions)), count, f"version {letter}: never the same expansion twice")
        found = [kinds(product) for product in products]
        for product, level, kind in zip(products, expected_levels, found):
            check(all(1 <= n <= largest for n in numbers_in(product)),
                  f"{product}: a number above {largest}")
            if level == "3":
                check(kind in forms, f"{product}: {kind} is not among {forms}")
            elif level == "1":
                equal(kind, "1", f"{product} at level 1")
            else:
                check(kind in ("1", "2") and solver.Answers(product).x != 0,
                      f"{product} at level 2 keeps its x-term")
        all_kinds.append(found)
        key = [b for p in pages for b in p["key"]]
        if not answers:
            equal(key, [], f"version {letter}: no key")
            continue
        equal([b["product"] for b in key], products, f"version {letter}'s key")
        for block in key:
            equal(block["lines"], expected_key(block["product"]), f"the key of {block['product']}")
        first_key = next(k for k, p in enumerate(pages) if p["key"])
        check(all(not p["exercises"] for p in pages[first_key:]),
              f"version {letter}: the key's pages hold no exercise")
        for p in pages[first_key:]:
            equal(p["headers"], [f"Corrigé — {SHEET_TITLE}, {named.lower()}" +
                                 (f", version {letter}" if versions == 2 else "")],
                  f"version {letter}'s key header")
    if versions == 2:
        products = [[e["product"] for p in pages for e in p["exercises"]] for pages in parts]
        check(products[0] != products[1], "B is not A")
        for a, b in zip(all_kinds[0], all_kinds[1]):
            # Levels 1 and 2 may both draw positive numbers only.
            check(a == b or {a, b} <= {"1", "2"}, f"B's kinds follow A's: {a} and {b}")


SERIES = [
    ("graded, two versions", "1,2,3", "sum,conjugates", 5, 10, 7, 2, True),
    ("identities in the teacher's order", "3,1", "difference", 10, 9, 12, 2, True),
    ("(a+b)², every one of max 2", "3", "sum", 2, 4, 0, 2, False),
    ("small numbers, one version", "2", "sum,difference,conjugates", 3, 40, 99, 1, True),
]


def series_address(level, forms, largest, count, seed, versions, answers):
    return (f"fiche.html?level={level}&forms={forms}&max={largest}&count={count}&seed={seed}"
            f"&versions={versions}&answers={1 if answers else 0}")


def test_series_sheets(page):
    """fiche.html draws the series the address asks for, the same each time."""
    for name, level, forms, largest, count, seed, versions, answers in SERIES:
        address = series_address(level, forms, largest, count, seed, versions, answers)
        open_sheet(page, address)
        sheet = read_sheet(page)
        try:
            check_series(sheet, level.split(","), forms.split(","), largest, count, versions,
                         answers)
        except Failure as failure:
            raise Failure(f"{name}: {failure}") from None
        title = f"{SHEET_TITLE} — {levels_text(level.split(',')).lower()}"
        equal(sheet["title"], title + (", versions A et B" if versions == 2 else ""),
              f"{name}: the title")
        open_sheet(page, address)
        equal(read_sheet(page), sheet, f"{name}: the same address twice")


def test_series_same_as_the_program(page):
    """Both versions' products, page by page, as the program's PDF has them."""
    program = desktop_program()
    with tempfile.TemporaryDirectory(prefix="torvelle-series-") as folder:
        for name, level, forms, largest, count, seed, versions, answers in SERIES:
            pdf = os.path.join(folder, "series.pdf")
            command = [program, "--worksheet", pdf, "--level", level, "--forms", forms,
                       "--max", str(largest), "--count", str(count), "--seed", str(seed),
                       "--versions", str(versions)] + ([] if answers else ["--no-answers"])
            environment = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            environment["QT_QPA_PLATFORM"] = "offscreen"
            run = subprocess.run(command, capture_output=True, text=True, env=environment,
                                 timeout=60)
            equal(run.returncode, 0, f"{name}: {run.stderr}")
            printed = pdf_pages(pdf)
            open_sheet(page, series_address(level, forms, largest, count, seed, versions,
                                            answers))
            sheet = read_sheet(page)
            equal(len(sheet["pages"]), len(printed), f"{name}: as many pages")
            for k, (text, shown) in enumerate(zip(printed, sheet["pages"])):
                if "Corrigé" in text:
                    # Two columns read across by pdftotext: the same blocks.
                    equal(sorted(b["number"] + " " + b["product"] for b in shown["key"]),
                          sorted(f"{n}) {p}" for n, p in NUMBERED.findall(text)),
                          f"{name}: key page {k + 1}")
                else:
                    equal([e["product"] for e in shown["exercises"]],
                          [p for _, p in NUMBERED.findall(text)], f"{name}: page {k + 1}")


LEVEL_LIST = "plusieurs niveaux se séparent par des virgules, chacun une fois : « 1,2,3 »."
FORMS_WRONG = ("Les identités (forms) se choisissent parmi sum ((a+b)²), difference ((a-b)²) et "
               "conjugates ((a+b)(a-b)), séparées par des virgules, chacune une fois, pas « {} ».")
SEED_WRONG = "La graine doit être un entier de 0 à 4294967295, pas « {} »."
BAD_SERIES = [
    ("a level twice", "level=1,1&count=4&seed=1&answers=1",
     [f"Le niveau doit être 1, 2 ou 3, pas « 1,1 » ; {LEVEL_LIST}"]),
    ("an unknown form", "level=3&forms=carre&count=4&seed=1&answers=1",
     [FORMS_WRONG.format("carre")]),
    ("max 11", "level=1&max=11&count=4&seed=1&answers=1",
     ["Le plus grand nombre (max) doit être un entier de 2 à 10, pas « 11 »."]),
    ("versions 3", "level=1&versions=3&count=4&seed=1&answers=1",
     ["Le nombre de versions (versions) doit être 1 ou 2 (une fiche A et une fiche B), pas "
      "« 3 »."]),
    ("more than the choices hold", "level=3&forms=sum&max=2&count=5&seed=1&answers=1",
     ["Avec ces niveaux, ces identités et ce plus grand nombre, une fiche a au plus 4 exercices "
      "tous différents : le nombre d'exercices doit être un entier de 1 à 4, pas « 5 »."]),
    ("a seed of 2^64 + 1 does not wrap", "level=1&count=4&seed=18446744073709551617&answers=1",
     [SEED_WRONG.format("18446744073709551617")]),
    ("a seed with a plus", "level=1&count=4&seed=%2B5&answers=1", [SEED_WRONG.format("+5")]),
    ("a seed with a space", "level=1&count=4&seed=%205&answers=1", [SEED_WRONG.format(" 5")]),
    ("a long seed is cut as the program cuts it", f"level=1&count=4&seed={'9' * 20000}&answers=1",
     [SEED_WRONG.format("9" * 40 + "…")]),
]


def test_series_addresses(page):
    """Numbers are read as numbers; each bad parameter gets its message and no sheet."""
    open_sheet(page, "fiche.html?level=1&count=4&seed=00000000000000000007&answers=1")
    seven = [e["product"] for p in read_sheet(page)["pages"] for e in p["exercises"]]
    open_sheet(page, "fiche.html?level=01&count=004&seed=0000000000000000000007&answers=01")
    sheet = read_sheet(page)
    check(not sheet["problem"], f"a seed of 22 characters: {sheet['messages']}")
    equal([e["product"] for p in sheet["pages"] for e in p["exercises"]], seven,
          "leading zeros read as the number")
    for name, query, messages in BAD_SERIES:
        open_sheet(page, "fiche.html?" + query)
        sheet = read_sheet(page)
        equal(sheet["messages"], messages, f"{name}: the messages")
        equal(sheet["pages"], [], f"{name}: no sheet")


def form_values(page):
    return page.js("""
        const $ = (id) => document.getElementById(id);
        return {levels: [1, 2, 3].map(n => $('ficheLevel' + n).checked),
                forms: ['sum', 'difference', 'conjugates'].map(f => $('ficheForm-' + f).checked),
                formsEnabled: !$('ficheForm-sum').disabled,
                max: $('ficheMax').value, count: $('ficheCount').value,
                versions: $('ficheVersions').checked, answers: $('ficheAnswers').checked,
                seed: $('ficheSeed').value};""")


def test_series_form(page):
    """The form's choices reach the sheet; the seed is shown and drawn anew; the choices are
    kept; «Copier le lien» gives the link of the séance's code."""
    page.load()
    forget_form(page)
    page.load()
    main = page.driver.current_window_handle
    page.click("fiche")
    values = form_values(page)
    check(values["seed"].isdigit() and int(values["seed"]) < 2 ** 32, f"seed {values['seed']}")
    equal([values["forms"], values["formsEnabled"], values["max"], values["versions"]],
          [[True, True, True], False, "10", False], "the defaults")
    page.click("ficheNewSeed")
    check(form_values(page)["seed"] != values["seed"], "«Nouveau tirage» draws another seed")

    choose_levels(page, [1, 3])
    check(form_values(page)["formsEnabled"], "the identities with level 3")
    page.click("ficheForm-difference")
    # The last level or identity cannot be unchecked.
    page.click("ficheForm-sum")
    page.click("ficheForm-conjugates")
    equal(form_values(page)["forms"], [False, False, True], "one identity stays")
    page.click("ficheForm-sum")
    for id_, text in (("ficheMax", "4"), ("ficheCount", "9"), ("ficheSeed", "4242")):
        field = page.el(id_)
        field.clear()
        field.send_keys(text)
    page.click("ficheVersions")

    origin = page.url.rstrip("/")
    page.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page.click("ficheLink")
    # The séance's code: the choices, the seed, the pupils choosing A or B.
    code = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        import('./engine.js').then((m) => m.default()).then((engine) => done(engine.seriesCode(
          {level: '1,3', forms: 'sum,conjugates', max: '4', count: '9', seed: '4242',
           versions: '2'},
          '?', false)));""")
    equal(page.text("ficheCode"), code, "the séance's code")
    session = page.url + "index.html?code=" + code
    page.wait_for(lambda: page.text("ficheStatus"), "the link's message")
    equal(page.text("ficheStatus"), f"Lien copié : {session}", "the link's message")
    equal(page.js("return navigator.clipboard.readText()"), session, "the session's link")
    check(page.js("return document.getElementById('ficheDialog').open"), "the form stays open")

    page.click("ficheCreate")
    page.wait_for(lambda: len(page.driver.window_handles) == 2, "the sheet's tab")
    page.driver.switch_to.window([h for h in page.driver.window_handles if h != main][0])
    try:
        page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                      "the sheet")
        address = page.driver.current_url[len(page.url):]
        equal(address, "fiche.html?level=1,3&forms=sum,conjugates&max=4&count=9&seed=4242"
                       "&versions=2&answers=1", "the sheet's address")
        check_series(read_sheet(page), ["1", "3"], ["sum", "conjugates"], 4, 9, 2, True)
    finally:
        page.driver.close()
        page.driver.switch_to.window(main)

    # The choices come back after a reload; the seed is a new one.
    page.load()
    page.click("fiche")
    kept = form_values(page)
    equal([kept["levels"], kept["forms"], kept["max"], kept["count"], kept["versions"],
           kept["answers"]],
          [[True, False, True], [True, False, True], "4", "9", True, True], "the kept choices")
    check(kept["seed"] != "4242", "a new seed at each opening")

    # A bad seed and more exercises than the choices hold: the engine's messages.
    for id_, text in (("ficheSeed", "12a"), ("ficheMax", "2"), ("ficheCount", "40")):
        field = page.el(id_)
        field.clear()
        field.send_keys(text)
    page.click("ficheCreate")
    message = page.text("ficheError")
    check("une fiche a au plus" in message and "La graine doit être un entier" in message,
          f"the messages: {message}")
    equal(page.focused(), "ficheCount", "the focus on the first field at fault")
    equal(len(page.driver.window_handles), 1, "no sheet")
    page.click("ficheCancel")

    # Storage that refuses: the form still makes its sheet, quietly.
    page.js("Storage.prototype.setItem = () => { throw new DOMException('full'); };")
    page.click("fiche")
    choose_levels(page, [2])
    page.click("ficheCreate")
    page.wait_for(lambda: len(page.driver.window_handles) == 2, "the sheet's tab")
    page.driver.switch_to.window([h for h in page.driver.window_handles if h != main][0])
    page.driver.close()
    page.driver.switch_to.window(main)
    forget_form(page)


WIDE = [test_series_sheets, test_series_same_as_the_program, test_series_addresses,
        test_series_form]


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    wanted = set(sys.argv[2:])
    solver.self_check()
    results = {}
    tests = [t for t in WIDE if not wanted or t.__name__ in wanted]
    try:
        with page_test.browser.served(site) as url, \
                page_test.browser.chromium(width=1280, height=800) as driver:
            page_test.run_tests(page_test.Page(driver, url), tests, site, results)
    except Exception as error:  # noqa: BLE001 - the browser or the server failed
        print(f"FAIL the browser or the server: {error}", flush=True)
        for test in tests:
            results.setdefault(test.__name__, False)
    skipped = page_test.skipped
    passed = sum(results.values())
    failed = len(results) - passed - len(skipped)
    print(f"{passed} passed, {failed} failed" + (f", {len(skipped)} skipped" if skipped else ""))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
