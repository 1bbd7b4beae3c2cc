"""Browser tests of the drill from a link: index.html?level=…&count=… plays a series.

    /usr/bin/python3 tests/web/series_link_test.py build-web [test-name ...]

A series is played to its end as a pupil would, with «Exercice suivant»
bringing its next exercise: the line above the exercise, the exercises in the
order of the sheet of the same parameters (version A, drawn by the engine),
the score at the end. Without the parameters the page is the
free drill; a wrong link says why and leaves the free drill. Each test
starts with no series kept in the browser.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import solver  # noqa: E402
from drill import LEVEL_BUTTONS, Drill, check, equal, run, wait_for  # noqa: E402


def sheet_products(driver, url, **asked):
    """Version A of the sheet of the same parameters, drawn by a fresh engine."""
    driver.get(url + "index.html")
    Drill(driver).wait_ready()
    asked = {name: str(value) for name, value in asked.items()}
    asked["answers"] = "1"
    sheet = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        import('./engine.js').then((m) => m.default())
          .then((engine) => done(engine.sheet(arguments[0])));""", asked)
    check(sheet["passed"], f"the sheet {asked}: {sheet['messages']}")
    return [(e["product"], e["level"]) for e in sheet["sheets"][0]]


def forget_series(driver, url):
    """No series kept in the browser: each link starts its series anew."""
    driver.get(url + "index.html")
    driver.execute_script("""
        for (const key of Object.keys(localStorage))
          if (key.startsWith('torvelle.series.')) localStorage.removeItem(key);""")


def open_series(driver, url, query, forget=True):
    if forget:
        forget_series(driver, url)
    driver.get(f"{url}index.html?{query}")
    page = Drill(driver)
    page.wait_ready()
    return page


def test_series_played_to_its_end(driver, url, site):
    products = [p for p, _ in sheet_products(driver, url, level=2, count=4, seed=31)]
    equal(len(products), 4, "products of the sheet")
    page = open_series(driver, url, "level=2&count=4&seed=31")
    # Exercise 1 is on screen at once, solved at the first try.
    equal(page.text("serie"), "Exercice 1 sur 4", "the series' line")
    check(page.shown("serie"), "the series' line shows")
    check(not page.shown("plateforme"), "no platform line on the plain page")
    equal(page.product(), products[0], "exercise 1")
    equal(page.focused(), "Edit1", "focus on exercise 1")
    check(not page.shown("suivant"), "no «Exercice suivant» before the exercise is done")
    page.solve()
    equal(page.text("serie"), "Exercice 1 sur 4", "the line after Bravo")
    # «Exercice suivant» brings the next exercise of the series.
    wait_for(lambda: page.focused() == "suivant", "the focus on «Exercice suivant»")
    page.click("suivant")
    equal(page.text("serie"), "Exercice 2 sur 4", "after «Exercice suivant»")
    equal(page.product(), products[1], "exercise 2")
    check(not page.shown("suivant"), "«Exercice suivant» hidden again")
    # Exercise 2: a failed row and the correction, then solved.
    page.row(1, ["x"] * 4)
    page.click("correction")
    page.messages()
    check(page.shown("suivant"), "«Exercice suivant» after the correction")
    page.solve()
    page.click("suivant")
    equal(page.product(), products[2], "exercise 3")
    equal(page.text("serie"), "Exercice 3 sur 4", "exercise 3's line")
    # Exercise 3 left unsolved once its correction is shown; exercise 4
    # solved after a slip ends the series.
    page.row(1, ["x"] * 4)
    page.click("correction")
    page.messages()
    page.click("suivant")
    equal(page.product(), products[3], "exercise 4")
    page.solve(slip=True)
    equal(page.text("serie"), "Fin de la série : 2 sur 4 réussis sans la correction (50 %)",
          "the end of the series")
    check(not page.shown("suivant"), "no «Exercice suivant» at the end")
    check(page.shown("recommencer"), "«Recommencer la série» at the end")
    wait_for(lambda: page.focused() == "serie", "the focus on the series' end")
    equal(page.text("score"), "Exercice 4 sur 4 · réussis : 2 · du premier coup : 1",
          "the series' own score line")


def test_mixed_levels_forms_and_max(driver, url, site):
    asked = dict(level="3,1", forms="difference", max=4, count=5, seed=77)
    expected = sheet_products(driver, url, **asked)
    equal([level for _, level in expected], [3, 3, 3, 1, 1], "the levels shared out in order")
    page = open_series(driver, url, "&".join(f"{k}={v}" for k, v in asked.items()))
    for number, (product, level) in enumerate(expected, start=1):
        equal(page.text("serie"), f"Exercice {number} sur 5", f"exercise {number}'s line")
        equal(page.product(), product, f"exercise {number}")
        numbers = [abs(v) for factor in solver.parse_product(product) for v, _ in factor]
        check(all(n <= 4 for n in numbers), f"{product}: numbers within max")
        if level == 3:
            check(product.endswith("²") and "-" in product, f"{product} is an (a-b)²")
        page.solve()
        page.click("suivant")
    equal(page.text("serie"), "Fin de la série : 5 sur 5 réussis sans la correction (100 %)",
          "the end")


def test_series_ending_on_an_unsolved_exercise(driver, url, site):
    page = open_series(driver, url, "level=3&count=2&seed=8")
    check(page.product(), "a level-3 product")
    for number in (1, 2):
        equal(page.text("serie"), f"Exercice {number} sur 2", f"exercise {number}")
        # The correction once a row has failed, then the next one, unsolved.
        page.row(1, ["x"] * 4)
        page.click("correction")
        page.messages()
        page.click("suivant")
    equal(page.text("serie"), "Fin de la série : 0 sur 2 réussis sans la correction (0 %)",
          "nothing solved")
    # The rows of the last exercise stay; solving it now changes nothing.
    page.solve()
    equal(page.text("serie"), "Fin de la série : 0 sur 2 réussis sans la correction (0 %)",
          "after the end")


def test_one_exercise_series(driver, url, site):
    page = open_series(driver, url, "count=1&level=1&seed=2")
    equal(page.text("serie"), "Exercice 1 sur 1", "the only exercise")
    check("-" not in page.product(), "a level-1 product")
    page.solve()
    equal(page.text("serie"), "Fin de la série : 1 sur 1 réussis sans la correction (100 %)",
          "solved")


def test_each_link_its_own_draw_without_a_seed(driver, url, site):
    seen = set()
    for _ in range(3):
        page = open_series(driver, url, "level=2&count=40")
        equal(page.text("serie"), "Exercice 1 sur 40", "a 40-exercise series")
        seen.add(page.product())
    check(len(seen) > 1, f"three links without a seed drew {seen}")
    # Opened again on the same device, the link gives its series back.
    product = page.product()
    page = open_series(driver, url, "level=2&count=40", forget=False)
    equal(page.product(), product, "the same link again")


def test_without_parameters_the_free_drill(driver, url, site):
    for query in ("", "?seed=4"):
        # Without the record of the load before, whose exercise on screen a
        # reload would give back (the page left first, or it would write its
        # exercise on screen again).
        driver.get("about:blank")
        driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
            "origin": url.rstrip("/"), "storageTypes": "local_storage"})
        driver.get(url + query)
        page = Drill(driver)
        page.wait_ready()
        check(not page.shown("serie"), f"no series' line for {query!r}")
        equal(page.text("Label1"), "", "no exercise before a level button")
        page.click(LEVEL_BUTTONS[3])
        page.solve()
        page.click(LEVEL_BUTTONS[1])
        check("-" not in page.product(), "the level-1 button draws at level 1")
        check(not page.shown("serie"), "still no series' line")
        check(page.shown("fiche") and page.shown("scorm"), "the teacher's buttons")


def test_wrong_links(driver, url, site):
    cases = [
        ("level=7&count=3", "Le niveau doit être 1, 2 ou 3, pas « 7 »"),
        ("level=3&forms=cube&count=3", "Les identités (forms)"),
        ("level=1&max=11&count=3", "Le plus grand nombre (max) doit être un entier de 2 à 10"),
        ("level=2&count=41", "Le nombre d'exercices doit être un entier de 1 à 40, pas « 41 »."),
        ("level=2&count=abc", "pas « abc »"),
        ("count=5", "niveau (level)"),
        ("level=1&count=2&seed=-1", "La graine doit être"),
        # The drill's messages name the series' link, not a sheet's address.
        ("forms=sum&count=3", "Il manque le niveau (level) dans le lien de la série : 1, 2 ou 3."),
        # A parameter given twice is refused, as the command line refuses an option.
        ("level=1&level=3&count=2",
         "Le paramètre « level » est donné deux fois dans le lien de la série."),
        ("level=2&count=3&count=4",
         "Le paramètre « count » est donné deux fois dans le lien de la série."),
    ]
    for query, expected in cases:
        driver.get(f"{url}index.html?{query}")
        page = Drill(driver)
        messages = page.messages()
        check(any(expected in m for m in messages), f"{query}: messages {messages}")
        page.wait_ready()
        check(not page.shown("serie"), f"{query}: no series")
        page.click(LEVEL_BUTTONS[2])
        page.solve()


def test_series_on_a_phone_width(driver, url, site):
    driver.set_window_size(360, 740)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    try:
        page = open_series(driver, url, "level=1&count=2&seed=5")
        top = page.js("return ['serie', 'Label1'].map(id =>"
                      " document.getElementById(id).getBoundingClientRect().top)")
        check(top[0] < top[1], f"the series' line above the exercise: {top}")
        check(page.js("return document.documentElement.scrollWidth <= 360"), "no sideways scroll")
    finally:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})


TESTS = [
    test_series_played_to_its_end,
    test_mixed_levels_forms_and_max,
    test_series_ending_on_an_unsolved_exercise,
    test_one_exercise_series,
    test_each_link_its_own_draw_without_a_seed,
    test_without_parameters_the_free_drill,
    test_wrong_links,
    test_series_on_a_phone_width,
]

if __name__ == "__main__":
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    sys.exit(run(TESTS, site, set(sys.argv[2:])))
