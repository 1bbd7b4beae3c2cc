"""Browser tests of «Bilan de la classe…», the class's bilan on the page.

    /usr/bin/python3 tests/web/classe_test.py build-web [test-name ...]

Three fresh Chromium profiles play as three pupils, each with other slips,
and download their CSVs from their bilans. A fourth profile, the teacher's,
opens «Bilan de la classe…» and gives it the three files, one of them twice
under another name and a file that is not a CSV: one row per pupil with the
figures each pupil's own bilan showed, the bad file named in one line;
sorting by a column's header, with the mouse and the keyboard; the dates and
levels chosen; the groups' «Fiche…» set for their family; the class's CSV
read back; the print on A4 landscape read back with poppler-utils; nothing
kept once the view closes; its code fetched only when it opens, and from the
service worker with no server. A phone's width, the single file opened from
disk with no network, and the pupil's choice of what the CSV holds are
checked too. Any error in the browser's console fails the test that caused it.
"""
import base64
import csv
import glob
import io
import os
import re
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
from page_test import (Failure, check, console_errors, equal, pdf_info, pdf_pages,  # noqa: E402
                       play_exercise)
from record_test import FAMILIES, RecordPage, flipped_square  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from single_file_test import offline  # noqa: E402

PRIVACY = ("Les fichiers restent sur cet ordinateur : rien n'est envoyé, et rien n'est gardé "
           "quand ce bilan est fermé (sauf le CSV, si vous le téléchargez).")
# The table's columns after «Élève» and «Classe», as the pupil's bilan counts them.
COUNTS = ["sittings", "started", "solved", "firstTry", "afterTries", "withCorrection",
          "unfinished"]


class ClassPage(RecordPage):
    """The page with the class view's moves."""

    def open_class(self):
        if not self.shown("bilanView"):
            self.open_bilan()
        self.click("classe")
        self.wait_for(lambda: self.shown("classeView"), "the class's bilan")
        equal(self.focused(), "classeTitle", "focus on the class view's title")
        check(not self.shown("bilanView"), "the pupil's bilan hidden under the class's")

    def close_class(self):
        self.click("classeClose")
        self.wait_for(lambda: self.shown("bilanView"), "the pupil's bilan again")
        equal(self.focused(), "classe", "focus back on «Bilan de la classe…»")

    def give(self, paths):
        """Chooses the files in the input; waits for the view drawn again."""
        self.js("window.drawnBefore = document.querySelector('#classeView .sheet-body')"
                ".firstChild")
        self.el("classeFichiers").send_keys("\n".join(paths))
        self.wait_for(lambda: self.js(
            "return document.querySelector('#classeView .sheet-body').firstChild !== "
            "window.drawnBefore"), "the files read")

    def table(self):
        """The table as shown: the header, the pupils' rows, the total row, each
        a list of texts, and the pupils' cells' shading classes."""
        return self.js("""
            const table = document.getElementById('classeTable');
            if (!table) return null;
            const texts = (row) => [...row.children].map((c) => c.textContent);
            return {
              head: texts(table.tHead.rows[0]),
              rows: [...table.tBodies[0].rows].map(texts),
              total: texts(table.tFoot.rows[0]),
              shades: [...table.tBodies[0].rows].map(
                (row) => [...row.children].map((c) => c.className)),
            };""")

    def shown_text(self, id_):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return e && !e.hidden ? e.innerText : null", id_)


def downloaded(folder, pattern="*.csv"):
    paths = glob.glob(os.path.join(folder, pattern))
    return paths[0] if len(paths) == 1 else None


def read_csv(path):
    data = open(path, "rb").read()
    check(data.startswith(b"\xef\xbb\xbf"), f"{os.path.basename(path)} starts with a BOM")
    return list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))


def download_into(page, folder, button):
    for name in glob.glob(os.path.join(folder, "*")):
        os.remove(name)
    page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                {"behavior": "allow", "downloadPath": folder})
    page.click(button)
    page.wait_for(lambda: downloaded(folder), "the CSV file")
    path = downloaded(folder)
    page.wait_for(lambda: os.path.getsize(path) > 0 and not path.endswith(".crdownload"),
                  "the CSV's content")
    time.sleep(0.2)
    return path


# ------------------------------------------------------------- the pupils

def lea(page):
    """Two exercises: a slip of signs then solved, then one at the first try."""
    first = page.new_exercise(2)
    page.fill(1, flipped_square(first))
    page.validate(1)
    page.solve(first)
    page.solve(page.new_exercise(1))


def noe(page):
    """A whole exercise with slips of other kinds, then one left untouched."""
    play_exercise(page, 1)
    page.new_exercise(2)


def zoe(page):
    """An identity failed and corrected, left unfinished; two slips of signs, solved."""
    third = page.new_exercise(3)
    page.fill(1, ["?", "?", "?", "?"])
    page.validate(1)
    page.click("correction")
    page.messages()
    second = page.new_exercise(2)
    for _ in range(2):
        page.fill(1, flipped_square(second))
        page.validate(1)
    page.solve(second)
    del third


PUPILS = [("Léa D. — 3e B", "Léa D.", "3e B", 41, lea),
          ("Noé — 3e B", "Noé", "3e B", 42, noe),
          ("Zoé — 3e A", "Zoé", "3e A", 43, zoe)]


def summary_numbers(text):
    """«Exercices commencés : 3 · réussis : 2 · …» as its six numbers."""
    return [int(n) for n in re.findall(r": (\d+)", text)]


def make_pupils(url, folder):
    """Each pupil in a fresh profile: plays, downloads the CSV. Returns, per
    pupil, the file and the figures the pupil's own bilan shows."""
    pupils = []
    for typed, name, class_, seed, play in PUPILS:
        with browser.chromium(1280, 800) as driver:
            page = ClassPage(driver, url)
            page.load(seed=seed)
            page.el("eleve").send_keys(typed, Keys.ENTER)
            play(page)
            bilan = page.open_bilan()
            equal(bilan["pupil"], typed, f"{name}'s bilan")
            counts = summary_numbers(bilan["summary"])
            pupil_folder = os.path.join(folder, name)
            os.makedirs(pupil_folder)
            path = download_into(page, pupil_folder, "bilanCsv")
            errors = console_errors(driver)
            check(not errors, f"{name}'s browser console: {errors}")
        # started, solved, firstTry, afterTries, withCorrection, unfinished
        figures = dict(zip(COUNTS[1:], counts), sittings=1)
        figures["families"] = [count for _, count, _ in bilan["families"]]
        pupils.append(dict(name=name, class_=class_, path=path, figures=figures))
    return pupils


def expected_row(pupil):
    figures = pupil["figures"]
    return ([pupil["name"], pupil["class_"]] + [str(figures[k]) for k in COUNTS]
            + [str(n) for n in figures["families"]])


# ---------------------------------------------------------------- the tests

def test_class_view(page, pupils, folder):
    """The three files, one twice, and one that is not a CSV: three rows, the
    pupils' own figures, the bad file named, the slips in their families."""
    page.load(seed=50)
    keys_before = page.stored_keys()
    page.open_class()
    check(page.el("classe").get_attribute("id") == "classe", "«Bilan de la classe…»")
    equal(page.text("classePrivacy"), PRIVACY, "nothing leaves the computer")
    equal(page.el("classeFichiers").get_attribute("multiple"), "true", "several files at once")
    check(".csv" in page.el("classeFichiers").get_attribute("accept"), "CSV files offered")
    twice = os.path.join(folder, "copie de Léa.csv")
    shutil.copy(pupils[0]["path"], twice)
    bad = os.path.join(folder, "notes.csv")
    with open(bad, "w", encoding="utf-8") as f:
        f.write("Ceci n'est pas un fichier de Torvelle.\n1;2;3\n")
    page.give([p["path"] for p in pupils] + [twice, bad])
    table = page.table()
    check(table is not None, "the table shown")
    equal(table["head"][:2], ["Élève", "Classe"], "the first columns")
    equal(table["head"][-7:], FAMILIES, "one column per family of slips")
    # The engine's order: class, then name.
    expected = sorted((expected_row(p) for p in pupils), key=lambda r: (r[1], r[0]))
    equal(table["rows"], expected, "one row per pupil, with their own bilan's figures")
    sums = [str(sum(int(row[k]) for row in expected)) for k in range(2, len(expected[0]))]
    equal(table["total"][0], "Classe", "the total row")
    equal(table["total"][2:], sums, "the class's total")
    refused = page.shown_text("classeRefus")
    check(refused and "notes.csv" in refused, f"the bad file named: {refused!r}")
    equal(len(refused.strip().splitlines()), 1, "one line for the one bad file")
    check("copie de Léa" not in refused, "the same file twice is not refused")
    # Léa and Zoé slipped on signs, Noé did not.
    signs = FAMILIES.index("Règle des signes") + 2 + len(COUNTS)
    by_name = {row[0]: row for row in table["rows"]}
    check(int(by_name["Léa D."][signs]) >= 1 and int(by_name["Zoé"][signs]) >= 2,
          "Léa's and Zoé's slips of signs")
    equal(by_name["Noé"][signs], "0", "no slip of signs for Noé")
    # Shading: only the classes the view knows, and at least one cell away from the mean.
    shades = {c for row in table["shades"] for c in row[2:]}
    check(shades <= {"", "far-below", "below", "above", "far-above"}, f"shades {shades}")
    check(shades - {""}, "some cells shaded")
    rows = page.shown_text("classeLignes")
    check(rows and "Ligne 1" in rows and "%" in rows, f"the rows' first-try shares: {rows!r}")
    slips = page.shown_text("classeErreurs")
    check(slips and "Règle des signes" in slips and "2 élèves" in slips,
          f"the slip of signs made by two pupils: {slips!r}")
    groups = page.shown_text("classeGroupes")
    check(groups and "Règle des signes" in groups and "Léa D." in groups and "Zoé" in groups,
          f"the group of signs: {groups!r}")
    # Nothing of the class kept in the browser.
    equal(page.stored_keys(), keys_before, "the storage as before")
    # Échap closes it as «Fermer» does.
    page.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    page.wait_for(lambda: page.shown("bilanView"), "the pupil's bilan again")
    equal(page.focused(), "classe", "focus back on «Bilan de la classe…»")
    page.open_class()
    check(page.table() is None and page.shown("classeVide"), "the class forgotten once closed")
    equal(page.value("classeFichiers"), "", "the files' choice forgotten")
    page.close_class()
    page.close_bilan()


def test_sorting(page, pupils, folder):
    """A column's header sorts by it, again the other way; by keyboard too."""
    page.load(seed=51)
    page.open_class()
    page.give([p["path"] for p in pupils])
    started = 2 + COUNTS.index("started")
    page.click("classeTri0")
    equal([r[0] for r in page.table()["rows"]], ["Léa D.", "Noé", "Zoé"], "by name")
    equal(page.js("return document.getElementById('classeTri0').parentElement"
                  ".getAttribute('aria-sort')"), "ascending", "aria-sort")
    page.click("classeTri0")
    equal([r[0] for r in page.table()["rows"]], ["Zoé", "Noé", "Léa D."], "by name, reversed")
    equal(page.focused(), "classeTri0", "the focus stays on the header")
    page.el(f"classeTri{started}").send_keys(Keys.ENTER)
    values = [int(r[started]) for r in page.table()["rows"]]
    equal(values, sorted(values, reverse=True), "by exercises started, most first")
    equal(page.focused(), f"classeTri{started}", "the focus on the header pressed")
    page.driver.switch_to.active_element.send_keys(Keys.SPACE)
    values = [int(r[started]) for r in page.table()["rows"]]
    equal(values, sorted(values), "by exercises started, fewest first")
    equal(page.table()["total"][0], "Classe", "the total row stays last")
    page.close_class()
    page.close_bilan()


def test_choices_and_groups(page, pupils, folder):
    """Levels and dates choose the exercises; a group's «Fiche…» is set for it."""
    page.load(seed=52)
    page.open_class()
    page.give([p["path"] for p in pupils])
    everything = page.table()
    page.click("classeJour")
    equal(page.table()["rows"], everything["rows"], "today: every exercise, all played now")
    page.click("classeSemaine")
    equal(page.table()["rows"], everything["rows"], "this week: the same")
    for level in (1, 3):
        page.click(f"classeNiveau{level}")
    # Level 2 alone: Léa's and Zoé's sign slips stay, Noé's level-1 slips go.
    table = page.table()
    started = 2 + COUNTS.index("started")
    by_name = {row[0]: row for row in table["rows"]}
    equal(by_name["Léa D."][started], "1", "Léa's level-2 exercise alone")
    equal(by_name["Zoé"][started], "1", "Zoé's level-2 exercise alone")
    check("Noé" not in by_name or by_name["Noé"][started] == "1", "Noé's level-2 exercise")
    page.click("classeNiveau1")
    page.click("classeNiveau3")
    equal(page.table()["rows"], everything["rows"], "every level again")
    # The group of signs: «Fiche…» opens the form at level 2.
    groups = page.js("return [...document.querySelectorAll('#classeGroupes li')]"
                     ".map((li) => [li.querySelector('strong').textContent,"
                     " li.querySelector('button').id])")
    signs = [button for family, button in groups if family == "Règle des signes"]
    check(signs, f"a group of signs: {groups}")
    page.click(signs[0])
    page.wait_for(lambda: page.js("return document.getElementById('ficheDialog').open"),
                  "the sheet's form")
    levels = page.js("return [1, 2, 3].map((n) => document.getElementById('ficheLevel' + n)"
                     ".checked)")
    equal(levels, [False, True, False], "level 2 for the slips of signs")
    check(page.text("ficheCode"), "a séance code for the group")
    page.click("ficheCancel")
    equal(page.focused(), signs[0], "the focus back on the group's «Fiche…»")
    # A pupil who slipped on (a+b)² alone: level 3 with that identity alone.
    header, first = read_csv(pupils[1]["path"])[:2]
    cells = list(first)
    cells[1:5] = ["Yanis", "3e C", "3", "(x+3)²"]
    cells[5:15] = ["2", "1", "1", "0", "0", "0", "0", "0", "2", "0"]
    cells[15] = "réussi après des essais"
    cells[header.index("Détail des erreurs")] = (
        "1.1 DoubleProductMissing : x² | 9 || 1.2 DoubleProductMissing : x² | 3x | 9")
    yanis = os.path.join(folder, "yanis.csv")
    with open(yanis, "w", encoding="utf-8-sig", newline="") as f:
        csv.writer(f, delimiter=";", lineterminator="\r\n").writerows([header, cells])
    page.give([yanis])
    equal(page.shown_text("classeRefus"), None, "Yanis's file read")
    groups = page.js("return [...document.querySelectorAll('#classeGroupes li')]"
                     ".map((li) => [li.querySelector('strong').textContent,"
                     " li.querySelector('button').id])")
    identities = [button for family, button in groups if family == "Identités remarquables"]
    check(identities, f"a group of identities: {groups}")
    page.click(identities[0])
    page.wait_for(lambda: page.js("return document.getElementById('ficheDialog').open"),
                  "the sheet's form")
    equal(page.js("return [1, 2, 3].map((n) => document.getElementById('ficheLevel' + n)"
                  ".checked)"), [False, False, True], "level 3 for the identities")
    equal(page.js("return ['sum', 'difference', 'conjugates'].map((f) => "
                  "document.getElementById('ficheForm-' + f).checked)"), [True, False, False],
          "the identity slipped on, alone")
    page.click("ficheCancel")
    page.close_class()
    page.close_bilan()


def test_class_csv(page, pupils, folder):
    """«Télécharger (CSV)»: the whole class in one file, the pupils' own format."""
    page.load(seed=53)
    page.open_class()
    page.give([p["path"] for p in pupils])
    path = download_into(page, os.path.join(folder, "classe"), "classeCsv")
    check(re.fullmatch(r"torvelle-classe-\d{4}-\d{2}-\d{2}\.csv", os.path.basename(path)),
          f"the file's name {os.path.basename(path)}")
    records = read_csv(path)
    own = [read_csv(p["path"]) for p in pupils]
    equal(records[0], own[0][0], "the pupils' header")
    equal(sorted(map(tuple, records[1:])), sorted(tuple(r) for rows in own for r in rows[1:]),
          "every pupil's exercise, once")
    # Read back, the class's file gives the same table.
    table = page.table()
    page.close_class()
    page.open_class()
    page.give([path])
    equal(page.table()["rows"], table["rows"], "the class's CSV read back")
    # The pupils' files added later: each exercise still counted once.
    page.give([p["path"] for p in pupils[:2]])
    equal(page.table()["rows"], table["rows"], "the class's CSV and two pupils' files")
    page.close_class()
    page.close_bilan()


def test_print(page, pupils, folder):
    """Printed: the class's sheet alone, on A4 landscape."""
    page.load(seed=54)
    page.open_class()
    page.give([p["path"] for p in pupils])
    printed = page.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
    pdf = os.path.join(folder, "classe.pdf")
    with open(pdf, "wb") as out:
        out.write(base64.b64decode(printed["data"]))
    info = pdf_info(pdf)
    size = info["Page size"].strip()
    check(size.endswith("(A4)"), f"page size {size}")
    width, height = (float(n) for n in re.findall(r"[\d.]+", size)[:2])
    check(width > height, f"landscape: {size}")
    equal(info["Title"].strip(), "Bilan de la classe — Torvelle", "the PDF's title")
    flat = re.sub(r"\s", "", "\n".join(pdf_pages(pdf)))
    for wanted in ["Bilan de la classe", "Léa D.", "Noé", "Zoé", "3e A", "3e B",
                   "Règle des signes", "Groupes de travail", PRIVACY]:
        check(re.sub(r"\s", "", wanted) in flat, f"{wanted!r} not printed")
    for unwanted in ["Imprimer", "Télécharger", "Fermer", "déposez", "Consigne niveau 1",
                     "Effacer l'historique"]:
        check(re.sub(r"\s", "", unwanted) not in flat, f"{unwanted!r} printed")
    page.close_class()
    page.close_bilan()


def test_dropped_files(page, pupils, folder):
    """Files dropped onto the view are read as chosen ones are."""
    page.load(seed=55)
    page.open_class()
    texts = [open(p["path"], "rb").read().decode("utf-8") for p in pupils]
    # What Léa and Zoé typed on their slips of signs, as markup: shown as typed.
    typed = "<img src=x onerror=window.hit=1>"
    found = 0
    for k in (0, 2):
        texts[k], count = re.subn(r"Sign : [^|;\r\n]*", lambda _: f"Sign : {typed} ", texts[k])
        found += count
    check(found == 3, f"Léa's and Zoé's slips of signs in their files: {found}")
    page.js("""
        const transfer = new DataTransfer();
        arguments[0].forEach((text, k) =>
          transfer.items.add(new File([text], 'eleve' + k + '.csv', {type: 'text/csv'})));
        transfer.items.add(new File(['<img src=x onerror="window.hit = 1">'], '<b>x</b>.png'));
        const view = document.getElementById('classeView');
        view.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true,
                                                      cancelable: true}));
        view.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                  cancelable: true}));""", texts)
    page.wait_for(lambda: page.table() is not None, "the dropped files read")
    equal(len(page.table()["rows"]), 3, "three pupils from the dropped files")
    refused = page.shown_text("classeRefus")
    check(refused and "<b>x</b>.png" in refused, f"the dropped picture named as text: {refused!r}")
    check(not page.js("return window.hit || document.querySelector('#classeRefus b')"),
          "a file's name is never markup")
    slips = page.shown_text("classeErreurs")
    check(typed in slips, f"the example as typed: {slips!r}")
    check(not page.js("return document.querySelector('#classeView img')"),
          "what a pupil typed is never markup")
    page.close_class()
    page.close_bilan()


def test_pupil_csv_choice(page, pupils, folder):
    """The pupil's «Télécharger (CSV)» holds what its chooser says."""
    page.load(seed=56)
    page.el("eleve").send_keys("Alice", Keys.ENTER)
    alice = page.new_exercise(1)
    page.solve(alice)
    page.click("changerEleve")
    page.el("eleve").send_keys("Bob", Keys.ENTER)
    bob = page.new_exercise(2)
    page.solve(bob)
    page.open_bilan()
    equal(page.value("bilanCsvScope"), "tout", "all sittings, as before")
    where = os.path.join(folder, "choice")
    records = read_csv(download_into(page, where, "bilanCsv"))
    equal([(r[1], r[4]) for r in records[1:]], [("Alice", alice.product), ("Bob", bob.product)],
          "all sittings")
    page.js("const s = document.getElementById('bilanCsvScope'); s.value = 'seance';"
            "s.dispatchEvent(new Event('change'))")
    records = read_csv(download_into(page, where, "bilanCsv"))
    equal([(r[1], r[4]) for r in records[1:]], [("Bob", bob.product)], "this sitting alone")
    # After the tools of old in the keyboard's order.
    page.el("bilanClose").send_keys(Keys.TAB)
    equal(page.focused(), "bilanCsvScope", "Tab from «Fermer»")
    page.el("bilanCsvScope").send_keys(Keys.TAB)
    equal(page.focused(), "classe", "then «Bilan de la classe…»")
    page.close_bilan()


def test_loaded_when_opened(page, pupils, folder):
    """The class's code and engine are fetched only when the view opens."""
    page.load(seed=57)
    names = lambda: page.js("return performance.getEntriesByType('resource')"  # noqa: E731
                            ".map((e) => e.name.split('/').pop())")
    page.open_bilan()
    check(not {"classe.js", "classe.css", "classe-engine.js", "classe-engine.wasm"}
          & set(names()), f"the class's files before it opens: {names()}")
    page.open_class()
    check({"classe.js", "classe.css", "classe-engine.js", "classe-engine.wasm"} <= set(names()),
          f"the class's files once opened: {names()}")
    page.close_class()
    page.close_bilan()


def test_on_a_phone(page, pupils, folder):
    """360 pixels wide: the table scrolls in its box, the page does not."""
    page.load(seed=58)
    page.open_class()
    page.give([p["path"] for p in pupils])
    scroll, width = page.js("return [document.documentElement.scrollWidth, "
                            "document.documentElement.clientWidth]")
    check(scroll <= width, f"the page scrolls sideways: {scroll} > {width}")
    inner, box = page.js("const b = document.getElementById('classeTableBox');"
                         "return [b.scrollWidth, b.clientWidth]")
    check(inner > box, f"the table scrolls in its box ({inner} in {box})")
    size = page.js("return parseFloat(getComputedStyle(document.getElementById('classeTable'))"
                   ".fontSize)")
    check(size >= 12, f"the table readable: {size} px")
    for id_ in ("classePrint", "classeCsv", "classeClose", "classeTri0"):
        check(page.el(id_).rect["height"] >= 44, f"{id_} 44 pixels high")
    page.close_class()
    page.close_bilan()


def test_single_file(site, pupils, folder):
    """torvelle.html from disk with no network: the same table."""
    with browser.chromium(1280, 800) as driver:
        offline(driver)
        page = ClassPage(driver, "file://" + os.path.join(site, "torvelle.html"))
        driver.get(page.url)
        page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                      "the single file to load")
        page.open_class()
        page.give([p["path"] for p in pupils])
        expected = sorted((expected_row(p) for p in pupils), key=lambda r: (r[1], r[0]))
        equal(page.table()["rows"], expected, "the single file's table")
        errors = console_errors(driver)
        check(not errors, f"browser console: {errors}")


def test_offline(site, pupils, folder):
    """Once the service worker holds the site, the class's bilan opens with no server."""
    with browser.chromium(1280, 800) as driver:
        with browser.served(site) as url:
            page = ClassPage(driver, url)
            page.load(seed=59)
            page.wait_for(lambda: page.js("return !!navigator.serviceWorker.controller"),
                          "the service worker", timeout=20)
        page.load(seed=59)
        page.open_class()
        page.give([p["path"] for p in pupils])
        equal(len(page.table()["rows"]), 3, "the table, offline")
        errors = console_errors(driver)
        check(not errors, f"browser console: {errors}")


# ---------------------------------------------------------------- the runner

WIDE = [test_class_view, test_sorting, test_choices_and_groups, test_class_csv, test_print,
        test_dropped_files, test_pupil_csv_choice, test_loaded_when_opened]
PHONE = [test_on_a_phone]
ALONE = [test_single_file, test_offline]


def run_one(test, run, results):
    name = test.__name__
    try:
        run()
        results[name] = True
        print(f"PASS {name}", flush=True)
    except Exception as error:  # noqa: BLE001 - report and go on
        results[name] = False
        print(f"FAIL {name}: {error}", flush=True)
        if not isinstance(error, Failure):
            traceback.print_exc()


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    wanted = set(sys.argv[2:])
    results = {}
    chosen = lambda tests: [t for t in tests if not wanted or t.__name__ in wanted]  # noqa: E731
    with tempfile.TemporaryDirectory(prefix="torvelle-classe-") as folder, \
            browser.served(site) as url:
        try:
            pupils = make_pupils(url, folder)
        except Exception as error:  # noqa: BLE001 - nothing to test without the files
            print(f"FAIL the pupils' files: {error}", flush=True)
            traceback.print_exc()
            return 1
        for tests, window in ((chosen(WIDE), dict(width=1280, height=800)),
                              (chosen(PHONE), dict(width=360, height=740, mobile=True))):
            if not tests:
                continue
            with browser.chromium(**window) as driver:
                page = ClassPage(driver, url)
                for test in tests:
                    def run(test=test):
                        page.clear_storage()
                        test(page, pupils, folder)
                        errors = console_errors(driver)
                        if errors:
                            raise Failure("browser console: " + " | ".join(errors))
                    run_one(test, run, results)
                    console_errors(driver)
        for test in chosen(ALONE):
            run_one(test, lambda test=test: test(site, pupils, folder), results)
    passed = sum(results.values())
    print(f"{passed} passed, {len(results) - passed} failed")
    return 1 if len(results) > passed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
