"""Playing the drill fast, for the series' and the SCORM package's tests.

The rows are filled and validated through the page's own controls (their
values set, their buttons clicked), and every message box is closed with its
«OK»; the right answers come from solver.py. A test file gives `run(...)` its
tests; each loads what it needs in the browser it is handed.
"""
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import solver  # noqa: E402

INSTRUCTION = "Développer et réduire "
BRAVO = "Bravo !"
LEVEL_BUTTONS = {1: "Button1", 2: "Button2", 3: "niveau3"}


class Failure(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_for(condition, what, timeout=15):
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.02)


class Drill:
    """The page in the browser's current frame."""

    def __init__(self, driver):
        self.driver = driver

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_ready(self):
        wait_for(lambda: self.js("return document.documentElement.dataset.ready === 'true'"),
                 "the engine to load")

    def text(self, id_):
        return self.js("return document.getElementById(arguments[0]).textContent", id_)

    def shown(self, id_):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return !!e && !e.hidden && e.getClientRects().length > 0", id_)

    def enabled(self, id_):
        return self.js("return !document.getElementById(arguments[0]).disabled", id_)

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def click(self, id_):
        self.js("document.getElementById(arguments[0]).click()", id_)

    def messages(self):
        """The messages shown one after another, each closed with «OK»."""
        wait_for(lambda: self.js("return document.getElementById('messageBox').open"),
                 "a message box")
        shown = []
        while self.js("return document.getElementById('messageBox').open"):
            shown.append(self.text("messageText"))
            self.click("messageOK")
            check(len(shown) < 10, "message boxes keep coming")
        return shown

    def product(self):
        instruction = self.text("Label1")
        check(instruction.startswith(INSTRUCTION), f"instruction {instruction!r}")
        return instruction[len(INSTRUCTION):]

    def answers(self):
        return solver.Answers(self.product())

    def row(self, row, texts):
        """Fills row `row` (1..3) and validates it; returns its messages."""
        first = {1: 1, 2: 5, 3: 8}[row]
        self.js("arguments[0].forEach((t, k) => {"
                " document.getElementById('Edit' + (arguments[1] + k)).value = t; });",
                list(texts), first)
        self.click(f"valid{row}")
        return self.messages()

    def solve(self, slip=False):
        """The exercise on screen solved; with `slip`, row 1 fails once first."""
        answers = self.answers()
        if slip:
            check(self.row(1, ["x"] * 4), "a wrong row 1 gives messages")
        self.row(1, answers.expansion)
        self.row(2, answers.reduction)
        equal(self.row(3, [answers.final]), [BRAVO], "row 3")
        return answers


def console_errors(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def run(tests, site, wanted, width=1280, height=800, plain=()):
    """Runs the browser tests, each as test(driver, url, site), in one browser,
    then the `plain` ones as test(site); any console error fails the test."""
    results = {}
    tests = [t for t in tests if not wanted or t.__name__ in wanted]
    if tests:
        try:
            with browser.served(site) as url, browser.chromium(width, height) as driver:
                for test in tests:
                    name = test.__name__
                    try:
                        test(driver, url, site)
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
                        console_errors(driver)
                        driver.switch_to.default_content()
        except Exception as error:  # noqa: BLE001 - the browser or the server failed
            print(f"FAIL the browser or the server: {error}", flush=True)
            for test in tests:
                results.setdefault(test.__name__, False)
    for test in [t for t in plain if not wanted or t.__name__ in wanted]:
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
    print(f"{passed} passed, {len(results) - passed} failed")
    return 1 if passed < len(results) or not passed else 0
