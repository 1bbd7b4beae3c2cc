"""Browser tests of the learner's record on the page and of its bilan.

    /usr/bin/python3 tests/web/record_test.py build-web [test-name ...]

A real headless Chromium plays sittings as a pupil would (with slips, the
correction, exercises left unfinished), reloads the page and checks that the
score line and the bilan come back as they were; downloads the CSV and reads
it back; prints the bilan to PDF and reads it with poppler-utils; and plays
with the browser's storage disabled, full, or holding a text that cannot be
read; plays three tabs in turn, a tab killed, a tab whose storage is full
beside one that keeps, a clear in one tab while another plays, two pupils
one after the other on one computer, a reload and a reopening in the middle
of an exercise, and hostile names. Each test starts from an empty storage. Any error in the browser's
console fails the test that caused it.
"""
import datetime
import glob
import os
import re
import sys
import tempfile
import time
import traceback
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import solver  # noqa: E402
from page_test import (DESIGN, SURFACE_WIDTH, Failure, Page, check, console_errors,  # noqa: E402
                       equal, pdf_info, pdf_pages, print_to_pdf)
from selenium.webdriver.common.keys import Keys  # noqa: E402

KEY = "torvelle.history"
PART_PREFIX = "torvelle.history.part."
ASIDE_PREFIX = "torvelle.history.illisible."
FAMILIES = ["Produits oubliés ou en trop", "Règle des signes", "x × x",
            "Multiplier ou additionner", "Réduire : termes semblables",
            "Identités remarquables", "Écriture (notation)"]
NOT_KEPT = ("Cette séance n'est pas gardée : ce navigateur ne permet pas d'enregistrer sur cet "
            "appareil (stockage désactivé, plein ou navigation privée). Téléchargez le CSV pour "
            "la garder.")
SET_ASIDE = ("L'historique trouvé sur cet appareil était illisible : il est gardé à part, sans "
             "être effacé, et un nouvel historique a commencé.")
PRIVACY = ("Rien ne quitte cet appareil : l'historique reste dans ce navigateur, et le CSV "
           "n'est enregistré que si vous le téléchargez.")
BILAN_PLACE = (496, 72, 103, 25)

# Storage as a browser that refuses it: reading window.localStorage throws, as
# it does with site data blocked. Storage that is full: every write throws.
STORAGE_DISABLED = """
Object.defineProperty(window, 'localStorage', {configurable: true, get() {
  throw new DOMException("Access is denied for this document.", 'SecurityError'); }});"""
STORAGE_FULL = """
Storage.prototype.setItem = function () {
  throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };"""
# The clock an hour and a half ahead, as when the pupil comes back later.
LATER = "Date.now = ((now) => () => now() + 90 * 60 * 1000)(Date.now);"


class RecordPage(Page):
    """The page with the bilan's moves, and its storage at hand."""

    def load(self, seed=None):
        """Loads the page as a reload does: the storage stays as it is."""
        self.driver.get(self.url + ("" if seed is None else f"?seed={seed}"))
        self.wait_for(lambda: self.js("return document.documentElement.dataset.ready === 'true'"),
                      "the engine to load")

    def clear_storage(self):
        """Leaves the page first: its last writes may reach the storage later."""
        self.driver.get("about:blank")
        origin = self.url.rstrip("/")
        self.driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
            "origin": origin, "storageTypes": "local_storage"})

    def storage(self):
        """The origin's local storage as the browser holds it, read from outside
        the page (whose own localStorage may be made to throw)."""
        entries = self.driver.execute_cdp_cmd("DOMStorage.getDOMStorageItems", {
            "storageId": {"securityOrigin": self.url.rstrip("/"), "isLocalStorage": True}})
        return dict(entries["entries"])

    def stored(self, key=KEY):
        return self.storage().get(key)

    def stored_keys(self):
        return sorted(self.storage())

    def parts(self):
        """The tabs' parts of the history, by key."""
        return {k: v for k, v in self.storage().items() if k.startswith(PART_PREFIX)}

    def store(self, key, text):
        """Writes into the storage from the sheet's page, which keeps no record."""
        self.driver.get(self.url + "fiche.html")
        self.driver.execute_cdp_cmd("DOMStorage.setDOMStorageItem", {
            "storageId": {"securityOrigin": self.url.rstrip("/"), "isLocalStorage": True},
            "key": key, "value": text})

    def before_load(self, script):
        """Runs `script` in every document loaded from now on; returns its id."""
        return self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": script})["identifier"]

    def forget(self, identifier):
        self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": identifier})

    def score(self):
        return self.text("score") if self.shown("score") else None

    def open_bilan(self):
        self.click("bilan")
        self.wait_for(lambda: self.shown("bilanView"), "the bilan")
        equal(self.focused(), "bilanTitle", "focus on the bilan's title")
        check(not self.shown("fm"), "the drill hidden under the bilan")
        return self.bilan()

    def close_bilan(self, with_escape=False):
        if with_escape:
            self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        else:
            self.click("bilanClose")
        self.wait_for(lambda: self.shown("fm"), "the drill again")
        check(not self.shown("bilanView"), "the bilan closed")
        equal(self.focused(), "bilan", "focus back on «Bilan»")

    def bilan(self):
        """What the bilan shows, part by part."""
        return self.js("""
            const text = (id) => { const e = document.getElementById(id);
                                   return e ? e.textContent : null; };
            const bars = [...document.querySelectorAll('#bilanFamilies text.label')].map(
              (label, k) => [label.textContent,
                             Number(document.querySelectorAll('#bilanFamilies text.count')[k]
                                    .textContent),
                             document.querySelectorAll('#bilanFamilies text.count')[k]
                               .getAttribute('x')]);
            return {
              pupil: document.getElementById('bilanPupil').value,
              date: text('bilanDate'), storage: text('bilanStorage'),
              summary: text('bilanSummary'), rows: text('bilanRows'),
              levels: [...document.querySelectorAll('#bilanLevels tr')].map(
                (r) => [...r.children].map((c) => c.textContent)),
              families: bars, where: text('bilanFamiliesText'),
              exercises: [...document.querySelectorAll('#bilanExercises li')].map(
                (li) => li.textContent),
              sittings: [...document.querySelectorAll('#bilanSittings text.value')].map(
                (t) => t.textContent),
              history: text('bilanHistory'), privacy: text('bilanPrivacy'),
              all: document.querySelector('#bilanView .sheet').innerText};""")

    def solve(self, answers, rows=(1, 2, 3)):
        """Validates the given rows right, each at the first try."""
        for row in rows:
            if row == 1:
                self.fill(1, answers.expansion)
            elif row == 2:
                self.fill(5, answers.reduction)
            else:
                self.fill(8, [answers.final])
            self.validate(row)


def flipped_square(answers):
    """Row 1 with the x² product's sign changed: a slip of the sign rule."""
    terms = list(answers.expansion)
    k = next(k for k, (_, degree) in enumerate(answers.products) if degree == 2)
    value, degree = answers.products[k]
    terms[k] = solver.row_term(-value, degree)
    return terms


def play_sitting(page):
    """Three exercises: solved after a slip of signs, solved at the first try,
    and failed, corrected and left unfinished. Returns their products."""
    first = page.new_exercise(2)
    page.fill(1, flipped_square(first))
    page.validate(1)
    check("signes" in page.text("hintText"), f"a sign slip's hint: {page.text('hintText')!r}")
    page.solve(first)
    second = page.new_exercise(1)
    page.solve(second)
    third = page.new_exercise(3)
    page.fill(1, ["?", "?", "?", "?"])
    page.validate(1)
    page.click("correction")
    page.messages()
    return [first.product, second.product, third.product]


def check_sitting_bilan(bilan, products, context):
    equal(bilan["summary"], "Exercices commencés : 3 · réussis : 2 · du premier coup : 1 · "
          "après des essais : 1 · avec la correction : 0 · non terminés : 1", f"{context}: summary")
    equal(bilan["levels"], [
        ["Niveau", "commencés", "réussis", "du premier coup", "après des essais",
         "avec la correction", "non terminés"],
        ["Niveau 1", "1", "1", "1", "0", "0", "0"],
        ["Niveau 2", "1", "1", "0", "1", "0", "0"],
        ["Niveau 3", "1", "0", "0", "0", "0", "1"]], f"{context}: levels")
    equal(bilan["rows"], "Lignes validées du premier coup : ligne 1 : 1 sur 3 (33 %) · "
          "ligne 2 : 2 sur 2 (100 %) · ligne 3 : 2 sur 2 (100 %)", f"{context}: rows")
    equal([name for name, _, _ in bilan["families"]], FAMILIES, f"{context}: the families")
    counts = {name: count for name, count, _ in bilan["families"]}
    equal(counts["Règle des signes"], 1, f"{context}: slips of signs")
    equal(sum(counts.values()), 2, f"{context}: slips in all")
    check("Règle des signes : exercice 1" in bilan["where"], f"{context}: {bilan['where']!r}")
    equal(len(bilan["exercises"]), 3, f"{context}: exercises listed")
    for line, product, level, outcome in zip(
            bilan["exercises"], products, (2, 1, 3),
            ("réussi après des essais", "réussi du premier coup", "non terminé")):
        check(line.startswith(f"{product} · niveau {level} · "), f"{context}: {line!r}")
        check(outcome in line, f"{context}: {line!r} should say «{outcome}»")
    check("erreurs : Règle des signes" in bilan["exercises"][0], f"{context}: exercise 1's slips")
    check("erreurs" not in bilan["exercises"][1], f"{context}: exercise 2 had no slip")
    equal(bilan["sittings"], ["33 %"], f"{context}: this sitting's first-try share")
    equal(bilan["history"], "Historique sur cet appareil : 1 séance, 3 exercices.",
          f"{context}: the history")
    equal(bilan["privacy"], PRIVACY, f"{context}: nothing leaves the device")
    equal(bilan["storage"], None, f"{context}: kept, so no warning")


# ---------------------------------------------------------------- the tests

def test_sitting_reload_and_bilan(page):
    """A sitting with slips, a reload, the same score line and the same bilan."""
    page.load(seed=11)
    check(not page.shown("score"), "no score line before the first exercise")
    products = play_sitting(page)
    score = page.score()
    equal(score, "Réussis : 2 sur 3 · du premier coup : 1 · avec la correction : 0",
          "the score line")
    before = page.open_bilan()
    check_sitting_bilan(before, products, "before the reload")
    check(before["date"].startswith("Séance du "), f"the date: {before['date']!r}")
    page.close_bilan(with_escape=True)
    page.load(seed=11)
    equal(page.score(), score, "the score line after a reload")
    after = page.open_bilan()
    check_sitting_bilan(after, products, "after the reload")
    equal(after["all"], before["all"], "the same bilan after the reload")
    page.close_bilan()
    # The sitting goes on: a new exercise counts after the others.
    page.solve(page.new_exercise(1))
    equal(page.score(), "Réussis : 3 sur 4 · du premier coup : 2 · avec la correction : 0",
          "the score line goes on")


def test_name_and_a_later_sitting(page):
    """The pupil's name is kept; after a long pause a new sitting starts with it."""
    page.load(seed=12)
    page.solve(page.new_exercise(1))
    page.open_bilan()
    name = page.el("bilanPupil")
    name.send_keys("Léa Dupont-Martin")
    name.send_keys(Keys.TAB)
    page.close_bilan()
    page.load(seed=12)
    equal(page.open_bilan()["pupil"], "Léa Dupont-Martin", "the name after a reload")
    later = page.before_load(LATER)
    try:
        page.load(seed=13)
        check(not page.shown("score"), "a new sitting's score line starts empty")
        answers = page.new_exercise(2)
        page.fill(1, ["", "", "", ""])
        page.validate(1)
        page.solve(answers)
        equal(page.score(), "Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0",
              "the new sitting's score line")
        bilan = page.open_bilan()
        equal(bilan["pupil"], "Léa Dupont-Martin", "the name in a new sitting")
        equal(bilan["sittings"], ["100 %", "0 %"], "the last sittings' first-try shares")
        equal(bilan["history"], "Historique sur cet appareil : 2 séances, 2 exercices.",
              "the history")
        page.close_bilan()
    finally:
        page.forget(later)


def test_csv_download(page):
    """«Télécharger (CSV)» gives the engine's CSV, in the browser's local time."""
    with tempfile.TemporaryDirectory(prefix="torvelle-csv-") as folder:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        for zone in ("Europe/Paris", "Pacific/Auckland"):
            page.clear_storage()
            page.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": zone})
            try:
                for name in glob.glob(os.path.join(folder, "*")):
                    os.remove(name)
                page.load(seed=14)
                start = datetime.datetime.now(zoneinfo.ZoneInfo(zone))
                products = play_sitting(page)
                end = datetime.datetime.now(zoneinfo.ZoneInfo(zone))
                page.open_bilan()
                page.el("bilanPupil").send_keys("Zoé; \"la\" grande", Keys.TAB)
                page.click("bilanCsv")
                page.wait_for(lambda: glob.glob(os.path.join(folder, "*.csv")), "the CSV file")
                path = glob.glob(os.path.join(folder, "*.csv"))[0]
                page.wait_for(lambda: os.path.getsize(path) > 0, "the CSV's content")
                data = open(path, "rb").read()
                check(data.startswith(b"\xef\xbb\xbf"), f"{zone}: the CSV starts with a BOM")
                # Named for the pupil, on the local day.
                day = datetime.datetime.now(zoneinfo.ZoneInfo(zone)).strftime("%Y-%m-%d")
                check(os.path.basename(path) in (f"torvelle-Zoé-la-grande-{day}.csv",
                                                 f"torvelle-Zoé-la-grande-{start:%Y-%m-%d}.csv"),
                      f"{zone}: the file's name {os.path.basename(path)}")
                text = data[3:].decode("utf-8")
                check(text.endswith("\r\n"), f"{zone}: lines end with CRLF")
                lines = text[:-2].split("\r\n")
                equal(len(lines), 1 + len(products), f"{zone}: a header and a line per exercise")
                check(";" in lines[0] and "Niveau" in lines[0], f"{zone}: header {lines[0]!r}")
                times = {start.strftime("%d/%m/%Y %H:%M"), end.strftime("%d/%m/%Y %H:%M")}
                for line, product in zip(lines[1:], products):
                    check(product in line, f"{zone}: {product} in {line!r}")
                    check('"Zoé; ""la"" grande"' in line, f"{zone}: the quoted name in {line!r}")
                    check(any(t in line for t in times),
                          f"{zone}: the local time {sorted(times)} in {line!r}")
                page.close_bilan()
            finally:
                page.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": ""})


def test_print_bilan(page):
    """The bilan prints alone on A4: its figures, families and exercises."""
    page.load(seed=15)
    products = play_sitting(page)
    page.open_bilan()
    page.el("bilanPupil").send_keys("Inès", Keys.TAB)
    with tempfile.TemporaryDirectory(prefix="torvelle-bilan-") as folder:
        pdf = os.path.join(folder, "bilan.pdf")
        print_to_pdf(page, pdf)
        info = pdf_info(pdf)
        check(info["Page size"].strip().endswith("(A4)"), f"page size {info['Page size']}")
        equal(info["Title"].strip(), "Bilan — Torvelle", "the PDF's title")
        text = "\n".join(pdf_pages(pdf))
    # Compared without spaces: pdftotext drops those of the chart's texts.
    flat = re.sub(r"\s", "", text)
    for wanted in ["Bilan — Torvelle", "Inès", "Séance du", "Exercices commencés : 3",
                   "Erreurs par famille", PRIVACY, *FAMILIES, *products]:
        check(re.sub(r"\s", "", wanted) in flat, f"{wanted!r} not printed")
    for unwanted in ["Consigne niveau 1", "Imprimer", "Télécharger", "Fermer"]:
        check(re.sub(r"\s", "", unwanted) not in flat, f"{unwanted!r} printed with the bilan")
    page.close_bilan()


def test_clear_history(page):
    """«Effacer l'historique» asks first; «Annuler» keeps all, «Effacer» clears."""
    page.load(seed=16)
    play_sitting(page)
    # The last exercise solved, so that none is left on screen to keep.
    page.solve(solver.Answers(page.text("Label1")[len("Développer et réduire "):]))
    page.open_bilan()
    page.click("bilanClear")
    page.wait_for(lambda: page.js("return document.getElementById('bilanConfirm').open"),
                  "the confirmation")
    equal(page.focused(), "bilanConfirmNo", "focus on «Annuler»")
    equal(page.text("bilanConfirmText"), "Effacer tout l'historique de cet appareil ? Les "
          "séances effacées ne pourront pas être retrouvées.", "the confirmation's question")
    page.click("bilanConfirmNo")
    equal(page.focused(), "bilanClear", "focus back after «Annuler»")
    equal(len(page.bilan()["exercises"]), 3, "nothing cleared after «Annuler»")
    # Escape cancels too.
    page.click("bilanClear")
    page.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    page.wait_for(lambda: not page.js("return document.getElementById('bilanConfirm').open"),
                  "the confirmation to close")
    check(page.shown("bilanView"), "the bilan stays after Escape in the confirmation")
    equal(len(page.bilan()["exercises"]), 3, "nothing cleared after Escape")
    page.click("bilanClear")
    page.click("bilanConfirmYes")
    page.wait_for(lambda: not page.bilan()["exercises"], "the bilan cleared")
    bilan = page.bilan()
    equal(bilan["exercises"], [], "no exercise after clearing")
    equal(bilan["summary"], "Aucun exercice dans cette séance.", "the summary after clearing")
    equal(bilan["history"], "Historique sur cet appareil : 1 séance, 0 exercice.",
          "the history after clearing")
    page.close_bilan()
    check(not page.shown("score"), "the score line starts again")
    page.load(seed=16)
    check(not page.shown("score"), "nothing comes back after a reload")
    equal(page.open_bilan()["exercises"], [], "nothing in the bilan after a reload")
    page.close_bilan()


def test_clear_keeps_the_exercise_on_screen(page):
    """An exercise in progress is still recorded after the history is cleared."""
    page.load(seed=17)
    page.solve(page.new_exercise(1))
    answers = page.new_exercise(2)
    page.solve(answers, rows=(1,))
    page.open_bilan()
    page.click("bilanClear")
    page.click("bilanConfirmYes")
    page.wait_for(lambda: len(page.bilan()["exercises"]) < 2, "the bilan cleared")
    equal(len(page.bilan()["exercises"]), 1, "the exercise on screen kept")
    page.close_bilan()
    page.solve(answers, rows=(2, 3))
    equal(page.score(), "Réussis : 1 sur 1 · du premier coup : 1 · avec la correction : 0",
          "the score line counts the exercise on screen")


def test_storage_disabled(page):
    """Storage refused: the drill goes on, the bilan says the sitting is not kept."""
    script = page.before_load(STORAGE_DISABLED)
    try:
        page.load(seed=18)
        equal(page.stored_keys(), [], "nothing written at the start")
        products = play_sitting(page)
        equal(page.score(), "Réussis : 2 sur 3 · du premier coup : 1 · avec la correction : 0",
              "the score line without storage")
        bilan = page.open_bilan()
        equal(bilan["storage"], NOT_KEPT, "the bilan says so")
        equal(len(bilan["exercises"]), len(products), "the bilan of this sitting all the same")
        page.el("bilanPupil").send_keys("Tom", Keys.TAB)
        page.close_bilan()
        page.load(seed=18)
        check(not page.shown("score"), "nothing came back")
    finally:
        page.forget(script)
    equal(page.stored_keys(), [], "nothing written")


def test_storage_full(page):
    """Storage that refuses writes: the drill goes on, what was kept stays as it was."""
    page.load(seed=19)
    page.solve(page.new_exercise(1))
    kept = page.parts()
    check(kept, "the exercise kept")
    script = page.before_load(STORAGE_FULL)
    try:
        page.load(seed=19)
        equal(page.score(), "Réussis : 1 sur 1 · du premier coup : 1 · avec la correction : 0",
              "the score line read back")
        page.solve(page.new_exercise(2))
        equal(page.score(), "Réussis : 2 sur 2 · du premier coup : 2 · avec la correction : 0",
              "the score line goes on")
        bilan = page.open_bilan()
        equal(bilan["storage"], NOT_KEPT, "the bilan says so")
        page.close_bilan()
        equal(page.parts(), kept, "the stored history as it was")
    finally:
        page.forget(script)


BAD_TEXTS = [
    ("not a history", "n'importe quoi {"),
    ("empty", ""),
    ("a newer version", "torvelle-history 999\n"),
]


def test_unreadable_history(page):
    """Bad data is kept under another key, never overwritten; a new history starts."""
    # A real history cut short, as a storage damaged in the middle of a write.
    page.clear_storage()
    page.load(seed=20)
    page.solve(page.new_exercise(2))
    whole = "".join(page.parts().values())
    check(whole and whole.endswith("\n"), "a history kept")
    cut = [("cut short", whole[:len(whole) // 2])]
    for name, bad in BAD_TEXTS + cut:
        page.clear_storage()
        page.store(KEY, bad)
        page.load(seed=20)
        check(not page.shown("score"), f"{name}: no score line")
        page.solve(page.new_exercise(1))
        keys = page.stored_keys()
        aside = [k for k in keys if k.startswith(ASIDE_PREFIX)]
        equal(len(aside), 1, f"{name}: the text set aside ({keys})")
        equal(page.stored(aside[0]), bad, f"{name}: the text set aside as it was")
        # Moved aside, not left to be set aside again; the new sitting in a part.
        equal(page.stored(), None, f"{name}: nothing left under the old key")
        check(page.parts(), f"{name}: the new sitting kept")
        bilan = page.open_bilan()
        equal(bilan["storage"], SET_ASIDE, f"{name}: the bilan says so")
        equal(len(bilan["exercises"]), 1, f"{name}: the new sitting")
        page.close_bilan()
    # When it cannot be set aside, it stays where it was and nothing is written.
    page.clear_storage()
    page.store(KEY, "illisible")
    script = page.before_load(STORAGE_FULL)
    try:
        page.load(seed=20)
        page.solve(page.new_exercise(1))
        equal(page.open_bilan()["storage"], NOT_KEPT, "the bilan says it is not kept")
        page.close_bilan()
    finally:
        page.forget(script)
    equal(page.stored_keys(), [KEY], "no other key")
    equal(page.stored(), "illisible", "the unreadable text left as it was")


def test_bilan_place_and_loading(page):
    """«Bilan» at its place, covering nothing; its code loads only when opened."""
    page.load()
    fetched = page.js("return performance.getEntriesByType('resource').map(e => e.name)")
    check(not any(n.endswith(("bilan.js", "bilan.css")) for n in fetched),
          "the bilan's code in the first load")
    equal(page.el("bilan").is_enabled(), True, "«Bilan» enabled once the engine is loaded")
    scale = page.js("return document.documentElement.clientWidth") / SURFACE_WIDTH
    rects = page.js("""
        const fm = document.getElementById('fm').getBoundingClientRect();
        const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                               return [r.left - fm.left, r.top - fm.top, r.width, r.height]; };
        return Object.fromEntries(arguments[0].map((id) => [id, rect(id)]));""",
                    list(DESIGN) + ["bilan", "definitions"])
    for got, designed in zip(rects["bilan"], BILAN_PLACE):
        check(abs(got - designed * scale) <= 1.5, f"«Bilan» at {rects['bilan']}, "
              f"designed {BILAN_PLACE} × {scale:.2f}")
    left, top, width, height = rects["bilan"]
    for id_, (x, y, w, h) in rects.items():
        if id_ == "bilan" or not w or not h:
            continue
        apart = x >= left + width or x + w <= left or y >= top + height or y + h <= top
        check(apart, f"«Bilan» overlaps {id_}")
    # The vocabulary menu pops up over it, as over «Fiche…», and once closed
    # leaves it as it was: nothing stays on top of it.
    page.click("Button4")
    page.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    check(page.js("const r = document.getElementById('bilan').getBoundingClientRect();"
                  "return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)"
                  ".id") == "bilan", "«Bilan» is on top once the menu is closed")
    # In the keyboard's order right after the teacher's other buttons.
    page.el("scorm").send_keys(Keys.TAB)
    equal(page.focused(), "bilan", "Tab from «Pour Moodle…»")
    page.open_bilan()
    fetched = page.js("return performance.getEntriesByType('resource').map(e => e.name)")
    check(any(n.endswith("bilan.js") for n in fetched), "the bilan's code loaded when opened")
    page.close_bilan()


def test_bilan_on_a_phone(page):
    """360 pixels wide: «Bilan» at least 44 pixels high, nothing scrolls sideways."""
    page.load(seed=21)
    products = play_sitting(page)
    check(page.el("bilan").rect["height"] >= 44, "«Bilan» 44 pixels high")
    bilan = page.open_bilan()
    equal(len(bilan["exercises"]), len(products), "the exercises on a phone")
    scroll, width = page.js("return [document.documentElement.scrollWidth, "
                            "document.documentElement.clientWidth]")
    check(scroll <= width, f"the bilan scrolls sideways: {scroll} > {width}")
    for id_ in ("bilanPrint", "bilanCsv", "bilanClear", "bilanClose", "bilanPupil"):
        check(page.el(id_).rect["height"] >= 44, f"{id_} 44 pixels high")
    page.close_bilan()


# ------------------------------------------- tabs, pupils, reloads, names

NAME_PART = 60
CSV_TRIES = slice(5, 8)  # «Essais ligne 1..3» after Date, Élève, Classe, Niveau, Produit


def download_csv(page, folder):
    """Downloads the CSV from the open bilan: its file's name and its records."""
    for name in glob.glob(os.path.join(folder, "*")):
        os.remove(name)
    page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                {"behavior": "allow", "downloadPath": folder})
    page.click("bilanCsv")
    page.wait_for(lambda: glob.glob(os.path.join(folder, "*.csv")), "the CSV file")
    path = glob.glob(os.path.join(folder, "*.csv"))[0]
    page.wait_for(lambda: os.path.getsize(path) > 0, "the CSV's content")
    text = open(path, "rb").read()[3:].decode("utf-8")
    import csv
    import io
    records = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
    return os.path.basename(path), records


def test_class_given_later(page):
    """A class added to a name after some work is the same pupil's: one sitting, every row
    in it, the score line whole."""
    page.load(seed=33)
    set_pupil(page, "Lou")
    page.solve(page.new_exercise(1))
    set_pupil(page, "Lou — 3e B")
    page.solve(page.new_exercise(2))
    equal(page.score(), "Réussis : 2 sur 2 · du premier coup : 2 · avec la correction : 0",
          "the score line counts both")
    bilan = page.open_bilan()
    equal(bilan["pupil"], "Lou — 3e B", "the bilan's name")
    equal(len(bilan["exercises"]), 2, "both exercises in the sitting")
    with tempfile.TemporaryDirectory(prefix="torvelle-class-") as folder:
        _, records = download_csv(page, folder)
    page.close_bilan()
    equal([r[1:3] for r in records[1:]], [["Lou", "3e B"], ["Lou", "3e B"]],
          "both rows under Lou of 3e B")


def set_pupil(page, text, field="eleve"):
    """Types the name as a script would paste it (any character at all, «{lone}» standing
    for a lone surrogate, which WebDriver cannot carry), then commits it."""
    page.js("""const f = document.getElementById(arguments[0]);
               f.value = arguments[1].replaceAll('{lone}', String.fromCharCode(0xD800));
               f.dispatchEvent(new Event('change', {bubbles: true}));""", field, text)


def test_three_tabs_add_up(page):
    """Three tabs validate rows in turn, twenty each: every tab's bilan and CSV hold all sixty."""
    driver = page.driver
    first = driver.current_window_handle
    tabs = [first]
    page.load()
    for _ in range(2):
        driver.switch_to.new_window("tab")
        tabs.append(driver.current_window_handle)
        page.load()
    state = {tab: {"answers": None, "row": 1} for tab in tabs}
    for _ in range(20):
        for tab in tabs:
            driver.switch_to.window(tab)
            st = state[tab]
            if st["row"] == 1:
                st["answers"] = page.new_exercise(1 + tabs.index(tab))
            page.solve(st["answers"], rows=(st["row"],))
            st["row"] = st["row"] % 3 + 1
    # Six exercises solved and a seventh at row 3 in each tab: 21 exercises,
    # 18 solved, 60 validations.
    summary = ("Exercices commencés : 21 · réussis : 18 · du premier coup : 18 · après des "
               "essais : 0 · avec la correction : 0 · non terminés : 3")
    rows = ("Lignes validées du premier coup : ligne 1 : 21 sur 21 (100 %) · ligne 2 : 21 sur 21 "
            "(100 %) · ligne 3 : 18 sur 18 (100 %)")
    for tab in tabs:
        driver.switch_to.window(tab)
        page.wait_for(lambda: page.score() and page.score().startswith("Réussis : 18 sur 21"),
                      f"the score line of every tab ({page.score()!r})")
        bilan = page.open_bilan()
        equal(bilan["summary"], summary, "every tab's bilan")
        equal(bilan["rows"], rows, "every validation, once")
        with tempfile.TemporaryDirectory(prefix="torvelle-tabs-") as folder:
            _, records = download_csv(page, folder)
        equal(len(records), 1 + 21, "a header and 21 exercises")
        equal(sum(int(n) for r in records[1:] for n in r[CSV_TRIES]), 60, "sixty validations")
        page.close_bilan()
    # A tab killed in the middle of its work loses nothing another tab wrote.
    driver.switch_to.window(tabs[2])
    page.el("Edit8").send_keys("x")
    page.js("setTimeout(() => document.getElementById('valid3').click())")
    try:
        driver.execute_cdp_cmd("Page.crash", {})
    except Exception:  # noqa: BLE001 - the crashed tab answers no more
        pass
    try:
        driver.close()
    except Exception:  # noqa: BLE001
        pass
    driver.switch_to.window(tabs[1])
    driver.close()
    driver.switch_to.window(first)
    page.load()
    bilan = page.open_bilan()
    check(bilan["summary"].startswith("Exercices commencés : 21 · réussis : 18"),
          f"after a tab was killed: {bilan['summary']!r}")
    # Its last validation was written before it died, or not at all.
    check(bilan["rows"].startswith(rows[:rows.index("ligne 3")] + "ligne 3 : 18 sur 1"),
          f"after a tab was killed: {bilan['rows']!r}")
    page.close_bilan()


def test_shared_computer(page):
    """Two pupils one after the other: each one's rows under their own name and class."""
    page.load(seed=31)
    check(page.shown("eleve") and page.shown("changerEleve"), "the «Élève» field and its button")
    equal(page.js("return document.querySelector('label[for=eleve]').textContent"), "Élève :",
          "the field's label")
    # Alice's first exercise is done before she gives her name: it is hers all the same.
    page.solve(page.new_exercise(1))
    page.el("eleve").send_keys("Alice M. — 3e B", Keys.TAB)
    equal(page.focused(), "changerEleve", "Tab from the name to «Changer d'élève»")
    alice = page.new_exercise(2)
    page.solve(alice, rows=(1,))
    equal(page.open_bilan()["pupil"], "Alice M. — 3e B", "the bilan shows the same name")
    page.close_bilan()
    page.click("changerEleve")
    equal(page.focused(), "eleve", "the focus on the name for the next pupil")
    equal(page.value("eleve"), "", "no name for the next pupil")
    check(not page.shown("score"), "the next pupil's score line starts empty")
    check(not page.shown("valid2"), "Alice's exercise leaves the screen")
    page.el("eleve").send_keys("Bob", Keys.ENTER)
    bob = page.new_exercise(3)
    page.solve(bob)
    equal(page.score(), "Réussis : 1 sur 1 · du premier coup : 1 · avec la correction : 0",
          "Bob's score line")
    # Changing a name in the bilan is a new pupil too; an unnamed sitting takes the name.
    bilan = page.open_bilan()
    equal(bilan["pupil"], "Bob", "Bob's bilan")
    equal(len(bilan["exercises"]), 1, "Bob's bilan holds his exercise only")
    with tempfile.TemporaryDirectory(prefix="torvelle-shared-") as folder:
        name, records = download_csv(page, folder)
    page.close_bilan()
    check(name.startswith("torvelle-Bob-"), f"the file named for Bob: {name}")
    equal(records[0][:3], ["Date", "Élève", "Classe"], "«Classe» after «Élève»")
    equal([r[1:3] + [r[4]] for r in records[1:]],
          [["Alice M.", "3e B", records[1][4]], ["Alice M.", "3e B", alice.product],
           ["Bob", "", bob.product]], "each row under its pupil's name")
    # The name is remembered for the next sitting on this device.
    later = page.before_load(LATER)
    try:
        page.load(seed=32)
        equal(page.value("eleve"), "Bob", "the name remembered")
        page.solve(page.new_exercise(1))
        bilan = page.open_bilan()
        equal(bilan["pupil"], "Bob", "the new sitting's name")
        equal(bilan["history"], "Historique sur cet appareil : 3 séances, 4 exercices.",
              "the history")
        page.close_bilan()
    finally:
        page.forget(later)


def row_values(page):
    return page.js("return [1,2,3,4,5,6,7,8].map(k => document.getElementById('Edit' + k))"
                   ".map(f => f.hidden ? null : f.value)")


def test_reload_mid_exercise(page):
    """A reload gives back the exercise on screen: same product, same rows, same score."""
    page.load(seed=33)
    page.solve(page.new_exercise(1))
    answers = page.new_exercise(2)
    page.fill(1, flipped_square(answers))
    page.validate(1)
    page.solve(answers, rows=(1,))
    page.fill(5, ["x", "", ""])
    page.validate(2)
    before = dict(product=page.text("Label1"), rows=row_values(page), score=page.score(),
                  valid=page.visible_ids(["valid1", "valid2", "valid3"]))
    for how in ("reload", "reopened"):
        if how == "reopened":
            # The tab closed, the page opened again in another one.
            old = page.driver.current_window_handle
            page.driver.switch_to.new_window("tab")
            new = page.driver.current_window_handle
            page.driver.switch_to.window(old)
            page.driver.close()
            page.driver.switch_to.window(new)
        page.load(seed=34)
        after = dict(product=page.text("Label1"), rows=row_values(page), score=page.score(),
                     valid=page.visible_ids(["valid1", "valid2", "valid3"]))
        equal(after, before, f"{how}: the exercise as it was")
        equal(page.el("correction").is_enabled(), True, f"{how}: the correction after a slip")
    page.solve(answers, rows=(2, 3))
    equal(page.score(), "Réussis : 2 sur 2 · du premier coup : 1 · avec la correction : 0",
          "the score line goes on")
    bilan = page.open_bilan()
    equal(len(bilan["exercises"]), 2, "one exercise, not two")
    check("ligne 1 : 2 essais, ligne 2 : 2 essais, ligne 3 : 1 essai" in bilan["exercises"][1],
          f"each validation once: {bilan['exercises'][1]!r}")
    page.close_bilan()


def test_hostile_name(page):
    """Any name is text: kept, cut for display, never markup, guarded in the CSV."""
    page.load(seed=35)
    page.solve(page.new_exercise(1))
    markup = '<img src=x onerror="window.pwned=1">\'"\u202e\u200f'
    long_name = "=HYPERLINK(\"http://x\")" + markup + "é" * 10_000
    set_pupil(page, long_name)
    shown = page.value("eleve")
    equal(shown, long_name[:NAME_PART], "the name cut for display")
    bilan = page.open_bilan()
    equal(bilan["pupil"], shown, "the bilan's name")
    equal(page.js("return window.pwned === undefined && !document.querySelector('#fm img, "
                  "#bilanView img')"), True, "no markup run")
    with tempfile.TemporaryDirectory(prefix="torvelle-name-") as folder:
        name, records = download_csv(page, folder)
    equal(records[1][1], "'" + long_name[:NAME_PART], "the formula guard in the CSV")
    check(name.startswith("torvelle-HYPERLINK-http-x-img-src-x-onerror-window-pwned-1"),
          f"the file's name made safe: {name}")
    page.close_bilan()
    # A lone surrogate takes nothing with it; a class after the dash.
    page.open_bilan()
    set_pupil(page, "Lou{lone}x — 4e\u202e", field="bilanPupil")
    equal(page.value("bilanPupil"), "Lou\ufffdx — 4e\u202e", "the surrogate replaced, x kept")
    page.close_bilan()
    equal(page.value("eleve"), "Lou\ufffdx — 4e\u202e", "the same name in the «Élève» field")
    page.load(seed=35)
    equal(page.value("eleve"), "Lou\ufffdx — 4e\u202e", "the name after a reload")


def test_tabs_apart(page):
    """One tab's storage full: it says so, the other goes on. A clear in one tab: the other's
    exercise on screen goes on being kept. An old history is read, never rewritten."""
    driver = page.driver
    recent = int(time.time()) - 600
    old = (f"torvelle-history 1\nS {recent - 60} 'Lou\nE 1 0 {recent - 50} {recent - 40} 0 1 "
           f"'(3x+5)(2+7x)\nV 3 1 - {recent - 40} 1 '21x%C2%B2+41x+10\nend\n")
    page.store(KEY, old)
    page.load(seed=51)
    first = driver.current_window_handle
    equal(page.value("eleve"), "Lou", "the old history's sitting goes on, with its name")
    page.solve(page.new_exercise(1))
    equal(page.stored(), old, "the old history never rewritten")
    driver.switch_to.new_window("tab")
    second = driver.current_window_handle
    full = page.before_load(STORAGE_FULL)
    page.load(seed=52)
    page.solve(page.new_exercise(2))
    equal(page.open_bilan()["storage"], NOT_KEPT, "the full tab says so")
    page.close_bilan()
    driver.switch_to.window(first)
    answers = page.new_exercise(3)
    page.solve(answers, rows=(1,))
    bilan = page.open_bilan()
    equal(bilan["storage"], None, "the other tab is kept")
    equal(len(bilan["exercises"]), 3, "the old one and this tab's two (the full tab keeps none)")
    page.click("bilanClear")
    page.click("bilanConfirmYes")
    page.wait_for(lambda: len(page.bilan()["exercises"]) == 1, "the bilan cleared")
    page.close_bilan()
    equal(page.stored(), None, "the old history cleared too")
    driver.switch_to.window(second)
    page.forget(full)
    driver.close()
    # Another tab, open during the clear, goes on with its exercise.
    driver.switch_to.window(first)
    driver.switch_to.new_window("tab")
    page.load(seed=53)
    other = page.new_exercise(1)
    page.solve(other, rows=(1,))
    driver.switch_to.window(first)
    page.open_bilan()
    page.click("bilanClear")
    page.click("bilanConfirmYes")
    page.close_bilan()
    driver.switch_to.window(driver.window_handles[-1])
    page.solve(other, rows=(2, 3))
    page.load(seed=54)
    bilan = page.open_bilan()
    check(any(line.startswith(other.product) and "réussi" in line for line in bilan["exercises"]),
          f"the exercise done across the clear is kept: {bilan['exercises']!r}")
    page.close_bilan()


# Plays arguments[0] whole exercises through the drill's events, one every
# few milliseconds, so that two tabs write at the same moments.
PLAY_IN_THE_BACKGROUND = """
const count = arguments[0];
const announce = (name, detail = {}) =>
  document.dispatchEvent(new CustomEvent(`torvelle:${name}`, { detail }));
let k = 0;
window.played = 0;
const timer = setInterval(() => {
  announce('exercise', { level: 1 });
  for (const row of [1, 2, 3])
    announce('validated', { row, texts: ['?'], passed: true, failed: false, hint: null });
  window.played = ++k;
  if (k >= count) clearInterval(timer);
}, 2);
"""


def test_writes_at_the_same_moments(page):
    """Two tabs writing at the same moments, a hundred exercises each: all two hundred kept."""
    driver = page.driver
    page.load(seed=61)
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    second = driver.current_window_handle
    page.load(seed=62)
    page.click("Button1")
    driver.switch_to.window(first)
    page.click("Button1")
    for tab in (first, second):
        driver.switch_to.window(tab)
        page.js(PLAY_IN_THE_BACKGROUND, 100)
    for tab in (first, second):
        driver.switch_to.window(tab)
        page.wait_for(lambda: page.js("return window.played") == 100, "the tab's hundred")
    page.load(seed=63)
    summary = page.open_bilan()["summary"]
    check(summary.startswith("Exercices commencés : 202 · réussis : 200"),
          f"every exercise of both tabs: {summary!r}")
    page.close_bilan()


def test_series_keeps_its_own(page):
    """A series' exercise is recorded, but never given back to the free drill."""
    page.driver.get(page.url + "?level=1&count=3&seed=5")
    page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                  "the series")
    equal(page.text("serie"), "Exercice 1 sur 3", "the series plays")
    product = page.text("Label1")
    page.solve(solver.Answers(product[len("Développer et réduire "):]), rows=(1,))
    page.load(seed=71)
    equal(page.text("Label1"), "", "the free drill starts with no exercise")
    page.solve(page.new_exercise(1))
    bilan = page.open_bilan()
    equal(len(bilan["exercises"]), 2, "the series' exercise and the free drill's")
    page.close_bilan()


# ---------------------------------------------------------------- the runner

WIDE = [test_sitting_reload_and_bilan, test_name_and_a_later_sitting, test_csv_download,
        test_print_bilan, test_clear_history, test_clear_keeps_the_exercise_on_screen,
        test_storage_disabled, test_storage_full, test_unreadable_history,
        test_bilan_place_and_loading, test_three_tabs_add_up, test_shared_computer,
        test_class_given_later,
        test_reload_mid_exercise, test_hostile_name, test_tabs_apart,
        test_writes_at_the_same_moments, test_series_keeps_its_own]
PHONE = [test_bilan_on_a_phone]


def run_tests(page, tests, results):
    """Runs each test from an empty storage; a test's failure does not stop the others."""
    for test in tests:
        name = test.__name__
        try:
            # One tab only: a tab left open by a test would go on writing its
            # exercise on screen into the next test's storage.
            keep = page.driver.window_handles[0]
            for handle in page.driver.window_handles[1:]:
                page.driver.switch_to.window(handle)
                page.driver.close()
            page.driver.switch_to.window(keep)
            page.clear_storage()
            test(page)
            errors = console_errors(page.driver)
            if errors:
                raise Failure("browser console: " + " | ".join(errors))
            results[name] = True
            print(f"PASS {name}", flush=True)
        except Exception as error:  # noqa: BLE001 - report and go on
            results[name] = False
            print(f"FAIL {name}: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
            console_errors(page.driver)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    wanted = set(sys.argv[2:])
    results = {}
    for tests, window in ((WIDE, dict(width=1280, height=800)),
                          (PHONE, dict(width=360, height=740, mobile=True))):
        tests = [t for t in tests if not wanted or t.__name__ in wanted]
        if not tests:
            continue
        try:
            with browser.served(site) as url, browser.chromium(**window) as driver:
                run_tests(RecordPage(driver, url), tests, results)
        except Exception as error:  # noqa: BLE001 - the browser or the server failed
            print(f"FAIL the browser or the server: {error}", flush=True)
            for test in tests:
                results.setdefault(test.__name__, False)
    passed = sum(results.values())
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
