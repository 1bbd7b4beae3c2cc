"""The page as it shows on a school laptop's short page area and on a phone.

    /usr/bin/python3 tests/web/screens_test.py build-web [test-name ...]

At 1366 × 640 (a 1366 × 768 screen under the browser's bars), 1280 × 600 and
360 × 640 (a phone), every message box of a validation lies inside the page
area, and after each row's slip the hint and the field at fault show together
without the pupil scrolling. The bilan on a phone: no sideways scroll, chart
labels of at least 12 pixels, a scale on the sittings' chart.
"""
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
from page_test import Failure, Page, check, console_errors  # noqa: E402
from record_test import RecordPage, play_sitting  # noqa: E402

SIZES = [("laptop 1366 × 640", dict(width=1366, height=640)),
         ("laptop 1280 × 600", dict(width=1280, height=600)),
         ("phone 360 × 640", dict(width=360, height=640, mobile=True))]

INSIDE = """
    const r = document.getElementById(arguments[0]).getBoundingClientRect();
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    return [r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 &&
            r.right <= width && r.bottom <= height, [r.left, r.top, r.right, r.bottom],
            [width, height]];"""


def expect_inside(page, id_, what):
    inside, box, area = page.js(INSIDE, id_)
    check(inside, f"{what}: {id_} at {[round(v) for v in box]} outside the page area {area}")


def messages_in_view(page, what):
    """Closes the messages one by one, each box checked inside the page area."""
    page.wait_for(page.dialog_open, "a message box")
    shown = []
    while page.dialog_open():
        expect_inside(page, "messageBox", what)
        shown.append(page.text("messageText"))
        page.click("messageOK")
        check(len(shown) < 10, "message boxes keep coming")
    return shown


def slip_then_right(page, row, first, slip, right, what):
    """One slip of the row, whose hint must show with its field; then the row right."""
    page.fill(first, slip)
    page.click(f"valid{row}")
    messages_in_view(page, f"{what}, row {row} slip")
    page.wait_for(lambda: page.shown("indice"), f"{what}: the hint of row {row}")
    field = page.focused()
    check(field and field.startswith("Edit"), f"{what}: focus {field!r} after row {row}'s slip")
    expect_inside(page, "indice", f"{what}, row {row} slip")
    expect_inside(page, field, f"{what}, row {row} slip")
    page.fill(first, right)
    page.click(f"valid{row}")
    messages_in_view(page, f"{what}, row {row} right")
    expect_inside(page, page.focused(), f"{what}, after row {row}")


def unparenthesised(term):
    return term[1:-1] if term.startswith("(") else term


def play_with_slips(page, level, what):
    answers = page.new_exercise(level)
    # Row 1: a term with an upper-case X, or a negative one without its
    # parentheses; each field in turn is the one at fault.
    for k in range(4):
        slipped = list(answers.expansion)
        term = slipped[k]
        slipped[k] = unparenthesised(term) if term.startswith("(") else (
            term.replace("x", "X") if "x" in term else term + "X")
        page.fill(1, slipped)
        page.click("valid1")
        messages_in_view(page, f"{what}, row 1 field {k + 1}")
        page.wait_for(lambda: page.shown("indice"), f"{what}: the hint of row 1")
        expect_inside(page, "indice", f"{what}, row 1 field {k + 1}")
        expect_inside(page, page.focused(), f"{what}, row 1 field {k + 1}")
        # Scrolled back to the top, as a pupil reading the instruction again.
        page.js("window.scrollTo(0, 0)")
    page.fill(1, answers.expansion)
    page.click("valid1")
    messages_in_view(page, f"{what}, row 1 right")
    slip_then_right(page, 2, 5, [answers.reduction[0], answers.reduction[2], answers.x_terms[0]],
                    answers.reduction, what)
    page.js("window.scrollTo(0, 0)")
    slip_then_right(page, 3, 8, [answers.final.replace("x", "x ")], [answers.final], what)


def test_hint_in_view(page, what):
    page.load(seed=21)
    for level in (1, 2, 3):
        play_with_slips(page, level, f"{what}, level {level}")


CHART_TEXTS = """
    const out = [];
    for (const chart of document.querySelectorAll('#bilanFamilies, #bilanSittings'))
      for (const text of chart.querySelectorAll('text')) {
        const r = text.getBoundingClientRect();
        out.push([chart.id, text.getAttribute('class'), text.textContent,
                  Number(getComputedStyle(text).fontSize.replace('px', '')) *
                    chart.getBoundingClientRect().width / chart.viewBox.baseVal.width,
                  r.left, r.right]);
      }
    return out;"""


def test_bilan_on_a_phone(page, what):
    """The bilan at 360 pixels: read without sideways scrolling, its charts'
    labels 12 pixels or more, the sittings' chart with its scale."""
    page = RecordPage(page.driver, page.url)
    page.clear_storage()
    page.load(seed=21)
    play_sitting(page)
    page.open_bilan()
    scroll, width = page.js("return [document.documentElement.scrollWidth, "
                            "document.documentElement.clientWidth]")
    check(scroll <= width, f"{what}: the bilan scrolls sideways: {scroll} > {width}")
    # The table of levels whole, not in a box that scrolls.
    inner, outer = page.js("const t = document.getElementById('bilanLevels');"
                           "return [t.scrollWidth, t.parentElement.clientWidth]")
    check(inner <= outer, f"{what}: the table of levels is {inner} wide in {outer}")
    texts = page.js(CHART_TEXTS)
    check(any(c == "bilanFamilies" for c, *_ in texts), f"{what}: no families' chart")
    for chart, kind, text, size, left, right in texts:
        check(size >= 12, f"{what}: {chart} {kind} «{text}» drawn {size:.1f} px high")
        check(left >= 0 and right <= width, f"{what}: {chart} «{text}» at {left:.0f}–{right:.0f}")
    scale = [text for chart, kind, text, *_ in texts if chart == "bilanSittings" and kind == "scale"]
    check(scale == ["0 %", "50 %", "100 %"], f"{what}: the sittings' scale {scale}")
    page.driver.save_screenshot("/tmp/f-bilan-phone.png")


def run(wanted):
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    results = {}
    with browser.served(site) as url:
        for what, window in SIZES:
            for test in TESTS:
                name = f"{test.__name__} ({what})"
                if wanted and test.__name__ not in wanted:
                    continue
                if test in PHONE_ONLY and not window.get("mobile"):
                    continue
                try:
                    with browser.chromium(**window) as driver:
                        page = Page(driver, url)
                        test(page, what)
                        errors = console_errors(driver)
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
    print(f"{passed} passed, {len(results) - passed} failed")
    return 1 if passed < len(results) or not passed else 0


TESTS = [test_hint_in_view, test_bilan_on_a_phone]
PHONE_ONLY = [test_bilan_on_a_phone]

if __name__ == "__main__":
    sys.exit(run(set(sys.argv[2:])))
