"""Browser tests of the web page: a real headless Chromium plays the built page.

    /usr/bin/python3 tests/web/page_test.py build-web [test-name ...]

Each test loads the page afresh (a seed in the address makes the draws
replayable), plays it with clicks and keys as a pupil would, and checks the
messages, the rows, the focus and the layout. The right answers come from
solver.py, which expands the product shown on the page by itself. Any error
in the browser's console fails the test that caused it.

The worksheet tests open fiche.html as a teacher would, check its products
and key with the solver, print it to PDF with Chromium and read the PDF back
with poppler-utils, and compare it with the desktop program's sheet for the
same options: the program is $TORVELLE_BINARY, or else build/app/torvelle or
build-run/app/torvelle (that test is skipped when there is none).
"""
import base64
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import solver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

INSTRUCTION = "Développer et réduire "
ROW1_PASSED = "Correct. Vous pouvez réduire."
ROW2_PASSED = ("Correct. Ecrivez maintenant l'expression réduite et ordonnée en commençant "
               "par le terme en x².")
WRONG_FIELD = {1: "Contenu de la première fenêtre incorrect",
               2: "Contenu de la deuxième fenêtre incorrect",
               3: "Contenu de la troisième fenêtre incorrect",
               4: "Contenu de la quatrième fenêtre incorrect"}
SQUARE_MISSING = "Terme en x² absent ou mal calculé"
X_TERMS_MISSING = "Termes en x absent ou mal calculé"
CONSTANT_MISSING = "Terme numérique absent ou mal calculé"
ROW3_WRONG = "Erreur. Recommencez"
BRAVO = "Bravo !"
REMINDER = "(a+b)(c+d) = ac + ad + bc + bd"
REMINDER_LEVEL_3 = (REMINDER + "\n(a+b)² = a² + 2ab + b²\n(a-b)² = a² - 2ab + b²\n"
                    "(a+b)(a-b) = a² - b²")
LEVEL_BUTTONS = {1: "Button1", 2: "Button2", 3: "niveau3"}
DEFINITIONS = {
    "def1": ("Développer", "Développer, c'est transformer un produit en somme"),
    "def2": ("Réduire", "Réduire une expression, c'est la simplifier, par exemple en "
             "additionnant entre eux les termes qui peuvent l'être"),
    "def3": ("Ordonner", "Ordonner une expression, c'est l'écrire en classant les termes par "
             "degré croissant ou décroissant"),
    "def4": ("Somme", "Une somme est une expression dans laquelle des nombres sont additionnés "
             "entre eux"),
    "def5": ("Produit", "Un produit est une expression dans laquelle des nombres sont "
             "multipliés entre eux"),
    "def6": ("Terme", "Un terme est un nombre qui est additionné avec un ou plusieurs autres"),
    "def7": ("Degré", "Le degré d'un terme est la puissance de sa variable (par exemple, 5x² "
             "est de degré 2 et -11x est de degré 1)"),
    "def8": ("Variable", "Une variable est une lettre qui remplace un nombre"),
}
CSP = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
       "base-uri 'none'; form-action 'none'")

# Designed places and sizes (left, top, width, height) of the controls.
DESIGN = {
    "Button1": (136, 24, 105, 25), "Button2": (136, 72, 106, 25),
    "niveau3": (256, 72, 106, 25),
    "Button3": (376, 24, 102, 25), "Button4": (376, 72, 105, 25),
    "Edit1": (248, 256, 73, 31), "Edit2": (344, 256, 73, 31),
    "Edit3": (440, 256, 73, 31), "Edit4": (536, 256, 73, 31),
    "valid1": (656, 256, 65, 25),
    "Edit5": (248, 312, 73, 31), "Edit6": (344, 312, 73, 31),
    "Edit7": (440, 312, 73, 31), "valid2": (655, 312, 65, 25),
    "Edit8": (248, 368, 193, 31), "valid3": (655, 368, 65, 25),
    "Panel1": (8, 112, 769, 57), "correction": (615, 72, 103, 25),
    "fiche": (496, 24, 103, 25), "scorm": (615, 24, 103, 25), "bilan": (496, 72, 103, 25),
    "regles": (256, 24, 103, 25),
    "Label1": (40, 208, None, None), "Label10": (40, 456, 678, None),
    "indice": (40, 406, 737, 46), "score": (40, 180, None, None),
    "eleve": (530, 178, 146, 22), "changerEleve": (680, 177, 98, 24),
    "seance": (16, 24, 106, 25),
}
SURFACE_WIDTH = 790


class Failure(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


class Page:
    """The page in one browser, with the moves a pupil makes."""

    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def load(self, seed=None):
        # Each load starts a sitting of its own: the record kept in the
        # browser's storage would otherwise bring the last score line back
        # (record_test.py checks that it does).
        # Only the record: other choices kept in the browser (the sheet form's)
        # stay, as they do for a teacher.
        if self.driver.current_url.startswith(self.url):
            self.js("""for (const key of Object.keys(localStorage))
                         if (key.startsWith('torvelle.history') || key === 'torvelle.eleve')
                           localStorage.removeItem(key);""")
        else:
            self.driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
                "origin": self.url.rstrip("/"), "storageTypes": "local_storage"})
        self.driver.get(self.url + ("" if seed is None else f"?seed={seed}"))
        self.wait_for(lambda: self.js("return document.documentElement.dataset.ready === 'true'"),
                      "the engine to load")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, condition, what, timeout=10):
        deadline = time.time() + timeout
        while not condition():
            if time.time() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.02)

    def el(self, id_):
        return self.driver.find_element(By.ID, id_)

    def shown(self, id_):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return !!e && e.getClientRects().length > 0 && "
                       "getComputedStyle(e).visibility !== 'hidden'", id_)

    def text(self, id_):
        return self.js("return document.getElementById(arguments[0]).textContent", id_)

    def value(self, id_):
        return self.el(id_).get_property("value")

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def click(self, id_):
        self.el(id_).click()

    def dialog_open(self):
        return self.js("return document.getElementById('messageBox').open")

    def messages(self, close_with_enter=False):
        """The messages shown one after another, each closed with «OK» (or Enter)."""
        self.wait_for(self.dialog_open, "a message box")
        shown = []
        while self.dialog_open():
            shown.append(self.text("messageText"))
            equal(self.text("messageTitle"), "Torvelle", "message box caption")
            equal(self.focused(), "messageOK", "focus in the message box")
            if close_with_enter:
                self.driver.switch_to.active_element.send_keys(Keys.ENTER)
            else:
                self.click("messageOK")
            check(len(shown) < 10, "message boxes keep coming")
        return shown

    def no_message(self):
        time.sleep(0.1)
        check(not self.dialog_open(), "no message box expected")

    def new_exercise(self, level):
        self.click(LEVEL_BUTTONS[level])
        instruction = self.text("Label1")
        check(instruction.startswith(INSTRUCTION), f"instruction {instruction!r}")
        product = instruction[len(INSTRUCTION):]
        equal(self.text("Label2"), product + " = ", "row-1 lead")
        equal(self.focused(), "Edit1", "focus after a new exercise")
        return solver.Answers(product)

    def fill(self, first, texts):
        for k, text in enumerate(texts):
            field = self.el(f"Edit{first + k}")
            field.clear()
            if text:
                field.send_keys(text)
            equal(self.value(f"Edit{first + k}"), text, f"Edit{first + k} as typed")

    def validate(self, row, with_enter=False):
        if with_enter:
            self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        else:
            self.click(f"valid{row}")
        return self.messages()

    def visible_ids(self, ids):
        return [i for i in ids if self.shown(i)]


ROW_FIELDS = {1: ["Edit1", "Edit2", "Edit3", "Edit4"], 2: ["Edit5", "Edit6", "Edit7"],
              3: ["Edit8"]}


def expect_rows_open(page, rows_open, valid_shown):
    ids = [f for fields in ROW_FIELDS.values() for f in fields] + ["valid1", "valid2", "valid3"]
    shown = page.js("return arguments[0].map(id => "
                    "document.getElementById(id).getClientRects().length > 0)", ids)
    expected = [row <= rows_open for row, fields in ROW_FIELDS.items() for _ in fields]
    expected += [row == valid_shown for row in (1, 2, 3)]
    for id_, actual, wanted in zip(ids, shown, expected):
        equal(actual, wanted, f"{id_} shown")


def unparenthesised(term):
    return term[1:-1] if term.startswith("(") else term


def play_exercise(page, level, slips=True):
    """One whole exercise: wrong rows with their messages, then right rows."""
    answers = page.new_exercise(level)
    expect_rows_open(page, 1, 1)
    if slips:
        # The constant replaced by the x² term: every field matches, a term is missing.
        page.fill(1, [answers.reduction[0]] + answers.x_terms + [answers.reduction[0]])
        equal(page.validate(1), [CONSTANT_MISSING], "row 1 with no constant")
        expect_rows_open(page, 1, 1)
        negative = [k for k, (v, _) in enumerate(answers.products) if v < 0]
        if negative:
            # A negative term without its parentheses fails its own field.
            k = negative[0]
            slipped = list(answers.expansion)
            slipped[k] = unparenthesised(slipped[k])
            page.fill(1, slipped)
            equal(page.validate(1), [WRONG_FIELD[k + 1]], "row 1 without parentheses")
            equal(page.text("hintText"), "La valeur est juste : un terme négatif s'écrit "
                  f"entre parenthèses, {answers.expansion[k]}.", "hint for the missing parentheses")
            check(page.shown("indice"), "the hint line shows")
            equal(page.focused(), f"Edit{k + 1}", "focus in the field at fault")
            end = len(page.value(f"Edit{k + 1}"))
            equal(page.js("return [document.activeElement.selectionStart,"
                          " document.activeElement.selectionEnd]"), [end, end],
                  "cursor at the end of the field at fault")
    # The four terms in another order than the expansion's.
    page.fill(1, answers.expansion[::-1])
    equal(page.validate(1), [ROW1_PASSED], "row 1 right")
    expect_rows_open(page, 2, 2)
    equal(page.focused(), "Edit5", "focus after row 1")
    check(not page.shown("indice"), "the hint goes when the row passes")
    if slips:
        # One of row 1's x-terms instead of their sum, in the last field.
        page.fill(5, [answers.reduction[0], answers.reduction[2], answers.x_terms[0]])
        equal(page.validate(2), [X_TERMS_MISSING], "row 2 ending with a row-1 x-term")
        hint = page.text("hintText")
        check(hint.startswith("Additionnez les deux termes en x de la première ligne"),
              f"row-2 hint {hint!r}")
        equal(page.focused(), "Edit7", "focus in the row-2 field at fault")
        # A wrong first field: the x² term is missing whatever follows.
        page.fill(5, ["x", answers.reduction[1], answers.reduction[2]])
        check(page.validate(2)[0] == SQUARE_MISSING, "row 2 with a wrong first field")
        check(page.el("correction").is_enabled(), "Correction enabled after a failure")
        expect_rows_open(page, 2, 2)
    page.fill(5, [answers.reduction[2], answers.reduction[0], answers.reduction[1]])
    equal(page.validate(2), [ROW2_PASSED], "row 2 right")
    expect_rows_open(page, 3, 3)
    equal(page.focused(), "Edit8", "focus after row 2")
    if slips:
        page.fill(8, [answers.final.replace("x", "x ")])
        equal(page.validate(3), [ROW3_WRONG], "row 3 with spaces")
        equal(page.text("hintText"), "La valeur est juste : écrivez l'expression sans espace.",
              "row-3 hint")
        equal(page.focused(), "Edit8", "focus in row 3 after a failure")
    page.fill(8, [answers.final])
    equal(page.validate(3, with_enter=True), [BRAVO], "row 3 right, with Enter")
    expect_rows_open(page, 3, 0)
    equal(page.focused(), LEVEL_BUTTONS[level], "focus after Bravo")
    return answers


# ---------------------------------------------------------------- the tests

def test_whole_exercises_level_1(page):
    page.load(seed=11)
    for _ in range(3):
        answers = play_exercise(page, 1)
        check("-" not in answers.product, f"level 1 product {answers.product}")


def test_whole_exercises_level_2(page):
    page.load(seed=7)
    seen_negative = False
    for _ in range(4):
        answers = play_exercise(page, 2)
        seen_negative |= "-" in answers.product
    check(seen_negative, "level 2 drew no negative number in four exercises")


def test_whole_exercises_level_3(page):
    """The identities: squares and conjugates, whose x-terms cancel to «0»."""
    page.load(seed=5)
    equal(page.el("niveau3").get_attribute("title"),
          "Identités remarquables : (a+b)², (a-b)², (a+b)(a-b)", "tooltip")
    forms = set()
    for _ in range(8):
        answers = play_exercise(page, 3, slips=False)
        product = answers.product
        forms.add("square" if product.endswith("²") else "conjugates")
        if not product.endswith("²"):
            equal(answers.reduction[1], "0", f"row 2's x-term of {product}")
    check(forms == {"square", "conjugates"}, f"forms drawn: {forms}")
    page.click("Button3")
    equal(page.messages(close_with_enter=True), [REMINDER_LEVEL_3], "reminder at level 3")
    # Enter on the focused button starts the next one.
    page.js("document.getElementById('niveau3').focus()")
    page.driver.switch_to.active_element.send_keys(Keys.ENTER)
    equal(page.focused(), "Edit1", "Enter on «Consigne niveau 3»")
    page.click("Button1")
    page.click("Button3")
    equal(page.messages(close_with_enter=True), [REMINDER], "reminder back at level 1")


def identity_terms(answers):
    """Row 1 by the identity: row 2's terms but its «0»."""
    return [t for t in answers.reduction if t != "0"]


def test_level_3_by_the_identity(page):
    """Level 3 played by the identity: a² + 2ab + b² (a² - b²) in row 1, the
    other fields empty, in any order; a slip of the identity is named first."""
    page.load(seed=5)
    forms = set()
    for _ in range(6):
        answers = page.new_exercise(3)
        terms = identity_terms(answers)
        square = answers.product.endswith("²")
        forms.add(square)
        check(len(terms) == (3 if square else 2), f"identity terms of {answers.product}")
        # The last term's sign flipped: a hint at its field.
        slipped = list(terms)
        last = slipped[-1]
        slipped[-1] = last[2:-1] if last.startswith("(") else f"(-{last})"
        page.fill(1, slipped + [""] * (4 - len(slipped)))
        page.validate(1)
        check(page.shown("indice"), f"a hint for {slipped}")
        equal(page.focused(), f"Edit{len(terms)}", "focus in the field of the slip")
        # Right, the empty fields first and the terms the other way round.
        page.fill(1, [""] * (4 - len(terms)) + terms[::-1])
        equal(page.validate(1), [ROW1_PASSED], f"row 1 of {answers.product} by the identity")
        expect_rows_open(page, 2, 2)
        check(not page.shown("indice"), "the hint goes when the row passes")
        page.click("correction")
        lines = page.messages()[0].split("\n")
        equal(lines[3].replace("\u00a0", " ").startswith("          ou, avec l'identité : "),
              True, f"the correction's identity line {lines[3]!r}")
        page.fill(5, answers.reduction)
        equal(page.validate(2), [ROW2_PASSED], "row 2 after the identity")
        page.fill(8, [answers.final])
        equal(page.validate(3), [BRAVO], "row 3 after the identity")
    check(forms == {True, False}, f"squares and conjugates drawn: {forms}")


def test_correction_keeps_equations_whole(page):
    """On a phone the correction's lines wrap, never inside «a × b = c»."""
    page.load(seed=5)
    for level in (2, 3):
        page.new_exercise(level)
        page.fill(1, ["", "", "", ""])
        page.validate(1)
        page.click("correction")
        page.wait_for(page.dialog_open, "the correction")
        broken, equations, lines = page.js(r"""
            const box = document.getElementById('messageText');
            const nodes = [];
            let text = '';
            const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
            for (let n = walker.nextNode(); n; n = walker.nextNode()) {
              nodes.push([n, text.length]);
              text += n.data;
            }
            const at = (offset) => {
              for (let k = nodes.length - 1; k >= 0; --k)
                if (nodes[k][1] <= offset) return [nodes[k][0], offset - nodes[k][1]];
            };
            const broken = [];
            let equations = 0;
            for (const m of text.matchAll(/[^ ;\n]*\u00a0=\u00a0[^ ;\n,]*/g)) {
              ++equations;
              const range = document.createRange();
              range.setStart(...at(m.index));
              range.setEnd(...at(m.index + m[0].length));
              const bottoms = [...range.getClientRects()].map((r) => r.bottom);
              if (Math.max(...bottoms) - Math.min(...bottoms) > 8) broken.push(m[0]);
            }
            const whole = document.createRange();
            whole.selectNodeContents(box);
            const tops = new Set([...whole.getClientRects()].map((r) => Math.round(r.top)));
            return [broken, equations, tops.size];""")
        page.messages()
        equal(broken, [], f"equations broken across lines at level {level}")
        check(equations >= 5, f"only {equations} equations found at level {level}")
        check(lines > 6, f"the correction did not wrap on a phone ({lines} lines)")


def test_exercises_without_slips_and_the_score(page):
    page.load(seed=3)
    check(not page.shown("score"), "no score before the first exercise")
    play_exercise(page, 2, slips=False)
    equal(page.text("score"),
          "Réussis : 1 sur 1 · du premier coup : 1 · avec la correction : 0", "score")
    play_exercise(page, 1, slips=True)
    equal(page.text("score"),
          "Réussis : 2 sur 2 · du premier coup : 1 · avec la correction : 0", "score")
    page.new_exercise(1)
    equal(page.text("score"),
          "Réussis : 2 sur 3 · du premier coup : 1 · avec la correction : 0", "score")


def test_correction(page):
    page.load(seed=21)
    answers = page.new_exercise(2)
    check(not page.el("correction").is_enabled(), "Correction disabled at first")
    page.fill(1, ["", "", "", ""])
    equal(page.validate(1), [WRONG_FIELD[1]], "empty row 1")
    check(page.el("correction").is_enabled(), "Correction enabled after a failure")
    page.click("correction")
    lines = page.messages()
    equal(len(lines), 1, "the correction is one box")
    lines = lines[0].split("\n")
    equal(lines[0], answers.product, "correction's first line")
    check(lines[1].startswith("Ligne 1 : "), f"correction line {lines[1]!r}")
    equal(lines[2].split(), " + ".join(answers.expansion).split(), "correction's row-1 sum")
    check(lines[3].startswith("Ligne 2 : ") and lines[3].endswith(" + ".join(answers.reduction)),
          f"correction line {lines[3]!r}")
    equal(lines[4], "Ligne 3 : " + answers.final, "correction's last line")
    # Solved after the correction.
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, answers.reduction)
    page.validate(2)
    page.fill(8, [answers.final])
    equal(page.validate(3), [BRAVO], "row 3")
    equal(page.text("score"),
          "Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 1", "score")
    page.new_exercise(1)
    check(not page.el("correction").is_enabled(), "a new exercise disables Correction")


def test_new_exercise_in_the_middle_of_row_2(page):
    page.load(seed=5)
    answers = page.new_exercise(1)
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, [answers.reduction[0], "oops"])
    equal(page.validate(2), [X_TERMS_MISSING, CONSTANT_MISSING], "row 2 with a slip")
    check(page.shown("indice"), "a hint before the new exercise")
    page.click("Button3")
    equal(page.messages(), [REMINDER], "reminder in the middle of row 2")
    equal(page.value("Edit5"), answers.reduction[0], "the reminder changes nothing")
    second = page.new_exercise(2)
    for k in range(1, 9):
        equal(page.value(f"Edit{k}"), "", f"Edit{k} emptied")
    expect_rows_open(page, 1, 1)
    for label, shown in (("Label4", True), ("Label5", True), ("Label6", True),
                         ("Label3", False), ("Label7", False), ("Label8", False),
                         ("Label9", False)):
        equal(page.shown(label), shown, f"{label} shown")
    check(not page.shown("indice"), "a new exercise hides the hint")
    # The new exercise plays from row 1 as usual.
    page.fill(1, second.expansion)
    equal(page.validate(1, with_enter=True), [ROW1_PASSED], "row 1 of the new exercise")


def test_reminder_and_vocabulary(page):
    page.load(seed=1)
    page.click("Button3")
    equal(page.messages(close_with_enter=True), [REMINDER], "reminder before any exercise")
    equal(page.focused(), "Button3", "focus back on «Rappel»")
    check(not page.shown("Panel1"), "the strip is hidden at start")
    check(not page.shown("definitions"), "the menu is closed at start")
    page.click("Button4")
    check(page.shown("definitions"), "the menu opens")
    equal(page.el("Button4").get_attribute("aria-expanded"), "true", "menu announced open")
    for item, (caption, _) in DEFINITIONS.items():
        equal(page.text(item), caption, f"caption of {item}")
        equal(page.el(item).get_attribute("role"), "menuitem", f"role of {item}")
    page.click("def7")
    check(not page.shown("definitions"), "the menu closes after a choice")
    check(page.shown("Panel1"), "the strip shows")
    equal(page.value("voca"), DEFINITIONS["def7"][1], "definition of Degré")
    # The definition is read-only: typing changes nothing, yet it can be
    # selected and is named for a screen reader.
    voca = page.el("voca")
    check(voca.get_property("readOnly"), "the definition is read-only")
    equal(voca.get_attribute("aria-label"), "Définition", "the definition's name")
    check(voca.get_attribute("aria-hidden") is None, "the definition is not hidden from readers")
    page.js("arguments[0].focus(); arguments[0].setSelectionRange(0, 0)", voca)
    for keys in ("abc", Keys.BACKSPACE, Keys.DELETE, Keys.ENTER):
        page.driver.switch_to.active_element.send_keys(keys)
        equal(page.value("voca"), DEFINITIONS["def7"][1], f"the definition after typing {keys!r}")
    page.js("arguments[0].select()", voca)
    equal(page.js("return window.getSelection().toString() || "
                  "arguments[0].value.substring(arguments[0].selectionStart, "
                  "arguments[0].selectionEnd)", voca),
          DEFINITIONS["def7"][1], "the definition can be selected")
    check(not page.dialog_open(), "Enter in the definition opens nothing")
    page.click("Button5")
    check(not page.shown("Panel1"), "«OK» hides the strip")
    # Each word, with the strip shown; the next choice replaces the text.
    for item, (_, definition) in DEFINITIONS.items():
        page.click("Button4")
        page.click(item)
        equal(page.value("voca"), definition, f"definition of {item}")
    # The keyboard: Enter opens, arrows move, Escape closes.
    page.el("Button4").send_keys(Keys.ENTER)
    equal(page.focused(), "def1", "focus on the first word")
    page.driver.switch_to.active_element.send_keys(Keys.ARROW_UP)
    equal(page.focused(), "def8", "arrow up wraps to the last word")
    page.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    equal(page.focused(), "def2", "arrow down")
    page.driver.switch_to.active_element.send_keys(Keys.ENTER)
    equal(page.value("voca"), DEFINITIONS["def2"][1], "definition chosen with the keyboard")
    page.el("Button4").send_keys(Keys.ENTER)
    page.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    check(not page.shown("definitions"), "Escape closes the menu")
    equal(page.focused(), "Button4", "focus back on «Vocabulaire»")
    # A new exercise does not hide the strip.
    page.new_exercise(1)
    check(page.shown("Panel1"), "the strip stays through a new exercise")


def test_typing_square_and_minus(page):
    page.load(seed=2)
    page.new_exercise(2)
    cases = [("3x^2", "3x²"), ("(-x^2)", "(-x²)"), ("\u221215x", "-15x"), ("\u20132", "-2"),
             ("3x2", "3x2"), ("3X²", "3X²"), (" 3x²", " 3x²"), ("^", "^"), ("x^^2", "x^²")]
    for typed, shown in cases:
        field = page.el("Edit2")
        field.clear()
        field.send_keys(typed)
        equal(page.value("Edit2"), shown, f"typing {typed!r}")
    # The x² key types at the cursor of the row's last field, which keeps the focus.
    field = page.el("Edit3")
    field.clear()
    field.send_keys("(-4)")
    page.js("arguments[0].setSelectionRange(3, 3)", field)
    page.click("square1")
    equal(page.value("Edit3"), "(-4x²)", "x² key at the cursor")
    equal(page.focused(), "Edit3", "focus stays in the field")
    # The bound on a field's length holds for typing and for the key.
    field.clear()
    field.send_keys("1" * 100)
    equal(len(page.value("Edit3")), 64, "64 characters at most")
    page.click("square1")
    equal(len(page.value("Edit3")), 64, "the x² key keeps the bound")


HOSTILE = ["<b>é</b>" * 8, "\u202e🙂", "'\";--", "𝑥²", "9" * 64, "-" * 64, "x²" * 32,
           "(" * 64, "9999999999999999999x²+9999999999999999999x-9999999999999999999",
           "2147483648x²-2147483649x+1", "x²+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x",
           "0x²+0x+0", "+-+-", "²²²", "1e9x"]


def test_hostile_text(page):
    """Any text is a slip like any other: a message, maybe a hint, and the page goes on."""
    page.load(seed=14)
    answers = page.new_exercise(2)
    for k in range(0, len(HOSTILE), 4):
        texts = (HOSTILE[k:k + 4] + ["", "", ""])[:4]
        page.fill(1, texts)
        check(page.validate(1) != [ROW1_PASSED], f"row 1 {texts!r}")
    page.fill(1, answers.expansion)
    equal(page.validate(1), [ROW1_PASSED], "row 1 after hostile texts")
    for k in range(0, len(HOSTILE), 3):
        texts = (HOSTILE[k:k + 3] + ["", ""])[:3]
        page.fill(5, texts)
        check(page.validate(2) != [ROW2_PASSED], f"row 2 {texts!r}")
    page.fill(5, answers.reduction)
    equal(page.validate(2), [ROW2_PASSED], "row 2 after hostile texts")
    for text in HOSTILE:
        page.fill(8, [text])
        equal(page.validate(3), [ROW3_WRONG], f"row 3 {text!r}")
    page.fill(8, [answers.final])
    equal(page.validate(3), [BRAVO], "row 3 after hostile texts")


def test_keyboard_only(page):
    page.load(seed=9)
    keys = ActionChains(page.driver)
    keys.send_keys(Keys.TAB).perform()
    equal(page.focused(), "Button1", "first control in the keyboard order")
    keys.send_keys(Keys.ENTER).perform()
    equal(page.focused(), "Edit1", "Enter on «Consigne niveau 1» starts an exercise")
    answers = solver.Answers(page.text("Label1")[len(INSTRUCTION):])
    for k, term in enumerate(answers.expansion):
        keys.send_keys(term).perform()
        if k < 3:
            keys.send_keys(Keys.TAB).perform()
    equal(page.focused(), "Edit4", "Tab moves through row 1's fields")
    keys.send_keys(Keys.ENTER).perform()
    equal(page.messages(close_with_enter=True), [ROW1_PASSED], "row 1 by keyboard")
    equal(page.focused(), "Edit5", "focus after row 1")
    # The whole keyboard order with row 2 open, from the first control on.
    page.js("document.getElementById('Button1').focus()")
    order = [page.focused()]
    for _ in range(20):
        keys.send_keys(Keys.TAB).perform()
        if page.focused() in (None, "", order[0]):
            break
        order.append(page.focused())
    equal(order, ["Button1", "Button2", "niveau3", "Button3", "Edit1", "Edit2", "Edit3", "Edit4",
                  "Edit5", "Edit6", "Edit7", "valid2", "square2", "Button4", "fiche",
                  "scorm", "bilan", "regles", "eleve", "changerEleve", "seance"],
          "keyboard order with row 2 open (the teacher's buttons, who is working, «Séance…» last)")


def wide_geometry(page, state):
    """Every control shown stands at its designed place times the scale; none overlap."""
    rects = page.js("""
        const fm = document.getElementById('fm').getBoundingClientRect();
        const out = {};
        for (const el of document.querySelectorAll('#fm [id]')) {
          if (!el.offsetParent) continue;
          const r = el.getBoundingClientRect();
          out[el.id] = [r.left - fm.left, r.top - fm.top, r.width, r.height];
        }
        out.fm = [fm.left, fm.top, fm.width, fm.height];
        return out;""")
    width = page.js("return document.documentElement.clientWidth")
    scale = width / SURFACE_WIDTH
    equal(round(rects["fm"][2]), width, f"{state}: the surface fills the width")
    for control, designed in DESIGN.items():
        if control not in rects:
            continue
        for actual, expected, what in zip(rects[control], designed,
                                          "left top width height".split()):
            if expected is not None:
                check(abs(actual - expected * scale) <= 1.5,
                      f"{state}: {control} {what} is {actual:.1f}, "
                      f"designed {expected} × {scale:.3f}")
    # No two controls overlap (the strip's children and inner texts aside).
    controls = [c for c in rects if c not in ("fm", "voca", "Button5", "Label2Text", "hintText")]
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            ra, rb = rects[a], rects[b]
            overlap_x = min(ra[0] + ra[2], rb[0] + rb[2]) - max(ra[0], rb[0])
            overlap_y = min(ra[1] + ra[3], rb[1] + rb[3]) - max(ra[1], rb[1])
            check(overlap_x <= 0.5 or overlap_y <= 0.5, f"{state}: {a} overlaps {b}")
    check(not page.js("return document.documentElement.scrollWidth > "
                      "document.documentElement.clientWidth"), f"{state}: sideways scroll")
    return set(rects)


def test_wide_layout(page):
    page.load(seed=4)
    seen = wide_geometry(page, "start")
    answers = page.new_exercise(2)
    seen |= wide_geometry(page, "row 1")
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, ["", "", ""])
    page.validate(2)
    seen |= wide_geometry(page, "row 2 with a hint")
    page.fill(5, answers.reduction)
    page.validate(2)
    page.fill(8, ["?"])
    page.validate(3)
    page.click("Button4")
    page.click("def1")
    seen |= wide_geometry(page, "every row, the hint and the strip")
    missing = set(DESIGN) - seen
    check(not missing, f"never shown: {sorted(missing)}")
    # The row-1 lead starts at its designed place, and the longest products
    # end before Edit1 instead of running under it.
    scale = page.js("return document.documentElement.clientWidth") / SURFACE_WIDTH
    for lead in ("(x+1)(x+1) = ", "(-10x-10)(-10x-10) = ", "(-10+10x)(-10-10x) = "):
        left, right, edit = page.js("""
            const fm = document.getElementById('fm').getBoundingClientRect().left;
            const text = document.getElementById('Label2Text');
            text.textContent = arguments[0];
            const r = text.getBoundingClientRect();
            return [r.left - fm, r.right - fm,
                    document.getElementById('Edit1').getBoundingClientRect().left - fm];""",
                                    lead)
        check(left >= 0 and right <= edit, f"lead {lead!r} spans {left:.0f}..{right:.0f}, "
              f"Edit1 at {edit:.0f}")
        check(right - left > (242 - 72) * scale or abs(left - 72 * scale) <= 1.5,
              f"short lead {lead!r} starts at {left:.0f}, not at its designed place")


def test_page_rules(page):
    """French, titled, its icon, its manifest, its CSP and no request elsewhere."""
    page.load()
    equal(page.js("return document.documentElement.lang"), "fr", "language")
    equal(page.driver.title, "Torvelle", "title")
    equal(page.js("return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]')"
                  ".content"), CSP, "Content-Security-Policy")
    icons = page.js("""
        return Promise.all([...document.querySelectorAll('link[rel=icon]')].map(
          l => fetch(l.href).then(r => [l.href.split('/').pop(), r.status,
                                        r.headers.get('Content-Type')])));""")
    equal(sorted(i[0] for i in icons), ["icon.png", "icon.svg"], "the page's icons")
    for name, status, kind in icons:
        check(status == 200 and kind.startswith("image/"), f"{name}: {status} {kind}")
    equal(page.js("return document.getElementById('messageBox').getAttribute('role')"),
          "alertdialog", "message box role")
    manifest = page.js("""
        return fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json());""")
    equal(manifest["name"], "Torvelle", "manifest name")
    sizes = {i["sizes"] for i in manifest["icons"]}
    check({"192x192", "512x512"} <= sizes, f"manifest icon sizes {sizes}")
    # Chromium's own verdict: the manifest parses and the page can be installed.
    equal(page.driver.execute_cdp_cmd("Page.getAppManifest", {}).get("errors"), [],
          "manifest errors")
    page.wait_for(lambda: page.js("return !!navigator.serviceWorker.controller"),
                  "the service worker")
    equal(page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
          .get("installabilityErrors"), [], "installability errors")
    origin = page.url.rstrip("/")
    resources = page.js("return performance.getEntriesByType('resource').map(e => e.name)")
    for name in resources:
        check(name.startswith(origin), f"request outside the page: {name}")
    # Every field and button has a name that contains its visible text.
    names = page.js("""
        return [...document.querySelectorAll('#fm button, #fm input')].map(e => [e.id,
          e.getAttribute('aria-label') || e.textContent.trim(), e.textContent.trim()]);""")
    for id_, name, visible in names:
        check(name, f"{id_} has an accessible name")
        check(visible.lower() in name.lower(), f"{id_}: name {name!r} lacks {visible!r}")
    # Two loads without a seed draw from the clock: their exercises differ.
    products = []
    for _ in range(2):
        page.load()
        products.append([page.new_exercise(2).product for _ in range(4)])
    check(products[0] != products[1], "two loads drew the same exercises")


def test_engine_unavailable(page):
    """Without its engine the page says so and offers no exercise."""
    page.driver.execute_cdp_cmd("Network.enable", {})
    page.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*engine.wasm"]})
    try:
        # The sheet's page says so too, and shows no sheet.
        open_sheet(page, sheet_address(2, 12, 1))
        equal(read_sheet(page)["messages"],
              ["La fiche ne peut pas être préparée dans ce navigateur."],
              "the sheet without the engine")
        equal(read_sheet(page)["pages"], [], "no sheet without the engine")
        page.driver.get(page.url)
        page.wait_for(lambda: page.text("Label1"), "the page to give up")
    finally:
        page.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
    equal(page.text("Label1"), "Torvelle ne peut pas démarrer dans ce navigateur.",
          "message without the engine")
    check(not any(page.el(b).is_enabled() for b in LEVEL_BUTTONS.values()),
          "level buttons disabled without the engine")
    check(not page.el("fiche").is_enabled(), "«Fiche…» disabled without the engine")
    errors = console_errors(page.driver)
    check(errors and all("engine" in e for e in errors),
          f"console without the engine: {errors}")
    page.load(seed=1)
    page.new_exercise(1)


def test_phone_layout(page):
    """360 pixels wide: the rows wrap, nothing scrolls sideways, fields ≥ 44 px."""
    page.load(seed=8)

    def check_layout(state):
        widths = page.js("return [document.documentElement.scrollWidth, "
                         "document.documentElement.clientWidth, window.innerWidth]")
        check(widths[0] <= widths[1], f"{state}: sideways scroll {widths}")
        equal(widths[2], 360, f"{state}: viewport width")
        sizes = page.js("""
            return [...document.querySelectorAll('button, input')]
              .filter(e => e.offsetParent !== null)
              .map(e => { const r = e.getBoundingClientRect();
                          return [e.id, r.left, r.right, r.height]; });""")
        for id_, left, right, height in sizes:
            check(height >= 44, f"{state}: {id_} is {height:.1f} px high")
            check(left >= 0 and right <= 360, f"{state}: {id_} outside the screen")

    check_layout("start")
    answers = page.new_exercise(2)
    check_layout("row 1")
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, answers.reduction)
    page.validate(2)
    page.fill(8, [answers.final.replace("x²", "x2")])
    page.validate(3)
    check(page.shown("indice"), "the hint shows")
    page.click("Button4")
    check_layout("menu open")
    page.click("def2")
    check_layout("every row, the hint and the strip")
    # Each definition shows whole, on as many lines as it needs.
    for item, (_, definition) in DEFINITIONS.items():
        page.click("Button4")
        page.click(item)
        equal(page.value("voca"), definition, f"definition of {item}")
        client, scroll, lines, rect = page.js("""
            const v = document.getElementById('voca');
            const r = v.getBoundingClientRect();
            return [v.clientHeight, v.scrollHeight,
                    v.clientHeight / parseFloat(getComputedStyle(v).lineHeight),
                    [r.left, r.right, r.bottom]];""")
        check(scroll <= client + 1, f"{item}: the definition is cut ({scroll} > {client} px)")
        check(rect[0] >= 0 and rect[1] <= 360, f"{item}: the definition leaves the screen")
        if len(definition) > 60:
            check(lines >= 2, f"{item}: a long definition on {lines:.1f} line(s)")
    check_layout("the longest definition")
    page.click("correction")
    check(page.dialog_open(), "the correction shows")
    box = page.js("const r = document.getElementById('messageBox').getBoundingClientRect();"
                  "return [r.left, r.right];")
    check(box[0] >= 0 and box[1] <= 360, f"the message box fits the screen: {box}")
    page.messages()
    page.fill(8, [answers.final])
    equal(page.validate(3), [BRAVO], "row 3 on the phone")
    check_layout("solved")


def test_offline(page, site):
    """Once loaded, the page and the engine come from the service worker."""
    with browser.served(site) as url:
        own = Page(page.driver, url)
        own.load(seed=6)
        own.wait_for(lambda: own.js("return !!navigator.serviceWorker.controller"),
                     "the service worker", timeout=20)
    # The server is gone: a reload still plays.
    own.load(seed=6)
    answers = own.new_exercise(1)
    own.fill(1, answers.expansion)
    equal(own.validate(1), [ROW1_PASSED], "row 1 offline")
    # A sheet's address too.
    open_sheet(own, sheet_address(1, 5, 3))
    check_sheet(read_sheet(own), 1, 5, True)


def test_enter_on_a_level_button(page):
    """After «Bravo !» the focus waits on the level button: Enter starts the next exercise."""
    page.load(seed=15)
    play_exercise(page, 1, slips=False)
    equal(page.focused(), "Button1", "focus after Bravo")
    page.driver.switch_to.active_element.send_keys(Keys.ENTER)
    check(not page.dialog_open(), "Enter on the level button opens no box")
    equal(page.focused(), "Edit1", "Enter on «Consigne niveau 1» starts an exercise")
    expect_rows_open(page, 1, 1)
    equal(page.text("score"),
          "Réussis : 1 sur 2 · du premier coup : 1 · avec la correction : 0",
          "one new exercise for one Enter")
    # The same at level 2, with «Bravo !» itself closed by Enter.
    answers = page.new_exercise(2)
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, answers.reduction)
    page.validate(2)
    page.fill(8, [answers.final])
    page.driver.switch_to.active_element.send_keys(Keys.ENTER)
    equal(page.messages(close_with_enter=True), [BRAVO], "row 3 by keyboard")
    equal(page.focused(), "Button2", "focus after Bravo")
    equal(page.text("score"),
          "Réussis : 2 sur 3 · du premier coup : 2 · avec la correction : 0",
          "closing Bravo with Enter starts nothing")
    before = page.text("Label1")
    page.driver.switch_to.active_element.send_keys(Keys.ENTER)
    equal(page.focused(), "Edit1", "Enter on «Consigne niveau 2» starts an exercise")
    equal(page.text("score"),
          "Réussis : 2 sur 4 · du premier coup : 2 · avec la correction : 0",
          "one new exercise for one Enter")
    check(page.text("Label1").startswith(INSTRUCTION) and page.text("Label1") != "",
          f"a new instruction after {before!r}")
    # Space still works as on any button.
    page.el("Button1").send_keys(Keys.SPACE)
    equal(page.focused(), "Edit1", "Space on «Consigne niveau 1»")


def signs_of(page, id_):
    """The element's text, and for each «×» in it: its own span, font and style."""
    return page.js("""
        const e = document.getElementById(arguments[0]);
        const signs = [...e.querySelectorAll('.times')].map(s => {
          const style = getComputedStyle(s);
          return [s.textContent, style.fontFamily, style.fontStyle];
        });
        const around = getComputedStyle(e);
        return [e.textContent, signs, around.fontFamily];""", id_)


def test_multiplication_sign(page):
    """«×» stands in a face of its own in the hint and the correction; the texts are unchanged."""
    page.load(seed=23)
    answers = page.new_exercise(2)
    # The x² term written as an x-term: the number is right, not the power.
    square = next(k for k, (_, degree) in enumerate(answers.products) if degree == 2)
    value = answers.products[square][0]
    slipped = list(answers.expansion)
    slipped[square] = solver.row_term(value, 1)
    page.fill(1, slipped)
    page.validate(1)
    text, signs, face = signs_of(page, "hintText")
    check(text.endswith(" : x × x = x², et non x."), f"the hint's text {text!r}")
    equal(len(signs), text.count("×"), "each sign of the hint in its span")
    for sign, family, style in signs:
        equal(sign, "×", "the span holds the sign alone")
        check(family != face and "Comic" not in family, f"the sign's face {family!r}")
        equal(style, "normal", "the sign stands upright")
    page.click("correction")
    page.wait_for(page.dialog_open, "the correction")
    text, signs, face = signs_of(page, "messageText")
    check(text.startswith(answers.product + "\nLigne 1 : "), f"the correction's text {text!r}")
    equal(len(signs), text.count("×"), "each sign of the correction in its span")
    check(len(signs) >= 4, "the four products' signs in their spans")
    for sign, family, style in signs:
        equal(sign, "×", "the span holds the sign alone")
        check(family != face, f"the sign's face {family!r} is the text's")
        equal(style, "normal", "the sign stands upright")
    page.messages()


# ------------------------------------------------------------- worksheets

SHEET_TITLE = "Développer et réduire"
SHEET_FORM_LEVELS = ["Niveau 1 : nombres positifs", "Niveau 2 : nombres positifs et négatifs",
                     "Niveau 3 : identités remarquables"]
NO_SHEET = ("Cette adresse ne demande aucune fiche. Créez-en une avec le bouton « Fiche… » "
            "de Torvelle.")
DESKTOP_PATHS = ("build/app/torvelle", "build-run/app/torvelle")
LEVEL_WRONG = ("Le niveau doit être 1, 2 ou 3, pas « {} » ; plusieurs niveaux se séparent par "
               "des virgules, chacun une fois : « 1,2,3 ».")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Skipped(Exception):
    pass


def sheet_address(level, count, seed, answers=True):
    return f"fiche.html?level={level}&count={count}&seed={seed}&answers={1 if answers else 0}"


def open_sheet(page, query):
    page.driver.get(page.url + query)
    page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                  "the sheet")


def read_sheet(page):
    """What the sheet shows: per page, its exercises and key blocks, and the header."""
    return page.js("""
        const text = (e, s) => [...e.querySelectorAll(s)].map(x => x.textContent);
        return {
          title: document.title,
          problem: !document.getElementById('problem').hidden,
          messages: text(document, '#messages li'),
          pages: [...document.querySelectorAll('#sheet .page')].map(p => ({
            exercises: [...p.querySelectorAll('.exercise')].map(b => ({
              number: b.querySelector('.number').textContent,
              product: b.querySelector('.product').textContent,
              rows: text(b, '.writing').length})),
            key: [...p.querySelectorAll('.answer')].map(b => ({
              number: b.querySelector('.number').textContent,
              product: b.querySelector('.product').textContent,
              lines: text(b, '.key-line')})),
            headers: text(p, '.sheet-header h1, .sheet-header .level, .key-header'),
            footer: p.querySelector('.footer').textContent})),
          printable: !document.getElementById('print').hidden &&
                     !document.getElementById('print').disabled};""")


def sheet_products(sheet):
    return [e["product"] for p in sheet["pages"] for e in p["exercises"]]


def expected_key(product):
    a = solver.Answers(product)
    return ["= " + " + ".join(a.expansion), "= " + " + ".join(a.reduction), "= " + a.final]


def check_sheet(sheet, level, count, answers):
    """A whole sheet: numbered products, three rows each, the key from the solver."""
    pages = sheet["pages"]
    check(pages and not sheet["problem"], "a sheet shows")
    equal(sheet["title"], f"{SHEET_TITLE} — niveau {level}", "the sheet's title")
    equal(pages[0]["headers"][:2], [SHEET_TITLE, f"Niveau {level}"], "the header")
    products = sheet_products(sheet)
    equal(len(products), count, "exercises")
    equal(len(set(products)), count, "distinct products")
    numbers = [e["number"] for p in pages for e in p["exercises"]]
    equal(numbers, [f"{k})" for k in range(1, count + 1)], "numbering")
    for p in pages:
        for e in p["exercises"]:
            equal(e["rows"], 3, f"rows to write on under {e['product']}")
    for product in products:
        solver.Answers(product)  # a product of two binomials, or the test fails
        if level == 1:
            check("-" not in product, f"level 1 product {product}")
    for k, p in enumerate(pages):
        equal(p["footer"], f"Page {k + 1} / {len(pages)}", "page number")
    key = [b for p in pages for b in p["key"]]
    if not answers:
        equal(key, [], "no key")
        return
    equal([b["number"] for b in key], numbers, "the key's numbering")
    equal([b["product"] for b in key], products, "the key's products")
    for block in key:
        equal(block["lines"], expected_key(block["product"]), f"the key of {block['product']}")
    first_key = next(k for k, p in enumerate(pages) if p["key"])
    check(all(not p["exercises"] for p in pages[first_key:]),
          "the key's pages hold no exercise")
    check(all(not p["key"] for p in pages[:first_key]), "the key starts a page of its own")
    for p in pages[first_key:]:
        equal(p["headers"], [f"Corrigé — {SHEET_TITLE}, niveau {level}"], "the key's header")


def choose_levels(page, levels):
    """Checks exactly `levels` among the form's level boxes."""
    for n in (1, 2, 3):
        if n in levels and not page.el(f"ficheLevel{n}").is_selected():
            page.click(f"ficheLevel{n}")
    for n in (1, 2, 3):
        if n not in levels and page.el(f"ficheLevel{n}").is_selected():
            page.click(f"ficheLevel{n}")


def forget_form(page):
    """The form's kept choices, forgotten (they live in the browser's storage)."""
    page.js("localStorage.clear()")


def test_worksheet_form(page):
    """«Fiche…» opens the form; its values reach the sheet's address, in a tab of its own."""
    page.load(seed=2)
    forget_form(page)
    page.load(seed=2)
    page.click("fiche")
    check(page.js("return document.getElementById('ficheDialog').open"), "the form opens")
    equal(page.focused(), "ficheLevel1", "focus in the form")
    equal(page.js("return [...document.querySelectorAll('#ficheLevels label')]"
                  ".map(l => l.textContent.trim())"), SHEET_FORM_LEVELS, "the levels")
    equal(page.js("return [[1, 2, 3].map(n => document.getElementById('ficheLevel' + n).checked),"
                  " document.getElementById('ficheCount').value,"
                  " document.getElementById('ficheAnswers').checked]"),
          [[False, True, False], "12", True], "the form's defaults")
    # A count out of range: the engine's message, and the form stays.
    for typed in ("41", "0", "-3", "2.5"):
        count = page.el("ficheCount")
        count.clear()
        count.send_keys(typed)
        page.click("ficheCreate")
        equal(page.text("ficheError"),
              f"Le nombre d'exercices doit être un entier de 1 à 40, pas « {typed} ».",
              f"count {typed!r}")
        check(page.shown("ficheError"), "the message shows")
        equal(page.focused(), "ficheCount", "the focus on the count")
        equal(len(page.driver.window_handles), 1, f"no sheet opened for {typed!r}")
    # Escape closes the form; the focus goes back to «Fiche…».
    page.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    check(not page.js("return document.getElementById('ficheDialog').open"), "Escape closes")
    equal(page.focused(), "fiche", "focus back on «Fiche…»")

    main = page.driver.current_window_handle
    seeds = []
    for level, count, answers in ((1, 7, False), (3, 5, True), (2, 3, True)):
        page.click("fiche")
        check(not page.shown("ficheError"), "the form opens without the old message")
        choose_levels(page, [level])
        field = page.el("ficheCount")
        field.clear()
        field.send_keys(str(count))
        if page.el("ficheAnswers").is_selected() != answers:
            page.click("ficheAnswers")
        page.click("ficheCreate")
        page.wait_for(lambda: len(page.driver.window_handles) == 2, "the sheet's tab")
        sheet_tab = [h for h in page.driver.window_handles if h != main][0]
        page.driver.switch_to.window(sheet_tab)
        try:
            page.wait_for(lambda: page.js(
                "return document.documentElement.dataset.ready === 'true'"), "the sheet")
            address = page.driver.current_url
            query = address[len(page.url):]
            check(query.startswith("fiche.html?"), f"the sheet's address {address}")
            fields = dict(part.split("=") for part in query.split("?", 1)[1].split("&"))
            equal(sorted(fields), ["answers", "count", "forms", "level", "max", "seed"],
                  "the address's fields")
            equal([fields["level"], fields["count"], fields["answers"], fields["forms"],
                   fields["max"]],
                  [str(level), str(count), "1" if answers else "0", "sum,difference,conjugates",
                   "10"], "the form's values")
            check(fields["seed"].isdigit() and int(fields["seed"]) < 2 ** 32,
                  f"the seed {fields['seed']}")
            seeds.append(fields["seed"])
            check_sheet(read_sheet(page), level, count, answers)
        finally:
            page.driver.close()
            page.driver.switch_to.window(main)
    check(seeds[0] != seeds[1], "each sheet from the form has a seed of its own")
    # The exercise in progress is still there, and the form keeps its choices.
    page.click("fiche")
    equal(page.js("return [[1, 2, 3].map(n => document.getElementById('ficheLevel' + n).checked),"
                  " document.getElementById('ficheCount').value]"),
          [[False, True, False], "3"], "the form keeps its choices")
    page.click("ficheCancel")
    equal(page.focused(), "fiche", "focus back on «Fiche…»")
    # Enter in the count creates the sheet as the button does.
    page.click("fiche")
    page.el("ficheCount").send_keys(Keys.ENTER)
    page.wait_for(lambda: len(page.driver.window_handles) == 2, "the sheet's tab after Enter")
    page.driver.switch_to.window([h for h in page.driver.window_handles if h != main][0])
    page.driver.close()
    page.driver.switch_to.window(main)
    forget_form(page)


def test_worksheet_form_fits(page):
    """At every wide screen's width the form's levels show whole, none cut."""
    try:
        for width in (700, 1024, 1280, 1366, 1920):
            page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": 768, "deviceScaleFactor": 1, "mobile": False})
            page.load(seed=2)
            page.click("fiche")
            # Each level's label beside its box: nothing of it beyond what shows,
            # and every label inside the form.
            labels, dialog = page.js("""
                const box = document.getElementById('ficheDialog').getBoundingClientRect();
                const labels = [...document.querySelectorAll('#ficheLevels label')].map((l) => {
                  const r = l.getBoundingClientRect();
                  return [l.textContent.trim(), l.scrollWidth, l.clientWidth, r.left, r.right];
                });
                return [labels, [box.left, box.right]];""")
            check(len(labels) == 3, f"{width} px: three levels, not {labels}")
            for text, scroll, client, left, right in labels:
                check(scroll <= client + 0.5,
                      f"{width} px: «{text}» needs {scroll} px and shows {client}")
                check(left >= dialog[0] and right <= dialog[1] + 0.5,
                      f"{width} px: «{text}» at {left:.1f}–{right:.1f}, the form at {dialog}")
            check(dialog[0] >= 0 and dialog[1] <= width, f"{width} px: the form at {dialog}")
            page.click("ficheCancel")
    finally:
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})


def test_lone_surrogate(page):
    """Half a character left in a field becomes U+FFFD; the character after it stays."""
    page.load(seed=6)
    page.new_exercise(2)
    page.js("document.getElementById('Edit1').value = '\\uDC00x²';"
            "document.getElementById('Edit2').value = 'a\\uD800';")
    page.validate(1)
    page.click("correction")
    text = "\n".join(page.messages())
    check("\ufffdx²" in text, f"the correction shows «\ufffdx²»: {text!r}")
    check("a\ufffd" in text, f"the correction shows «a\ufffd»: {text!r}")
    check("\U00010078" not in text, "no character made of the half and the x")


def test_worksheet_against_the_solver(page):
    """Every product and every answer of the key, for 40 and 1 exercises, at both levels."""
    for level, count, seed, answers in ((2, 40, 12, True), (1, 40, 2024, True),
                                        (3, 40, 3, True), (2, 1, 0, True),
                                        (1, 25, 4294967295, False)):
        open_sheet(page, sheet_address(level, count, seed, answers))
        sheet = read_sheet(page)
        check(sheet["printable"], "«Imprimer» is offered")
        check_sheet(sheet, level, count, answers)
    # The engine's own pinned draw for this seed.
    open_sheet(page, sheet_address(2, 4, 12))
    equal(sheet_products(read_sheet(page)),
          ["(-4x+4)(-3x-8)", "(-5x-4)(3x-6)", "(-3x+10)(-3x-5)", "(-10x+6)(3x+10)"],
          "the products of seed 12")


def desktop_program():
    """The program built beside the page: TORVELLE_BINARY, or a known build folder."""
    named = os.environ.get("TORVELLE_BINARY")
    if named:
        check(os.access(named, os.X_OK), f"TORVELLE_BINARY={named} is not a program")
        return named
    for path in DESKTOP_PATHS:
        candidate = os.path.join(ROOT, path)
        if os.access(candidate, os.X_OK):
            return candidate
    raise Skipped("no desktop program built (set TORVELLE_BINARY)")


def pdf_pages(path):
    out = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                         check=True).stdout
    pages = out.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return pages


def pdf_info(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return dict(line.split(":", 1) for line in out.splitlines() if ":" in line)


# «12) (3x+5)(2-7x)» or «3) (5-2x)²» on a printed page.
NUMBERED = re.compile(r"(?:^|(?<=\s))(\d+)\)\s+(\([^()\s]*\)(?:\([^()\s]*\)|²))",
                      re.MULTILINE)


def test_worksheet_same_address_and_the_program(page):
    """The same address gives the same sheet, and the program's --seed the same products."""
    address = sheet_address(2, 40, 31337)
    open_sheet(page, address)
    first = read_sheet(page)
    open_sheet(page, address)
    equal(read_sheet(page), first, "the same address twice")
    open_sheet(page, sheet_address(2, 40, 31338))
    check(sheet_products(read_sheet(page)) != sheet_products(first), "another seed, another sheet")

    program = desktop_program()
    with tempfile.TemporaryDirectory(prefix="torvelle-web-") as folder:
        # The series' choices too: levels in order, identities, the largest number.
        for level, count, seed, answers, extra in (
                (2, 40, 31337, True, {}), (1, 12, 7, True, {}), (3, 30, 3, True, {}),
                (1, 5, 4294967295, False, {}),
                ("3,1,2", 40, 10, True, {"forms": "conjugates,difference", "max": "4"}),
                (3, 12, 10, True, {"forms": "sum,difference", "max": "07"})):
            pdf = os.path.join(folder, f"fiche-{count}-{seed}.pdf")
            command = [program, "--worksheet", pdf, "--level", str(level), "--count", str(count),
                       "--seed", str(seed)] + ([] if answers else ["--no-answers"])
            for name, value in extra.items():
                command += [f"--{name}", value]
            environment = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            environment["QT_QPA_PLATFORM"] = "offscreen"
            run = subprocess.run(command, capture_output=True, text=True, env=environment,
                                 timeout=60)
            equal(run.returncode, 0, f"{' '.join(command[1:])}: {run.stderr}")
            printed = pdf_pages(pdf)
            first_key = next((k for k, text in enumerate(printed) if "Corrigé" in text),
                             len(printed))
            desktop = [(int(n), product) for text in printed[:first_key]
                       for n, product in NUMBERED.findall(text)]
            open_sheet(page, sheet_address(level, count, seed, answers) +
                       "".join(f"&{name}={value}" for name, value in extra.items()))
            sheet = read_sheet(page)
            products = sheet_products(sheet)
            equal(desktop, list(enumerate(products, 1)),
                  f"level {level}, {count}, seed {seed}: the program's products")
            # The same pages: as many, with the same exercises on each.
            equal(len(sheet["pages"]), len(printed), "as many pages as the program's sheet")
            for k in range(first_key):
                equal([p for _, p in NUMBERED.findall(printed[k])],
                      [e["product"] for e in sheet["pages"][k]["exercises"]],
                      f"the exercises of page {k + 1}")
            # The same key: each of the page's answer lines in the program's key.
            key_text = re.sub(r"\s", "", "".join(printed[first_key:]))
            equal(bool(key_text), answers, "the program's key")
            for block in [b for p in sheet["pages"] for b in p["key"]]:
                for line in block["lines"]:
                    check(re.sub(r"\s", "", line) in key_text,
                          f"{block['product']}: {line!r} not in the program's key")


def print_to_pdf(page, path):
    printed = page.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
    with open(path, "wb") as out:
        out.write(base64.b64decode(printed["data"]))


def test_worksheet_prints(page):
    """Chromium's print: A4, whole exercises, the key from a page of its own."""
    with tempfile.TemporaryDirectory(prefix="torvelle-print-") as folder:
        for level, count, seed, answers in ((2, 40, 5, True), (1, 12, 8, True), (3, 40, 6, True),
                                            (2, 1, 3, True), (1, 15, 9, False)):
            open_sheet(page, sheet_address(level, count, seed, answers))
            sheet = read_sheet(page)
            pdf = os.path.join(folder, "printed.pdf")
            print_to_pdf(page, pdf)
            info = pdf_info(pdf)
            context = f"level {level}, {count}, seed {seed}"
            check(info["Page size"].strip().endswith("(A4)"), f"{context}: {info['Page size']}")
            equal(int(info["Pages"]), len(sheet["pages"]), f"{context}: printed pages")
            equal(info["Title"].strip(), f"{SHEET_TITLE} — niveau {level}", "the PDF's title")
            pages = pdf_pages(pdf)
            equal(len(pages), len(sheet["pages"]), f"{context}: pages of text")
            check(pages[0].lstrip().startswith(SHEET_TITLE), f"{context}: page 1's header")
            key_pages = [k for k, text in enumerate(pages) if "Corrigé" in text]
            exercise_pages = [k for k in range(len(pages)) if k not in key_pages]
            if answers:
                check(key_pages and key_pages == list(range(key_pages[0], len(pages))),
                      f"{context}: the key's pages {key_pages} close the sheet")
                for k in key_pages:
                    check(pages[k].lstrip().startswith("Corrigé"),
                          f"{context}: page {k + 1} starts with the key's header")
            else:
                equal(key_pages, [], f"{context}: no key")
            seen = {"exercises": [], "key": []}
            for k, text in enumerate(pages):
                numbers = [int(n) for n, _ in NUMBERED.findall(text)]
                check(f"Page {k + 1} / {len(pages)}" in text, f"{context}: page {k + 1}'s number")
                # Each block whole on its page: three «=» for each number.
                equal(text.count("="), 3 * len(numbers),
                      f"{context}: page {k + 1} has {len(numbers)} whole exercise(s)")
                rows = [line.strip() for line in text.splitlines() if "=" in line]
                if k in key_pages:
                    check(all(not row.endswith("=") for row in rows),
                          f"{context}: rows to write on in the key, page {k + 1}")
                    seen["key"] += numbers
                else:
                    check(all(row == "=" for row in rows),
                          f"{context}: answers among the exercises, page {k + 1}")
                    seen["exercises"] += numbers
            equal(seen["exercises"], list(range(1, count + 1)), f"{context}: every exercise once")
            equal(sorted(seen["key"]), list(range(1, count + 1)) if answers else [],
                  f"{context}: every answer once")
            check(exercise_pages == list(range(len(exercise_pages))),
                  f"{context}: the exercises come first")


BAD_ADDRESSES = [
    ("no parameter", "fiche.html", [NO_SHEET]),
    ("empty parameters", "fiche.html?level=&count=&seed=&answers=", [NO_SHEET]),
    ("no seed", "fiche.html?level=2&count=12&answers=1",
     ["Il manque la graine du tirage (seed) dans l'adresse de la fiche : un entier de 0 à "
      "4294967295."]),
    ("no level, no answers", "fiche.html?count=12&seed=4",
     ["Il manque le niveau (level) dans l'adresse de la fiche : 1, 2 ou 3.",
      "Il manque le choix du corrigé (answers) dans l'adresse de la fiche : 1 avec le corrigé, "
      "0 sans."]),
    ("level 4", sheet_address(4, 12, 4), [LEVEL_WRONG.format("4")]),
    ("count 41", sheet_address(1, 41, 4),
     ["Le nombre d'exercices doit être un entier de 1 à 40, pas « 41 »."]),
    ("count 0", sheet_address(1, 0, 4),
     ["Le nombre d'exercices doit être un entier de 1 à 40, pas « 0 »."]),
    ("seed too large", sheet_address(1, 12, 2 ** 32),
     ["La graine doit être un entier de 0 à 4294967295, pas « 4294967296 »."]),
    ("negative seed", sheet_address(1, 12, -1),
     ["La graine doit être un entier de 0 à 4294967295, pas « -1 »."]),
    ("answers 2", "fiche.html?level=1&count=12&seed=4&answers=2",
     ["Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas « 2 »."]),
    ("markup", "fiche.html?level=%3Cb%3E1%3C/b%3E&count=12&seed=4&answers=1",
     [LEVEL_WRONG.format("<b>1</b>")]),
    ("everything wrong", "fiche.html?level=deux&count=douze&seed=1e3&answers=oui",
     [LEVEL_WRONG.format("deux"),
      "Le nombre d'exercices doit être un entier de 1 à 40, pas « douze ».",
      "La graine doit être un entier de 0 à 4294967295, pas « 1e3 ».",
      "Le corrigé se choisit avec 1 (avec) ou 0 (sans), pas « oui »."]),
]


def test_worksheet_bad_addresses(page):
    """A bad or missing parameter: its French message, and no sheet."""
    for name, query, messages in BAD_ADDRESSES:
        open_sheet(page, query)
        sheet = read_sheet(page)
        equal(sheet["messages"], messages, f"{name}: the messages")
        check(sheet["problem"] and page.shown("problem"), f"{name}: the message shows")
        equal(sheet["pages"], [], f"{name}: no sheet")
        check(not sheet["printable"], f"{name}: nothing to print")
        check(not page.shown("copy"), f"{name}: no link to copy")
        equal(sheet["title"], "Pas de fiche — Torvelle", f"{name}: the title")
        equal(page.js("return document.querySelectorAll('#messages b').length"), 0,
              f"{name}: a parameter is shown as text")


def test_worksheet_copy_link(page):
    """«Copier le lien» puts the sheet's address on the clipboard and says so."""
    address = sheet_address(1, 6, 99)
    open_sheet(page, address)
    origin = page.url.rstrip("/")
    page.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    equal(page.value("link"), page.url + address, "the link shown")
    check(page.js("return document.getElementById('link').readOnly"), "the link is read-only")
    page.click("copy")
    page.wait_for(lambda: page.text("status"), "the copy's message")
    equal(page.text("status"), "Lien copié : ce lien donne toujours cette même fiche.",
          "the copy's message")
    equal(page.js("return navigator.clipboard.readText()"), page.url + address, "the clipboard")
    # The link opens the same sheet.
    products = sheet_products(read_sheet(page))
    page.driver.get(page.js("return navigator.clipboard.readText()"))
    page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                  "the sheet")
    equal(sheet_products(read_sheet(page)), products, "the copied link gives the same sheet")
    # Back to the drill.
    page.click("back")
    page.wait_for(lambda: page.js("return document.documentElement.dataset.ready === 'true'"),
                  "the page")
    equal(page.driver.title, "Torvelle", "«Torvelle» goes back to the drill")


def test_worksheet_on_a_phone(page):
    """On a phone the pages shrink to the width; the tools stay reachable."""
    open_sheet(page, sheet_address(2, 12, 4))
    widths = page.js("return [document.documentElement.scrollWidth, "
                     "document.documentElement.clientWidth]")
    check(widths[0] <= widths[1], f"sideways scroll {widths}")
    for id_ in ("print", "copy", "back"):
        rect = page.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.right, r.height];", id_)
        check(rect[0] >= 0 and rect[1] <= 360, f"{id_} outside the screen")
        check(id_ == "back" or rect[2] >= 44, f"{id_} is {rect[2]:.1f} px high")


def square_written_x2(page):
    """Row 1 right but its x² term written «x2»: the hint names the keys the screen has."""
    answers = page.new_exercise(1)
    slipped = [t.replace("x²", "x2") for t in answers.expansion]
    page.fill(1, slipped)
    k = next(i for i, t in enumerate(answers.expansion) if "x²" in t)
    equal(page.validate(1), [WRONG_FIELD[k + 1]], "row 1 with x2")
    return page.text("hintText")


def test_keyboard_square_hint(page):
    page.load(seed=5)
    check(not page.js("return matchMedia('(pointer: coarse)').matches"), "a mouse")
    equal(square_written_x2(page),
          "La valeur est juste : le carré s'écrit x², tapez x^2 ou la touche ².", "hint")


def test_touch_square_hint(page):
    page.load(seed=5)
    check(page.js("return matchMedia('(pointer: coarse)').matches"), "a touch screen")
    equal(square_written_x2(page), "La valeur est juste : le carré s'écrit x², touchez le "
          "bouton «x²» à côté de la ligne.", "hint")


def test_serve_options(site):
    """scripts/web.sh serves on the port and address it is given, and refuses a bad port."""
    script = os.path.join(ROOT, "scripts", "web.sh")
    for arguments in (["--port", "0"], ["--port", "65536"], ["--port", "http"], ["--port"],
                      ["--host", ""], ["--serve"]):
        run = subprocess.run(["bash", script] + arguments, capture_output=True, text=True,
                             timeout=60)
        equal(run.returncode, 2, f"web.sh {' '.join(arguments)}: {run.stderr}")
    port = browser.free_port()
    server = subprocess.Popen(["bash", script, "--port", str(port), "--host", "127.0.0.1"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              start_new_session=True)
    try:
        deadline = time.time() + 240
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/fiche.html",
                                            timeout=2) as answer:
                    equal(answer.status, 200, "fiche.html served")
                    check(b"worksheet.js" in answer.read(), "the sheet's page")
                    break
            except OSError:
                check(server.poll() is None, "web.sh stopped before serving")
                check(time.time() < deadline, "web.sh did not serve in time")
                time.sleep(0.2)
    finally:
        os.killpg(server.pid, signal.SIGTERM)
        output = server.communicate(timeout=30)[0]
    check(f"http://127.0.0.1:{port}/" in output, f"web.sh names its address: {output[-300:]}")


# ---------------------------------------------------------------- the runner

WIDE = [test_whole_exercises_level_1, test_whole_exercises_level_2, test_whole_exercises_level_3,
        test_level_3_by_the_identity,
        test_exercises_without_slips_and_the_score, test_correction,
        test_new_exercise_in_the_middle_of_row_2, test_reminder_and_vocabulary,
        test_typing_square_and_minus, test_hostile_text, test_keyboard_only, test_wide_layout,
        test_page_rules, test_enter_on_a_level_button, test_multiplication_sign,
        test_worksheet_form, test_worksheet_form_fits, test_lone_surrogate,
        test_worksheet_against_the_solver,
        test_worksheet_same_address_and_the_program, test_worksheet_prints,
        test_worksheet_bad_addresses, test_worksheet_copy_link, test_keyboard_square_hint]
PHONE = [test_engine_unavailable, test_phone_layout, test_worksheet_on_a_phone,
         test_correction_keeps_equations_whole, test_touch_square_hint]
OFFLINE = [test_offline]
SCRIPT = [test_serve_options]


def console_errors(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


skipped = []


def run_tests(page, tests, site, results):
    """Runs each test on the page; a test's failure does not stop the others."""
    for test in tests:
        name = test.__name__
        try:
            if test in OFFLINE:
                test(page, site)
            else:
                test(page)
            errors = console_errors(page.driver)
            if errors:
                raise Failure("browser console: " + " | ".join(errors))
            results[name] = True
            print(f"PASS {name}", flush=True)
        except Skipped as reason:
            skipped.append(name)
            results[name] = False
            print(f"SKIP {name}: {reason}", flush=True)
        except Exception as error:  # noqa: BLE001 - report and go on
            results[name] = False
            print(f"FAIL {name}: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
            console_errors(page.driver)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    wanted = set(sys.argv[2:])
    solver.self_check()
    results = {}
    for tests, window in ((WIDE, dict(width=1280, height=800)),
                          (PHONE, dict(width=360, height=740, mobile=True)),
                          (OFFLINE, dict(width=1024, height=768))):
        tests = [t for t in tests if not wanted or t.__name__ in wanted]
        if not tests:
            continue
        try:
            with browser.served(site) as url, browser.chromium(**window) as driver:
                run_tests(Page(driver, url), tests, site, results)
        except Exception as error:  # noqa: BLE001 - the browser or the server failed
            print(f"FAIL the browser or the server: {error}", flush=True)
            for test in tests:
                results.setdefault(test.__name__, False)
    # The scripts, without a browser.
    for test in [t for t in SCRIPT if not wanted or t.__name__ in wanted]:
        try:
            test(site)
            results[test.__name__] = True
            print(f"PASS {test.__name__}", flush=True)
        except Exception as error:  # noqa: BLE001 - report and go on
            results[test.__name__] = False
            print(f"FAIL {test.__name__}: {error}", flush=True)
            if not isinstance(error, Failure):
                traceback.print_exc()
    passed = sum(results.values())
    failed = len(results) - passed - len(skipped)
    print(f"{passed} passed, {failed} failed" + (f", {len(skipped)} skipped" if skipped else ""))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
