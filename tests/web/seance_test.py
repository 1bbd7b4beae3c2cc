"""Browser tests of the séance code: «Fiche…» shows it, «Séance…» and
index.html?code=… play its series, the same on any copy of the page.

    /usr/bin/python3 tests/web/seance_test.py build-web [test-name ...]

The series is checked against version A or B of the sheet of the code's
settings, drawn by the engine in the page; every test starts with no series
kept in the browser.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

import browser  # noqa: E402
from drill import LEVEL_BUTTONS, Drill, check, equal, run, wait_for  # noqa: E402

BAD_CHECK = ("Ce code n'est pas celui d'une séance : un caractère est mal recopié ou deux "
             "sont inversés. Vérifiez-le au tableau.")


def forget_series(driver, url):
    driver.get(url + "index.html")
    Drill(driver).wait_ready()
    driver.execute_script("""
        for (const key of Object.keys(localStorage))
          if (key.startsWith('torvelle.series.')) localStorage.removeItem(key);""")


def engine_call(driver, script, *args):
    """Runs `script` with `engine`, a fresh engine of the page, and returns its value."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const args = arguments;
        import('./engine.js').then((m) => m.default()).then((engine) => {
          done((""" + script + """)(engine, ...Array.from(args).slice(0, -1)));
        });""", *args)


def code_of(driver, url, version="A", own=False, **settings):
    forget_series(driver, url)
    query = {name: str(value) for name, value in settings.items()}
    return engine_call(driver, "(e, q, v, o) => e.seriesCode(q, v, o)", query, version, own)


def products_of(driver, url, version="A", **settings):
    """The exercises of the sheet of these settings, as the engine draws them."""
    driver.get(url + "index.html")
    query = {name: str(value) for name, value in settings.items()}
    query.update(answers="1", versions="2" if version == "B" else "1")
    sheet = engine_call(driver, "(e, q) => e.sheet(q)", query)
    check(sheet["passed"], f"the sheet {query}: {sheet['messages']}")
    return [e["product"] for e in sheet["sheets"][1 if version == "B" else 0]]


def play_through(page, count):
    """Every exercise solved in turn with «Exercice suivant»; their products."""
    seen = []
    for number in range(1, count + 1):
        equal(page.text("serie"), f"Exercice {number} sur {count}", f"exercise {number}'s line")
        seen.append(page.product())
        page.solve()
        if number < count:
            wait_for(lambda: page.focused() == "suivant", "the focus on «Exercice suivant»")
            page.click("suivant")
    return seen


def type_code(page, code):
    page.click("seance")
    wait_for(lambda: page.js("return document.getElementById('seanceDialog').open"),
             "the séance form")
    equal(page.focused(), "seanceCode", "the focus in the code's field")
    page.js("document.getElementById('seanceCode').value = arguments[0]", code)
    page.click("seanceStart")


def test_form_shows_the_code_and_its_link(driver, url, site):
    forget_series(driver, url)
    page = Drill(driver)
    page.js("localStorage.removeItem('torvelle.worksheet')")
    driver.get(url + "index.html")
    page.wait_ready()
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
        "origin": url.rstrip("/")})
    page.click("fiche")
    page.js("document.getElementById('ficheSeed').value = '4321';"
            "document.getElementById('ficheSeed').dispatchEvent(new Event('input'));")
    code = page.text("ficheCode")
    equal(code, engine_call(driver, "(e) => e.seriesCode({level: '2', forms: "
                            "'sum,difference,conjugates', max: '10', count: '12', seed: '4321'},"
                            " 'A', false)"), "the code of the form's choices")
    equal(len(code), 9, "nine characters")
    check(page.shown("ficheCode") and page.shown("ficheLink"), "the code and «Copier le lien»")
    equal(page.text("ficheLink"), "Copier le lien", "the button's text")
    page.click("ficheLink")
    link = f"{url}index.html?code={code}"
    wait_for(lambda: page.text("ficheStatus"), "the link's message")
    equal(page.text("ficheStatus"), f"Lien copié : {link}", "the link's message")
    # Each fresh opening draws a seed that the code carries.
    for _ in range(5):
        page.click("ficheCancel")
        page.click("fiche")
        check(len(page.text("ficheCode")) == 9, "a code at each opening")
        check(int(page.js("return document.getElementById('ficheSeed').value")) < 2 ** 20,
              "a seed a code carries")
    # A seed typed above the codes' range: no code, and the form says why.
    page.js("document.getElementById('ficheSeed').value = '4000000000';"
            "document.getElementById('ficheSeed').dispatchEvent(new Event('input'));")
    equal(page.text("ficheCode"), "", "no code for that seed")
    check("de 0 à 1048575" in page.text("ficheCodeNote"), page.text("ficheCodeNote"))
    # Each pupil's own draw, or two versions: other codes.
    page.click("ficheOwnDraws")
    own = page.text("ficheCode")
    check(len(own) == 9 and own != code, f"a code of own draws: {own!r}")
    page.click("ficheVersions")
    check(page.text("ficheCode") not in (own, code, ""), "a code of two versions")
    page.click("ficheCancel")


def test_two_fresh_profiles_get_the_same_products(driver, url, site):
    code = code_of(driver, url, level="1,3", forms="sum,conjugates", max=6, count=4, seed=2024)
    expected = products_of(driver, url, level="1,3", forms="sum,conjugates", max=6, count=4,
                           seed=2024)
    seen = []
    for _ in range(2):
        with browser.chromium() as fresh:
            fresh.get(f"{url}index.html?code={code.lower()}")
            page = Drill(fresh)
            page.wait_ready()
            seen.append(play_through(page, 4))
    equal(seen[0], expected, "the first profile's series")
    equal(seen[1], expected, "the second profile's series")


def test_single_file_from_another_folder(driver, url, site):
    code = code_of(driver, url, level=2, count=3, seed=77)
    driver.get(f"{url}index.html?code={code}")
    page = Drill(driver)
    page.wait_ready()
    served = play_through(page, 3)
    with tempfile.TemporaryDirectory(prefix="torvelle-usb-") as folder:
        copy = os.path.join(folder, "Clé USB", "maths", "torvelle.html")
        os.makedirs(os.path.dirname(copy))
        shutil.copy(os.path.join(site, "torvelle.html"), copy)
        with browser.chromium() as other:
            other.get("file://" + copy)
            page = Drill(other)
            page.wait_ready()
            type_code(page, " " + code[:4] + "-" + code[4:].lower() + " ")
            equal(play_through(page, 3), served, "the single file's series")
            equal(page.text("serie"), "Fin de la série : 3 sur 3 réussis sans la correction "
                  "(100 %)", "its end")
            # The link form works in the single file too.
            other.get("file://" + copy + "?code=" + code)
            page.wait_ready()
            equal(page.text("serie"), "Fin de la série : 3 sur 3 réussis sans la correction "
                  "(100 %)", "the same code again: the finished series")


def test_a_whole_series_and_again(driver, url, site):
    code = code_of(driver, url, level="3,2", max=5, count=3, seed=5)
    expected = products_of(driver, url, level="3,2", max=5, count=3, seed=5)
    driver.get(f"{url}index.html?code={code}")
    page = Drill(driver)
    page.wait_ready()
    equal(page.text("score"), "Exercice 1 sur 3 · réussis : 0 · du premier coup : 0",
          "the series' score line at the start")
    equal(page.product(), expected[0], "exercise 1")
    page.solve(slip=True)
    equal(page.text("score"), "Exercice 1 sur 3 · réussis : 1 · du premier coup : 0",
          "solved after a slip")
    page.click("suivant")
    page.solve()
    equal(page.text("score"), "Exercice 2 sur 3 · réussis : 2 · du premier coup : 1",
          "solved at the first try")
    page.click("suivant")
    equal(page.product(), expected[2], "exercise 3")
    page.solve()
    equal(page.text("serie"), "Fin de la série : 3 sur 3 réussis sans la correction (100 %)",
          "the end")
    equal(page.text("score"), "Exercice 3 sur 3 · réussis : 3 · du premier coup : 2",
          "one score: the series'")
    check(page.shown("recommencer"), "«Recommencer la série»")
    page.click("recommencer")
    equal(page.text("serie"), "Exercice 1 sur 3", "started afresh")
    equal(page.product(), expected[0], "the same exercises again")
    equal(page.text("score"), "Exercice 1 sur 3 · réussis : 0 · du premier coup : 0",
          "the score afresh")


def test_level_button_asks_and_leaving_loses_nothing(driver, url, site):
    code = code_of(driver, url, level=1, count=5, seed=9)
    expected = products_of(driver, url, level=1, count=5, seed=9)
    driver.get(f"{url}index.html?code={code}")
    page = Drill(driver)
    page.wait_ready()
    page.solve()
    page.click("suivant")
    equal(page.product(), expected[1], "exercise 2")
    page.row(1, page.answers().expansion)
    page.click(LEVEL_BUTTONS[2])
    wait_for(lambda: page.shown("continuerSerie"), "the question")
    check("Quitter la série ?" in page.text("askText"), page.text("askText"))
    equal(page.focused(), "continuerSerie", "«Continuer la série» is the default")
    # Escape, as the default button, keeps the series.
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(lambda: not page.shown("continuerSerie"), "the question closed")
    equal(page.product(), expected[1], "still exercise 2")
    equal(page.text("serie"), "Exercice 2 sur 5", "still in the series")
    check(page.shown("Edit5"), "row 2 still open")
    # Left for an exercise at level 2: the drill's own.
    page.click(LEVEL_BUTTONS[2])
    wait_for(lambda: page.shown("quitterSerie"), "the question again")
    page.click("quitterSerie")
    check(not page.shown("serie"), "the series' line gone")
    check(page.text("score").startswith("Réussis"), f"the drill's score line: {page.text('score')}")
    check(page.product() not in expected, "an exercise of the drill")
    page.solve()
    page.click(LEVEL_BUTTONS[1])
    check(not page.shown("continuerSerie"), "no question outside the series")
    # The code opened again: back at exercise 2, the same product.
    driver.get(f"{url}index.html?code={code}")
    page.wait_ready()
    equal(page.text("serie"), "Exercice 2 sur 5", "resumed")
    equal(page.product(), expected[1], "the same product")
    equal(page.text("score"), "Exercice 2 sur 5 · réussis : 1 · du premier coup : 1",
          "its results so far")


def test_reload_resumes(driver, url, site):
    code = code_of(driver, url, level=2, count=4, seed=123)
    driver.get(f"{url}?code={code}")
    page = Drill(driver)
    page.wait_ready()
    page.solve()
    page.click("suivant")
    page.row(1, ["x"] * 4)
    page.click("correction")
    page.messages()
    page.click("suivant")
    product = page.product()
    equal(page.text("serie"), "Exercice 3 sur 4", "exercise 3")
    driver.refresh()
    page.wait_ready()
    equal(page.text("serie"), "Exercice 3 sur 4", "the same exercise after a reload")
    equal(page.product(), product, "the same product")
    equal(page.text("score"), "Exercice 3 sur 4 · réussis : 1 · du premier coup : 1",
          "the same score")


def test_two_tabs_follow_each_other(driver, url, site):
    code = code_of(driver, url, level=1, count=3, seed=31)
    expected = products_of(driver, url, level=1, count=3, seed=31)
    driver.get(f"{url}index.html?code={code}")
    page = Drill(driver)
    page.wait_ready()
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(f"{url}index.html?code={code}")
    page.wait_ready()
    second = driver.current_window_handle
    equal(page.product(), expected[0], "the second tab at exercise 1")
    driver.switch_to.window(first)
    page.solve()
    page.click("suivant")
    driver.switch_to.window(second)
    wait_for(lambda: page.text("serie") == "Exercice 2 sur 3", "the second tab following")
    equal(page.product(), expected[1], "exercise 2 in the second tab")
    equal(page.text("score"), "Exercice 2 sur 3 · réussis : 1 · du premier coup : 1",
          "its score line")
    page.solve()
    driver.switch_to.window(first)
    # Exercise 2, solved in the other tab: this one goes on to exercise 3.
    wait_for(lambda: page.text("score") == "Exercice 3 sur 3 · réussis : 2 · du premier coup : 2",
             "the first tab following")
    equal(page.product(), expected[2], "exercise 3 in the first tab")
    driver.switch_to.window(second)
    driver.close()
    driver.switch_to.window(first)
    # Nothing lost: the code opened again.
    driver.get(f"{url}index.html?code={code}")
    page.wait_ready()
    equal(page.text("score"), "Exercice 3 sur 3 · réussis : 2 · du premier coup : 2",
          "both tabs' work kept")


def test_bad_codes(driver, url, site):
    good = code_of(driver, url, level=2, count=4, seed=8)
    swapped = good[1] + good[0] + good[2:] if good[0] != good[1] else good[:-1] + "0"
    driver.get(url + "index.html")
    page = Drill(driver)
    page.wait_ready()
    page.click(LEVEL_BUTTONS[1])
    product = page.product()
    cases = [
        (swapped, BAD_CHECK),
        (good[:-1], "Ce code est trop court : un code de séance a 9 lettres ou chiffres, "
                    "celui-ci 8. Vérifiez-le au tableau."),
        (good + "A" * 5000, "Ce code est trop long : un code de séance a 9 lettres ou chiffres, "
                            "celui-ci 5009. Vérifiez-le au tableau."),
        ("<b>U</b>", "Un code de séance n'a que des chiffres et des lettres (sans U ni Z) : « < » "
                     "n'en fait pas partie."),
        ("", "Tapez le code de la séance : 9 lettres ou chiffres, comme au tableau."),
    ]
    for typed, message in cases:
        type_code(page, typed)
        equal(page.text("seanceError"), message, f"{typed[:20]!r}'s message")
        check(page.shown("seanceError"), "the message shows")
        equal(page.focused(), "seanceCode", "the focus back in the field")
        page.click("seanceCancel")
        check(not page.shown("serie"), "nothing started")
        equal(page.product(), product, "the drill as it was")
    # Enter in the field starts as «Commencer» does: here a good code.
    page.click("seance")
    wait_for(lambda: page.js("return document.getElementById('seanceDialog').open"), "the form")
    driver.find_element("id", "seanceCode").send_keys(good.lower() + Keys.ENTER)
    wait_for(lambda: page.shown("serie"), "the series started by Enter")
    equal(page.text("serie"), "Exercice 1 sur 4", "the code's series")
    # In a link: its message, and the free drill.
    driver.get(f"{url}index.html?code={swapped}")
    equal(page.messages(), [BAD_CHECK], "the link's message")
    page.wait_ready()
    check(not page.shown("serie"), "no series from a bad code")


def test_link_and_code_disagree(driver, url, site):
    code = code_of(driver, url, level=1, count=2, seed=3)
    expected = products_of(driver, url, level=1, count=2, seed=3)
    driver.get(f"{url}index.html?level=3&count=9&code={code}")
    page = Drill(driver)
    equal(page.messages(), [f"Les réglages de ce lien ne sont pas ceux de son code : la série "
                            f"jouée est celle du code {code}."], "the page says so")
    page.wait_ready()
    equal(page.text("serie"), "Exercice 1 sur 2", "the code's series")
    equal(page.product(), expected[0], "the code's exercise")
    # Settings that agree with the code say nothing.
    forget_series(driver, url)
    driver.get(f"{url}index.html?level=1&count=2&code={code}")
    page.wait_ready()
    check(not page.js("return document.getElementById('messageBox').open"), "no message")


def test_versions_a_and_b_and_own_draws(driver, url, site):
    code = code_of(driver, url, version="?", level=2, count=3, seed=55, versions=2)
    b = products_of(driver, url, version="B", level=2, count=3, seed=55)
    driver.get(f"{url}index.html?code={code}")
    page = Drill(driver)
    wait_for(lambda: page.shown("versionB"), "the choice of version")
    page.click("versionB")
    page.wait_ready()
    equal(page.product(), b[0], "version B's exercise 1")
    driver.refresh()
    page.wait_ready()
    check(not page.shown("versionB"), "the version is kept")
    equal(page.product(), b[0], "still version B")
    # Each pupil's own draw: two fresh profiles draw their own.
    own = code_of(driver, url, own=True, level=2, count=40)
    seen = set()
    for _ in range(3):
        with browser.chromium() as fresh:
            fresh.get(f"{url}index.html?code={own}")
            page = Drill(fresh)
            page.wait_ready()
            equal(page.text("serie"), "Exercice 1 sur 40", "a 40-exercise series")
            seen.add(page.product())
    check(len(seen) > 1, f"own draws gave {seen}")


def bilan_series(page):
    """The bilan opened: its «Séances» heading (or None) and lines."""
    page.click("bilan")
    wait_for(lambda: page.shown("bilanView"), "the bilan")
    return page.js("""
        const heading = [...document.querySelectorAll('#bilanView h2')]
          .find((h) => h.textContent === 'Séances');
        return [heading ? heading.textContent : null,
                [...document.querySelectorAll('#bilanSeances li')].map((li) => li.textContent),
                document.querySelectorAll('#bilanSeances li *:not(strong)').length];""")


def test_bilan_shows_each_series(driver, url, site):
    forget_series(driver, url)
    page = Drill(driver)
    equal(bilan_series(page)[:2], [None, []], "no series played: no «Séances»")
    code = code_of(driver, url, level=2, count=4, seed=77)
    driver.get(f"{url}index.html?code={code}")
    page.wait_ready()
    page.solve(slip=True)
    page.click("suivant")
    page.solve()
    page.click("suivant")
    equal(page.text("serie"), "Exercice 3 sur 4", "at exercise 3")
    # Beside it, values that are not series: never shown, never markup.
    page.js("""
        localStorage.setItem('torvelle.series.code:ZZZ', '<b>gras</b>');
        localStorage.setItem('torvelle.series.code:<b>X</b>', JSON.stringify(
          {seed: '1', version: 'A', done: 'r', firsts: '1', saved: '2026-01-01T00:00:00Z'}));
        localStorage.setItem('torvelle.series.code:' + arguments[0] + '.illisible.1', '{}');
        localStorage.setItem('torvelle.series.link:level=1&forms=&max=&count=3&seed=4',
          JSON.stringify({seed: '4', version: 'A', done: 'rrc', firsts: '101',
                          saved: '2020-05-04T10:00:00Z'}));
        localStorage.setItem('torvelle.series.link:level=1&forms=&max=&count=2&seed=5',
          JSON.stringify({seed: '5', version: 'A', done: 'rrr', firsts: '111'}));""", code)
    heading, lines, markup = bilan_series(page)
    equal(heading, "Séances", "the section's heading")
    equal(len(lines), 2, f"the code's series and the link's, the last played first: {lines}")
    check(lines[0].startswith(
        f"{code} · Exercice 3 sur 4 · réussis : 2 · du premier coup : 1 · le "),
        f"the code's series as one unit: {lines[0]}")
    equal(lines[1][:lines[1].index(" · le ")],
          "lien · terminée · réussis : 2 · du premier coup : 2", "the link's series, ended")
    equal(markup, 0, "no stored markup in the page")


TESTS = [
    test_form_shows_the_code_and_its_link,
    test_two_fresh_profiles_get_the_same_products,
    test_single_file_from_another_folder,
    test_a_whole_series_and_again,
    test_level_button_asks_and_leaving_loses_nothing,
    test_reload_resumes,
    test_two_tabs_follow_each_other,
    test_bad_codes,
    test_link_and_code_disagree,
    test_versions_a_and_b_and_own_draws,
    test_bilan_shows_each_series,
]

if __name__ == "__main__":
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    sys.exit(run(TESTS, site, set(sys.argv[2:])))
