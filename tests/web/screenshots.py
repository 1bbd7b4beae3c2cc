"""The README's pictures of the page, taken with headless Chromium.

    bash scripts/web.sh --build && /usr/bin/python3 tests/web/screenshots.py [build-web] [out-dir]

Writes web-wide.png (1280 × 800) and web-phone.png (360 × 740 at twice the
density) into out-dir (data/ by default): a level-2 exercise with row 1
passed and a slip in row 2, its hint showing. Then web-fiche.png: page 1 of
a worksheet as Chromium prints it, rendered by pdftoppm (poppler-utils), and
web-scorm-form.png: the «Pour Moodle…» form. Then the teachers' guide's pictures, from the single file torvelle.html
opened from disk (1024 × 640): guide-correction.png, the worked correction
after a slip, guide-fiche-form.png, the whole form of «Fiche…» with its séance code
(on a 1024 × 900 page), and
guide-serie.png, that code's series with its first exercise solved.
"""
import base64
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
from drill import Drill  # noqa: E402
from page_test import Page  # noqa: E402

SEED = 12
SHEET = "fiche.html?level=2&count=12&seed=12&answers=1"
# The page's height for the picture of the whole «Fiche…» form.
FORM_HEIGHT = 900


def stage(page, shown):
    page.load(seed=SEED)
    answers = page.new_exercise(2)
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, [answers.reduction[0], answers.x_terms[0], ""])
    page.validate(2)
    page.js("document.activeElement.blur()")
    # The picture shows what it is taken for, whole, or is not taken: on a
    # phone the page has scrolled to the hint and the field at fault.
    for id_ in shown:
        inside = page.js("""
            const r = document.getElementById(arguments[0]).getBoundingClientRect();
            return r.width > 0 && r.top >= 0 && r.left >= 0 &&
                   r.bottom <= innerHeight && r.right <= innerWidth;""", id_)
        if not inside:
            raise SystemExit(f"screenshots.py: {id_} is not in the picture")


def reduced(path):
    """The picture in 128 colours: a screenshot's few tints, a third of the bytes."""
    # Without -strip the file would carry its dates, and change at each run.
    subprocess.run(["/usr/bin/convert", path, "+dither", "-colors", "128", "-strip",
                    "PNG8:" + path], check=True)
    print(path)


def guide_pictures(site, out):
    with browser.chromium(1024, 640) as driver:
        page = Page(driver, "file://" + os.path.join(site, "torvelle.html"))
        page.load(seed=SEED)
        answers = page.new_exercise(2)
        page.fill(1, answers.expansion)
        page.validate(1)
        page.fill(5, [answers.reduction[0], answers.x_terms[0], answers.reduction[2]])
        page.validate(2)
        page.click("correction")
        page.wait_for(page.dialog_open, "the correction")
        driver.save_screenshot(os.path.join(out, "guide-correction.png"))
        reduced(os.path.join(out, "guide-correction.png"))
        page.click("messageOK")
        page.wait_for(lambda: not page.dialog_open(), "the correction to close")
        page.click("fiche")
        # The seed of the pictures, so that the séance's code stays the same.
        page.js("const seed = document.getElementById('ficheSeed'); seed.value = arguments[0];"
                "seed.dispatchEvent(new Event('input'));", str(SEED))
        page.js("document.activeElement.blur()")
        # The whole form, from «Niveaux» to «Créer la fiche», on a taller page.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1024, "height": FORM_HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        page.wait_for(lambda: page.js(
            "const r = document.getElementById('ficheDialog').getBoundingClientRect();"
            "return r.bottom <= innerHeight && "
            "document.getElementById('ficheDialog').scrollHeight <= "
            "document.getElementById('ficheDialog').clientHeight"), "the whole form")
        driver.save_screenshot(os.path.join(out, "guide-fiche-form.png"))
        reduced(os.path.join(out, "guide-fiche-form.png"))
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1024, "height": 640, "deviceScaleFactor": 1, "mobile": False})
        code = page.js("return document.getElementById('ficheCode').textContent")
        page.click("ficheCancel")
        # The séance's series in the single file, exercise 1 solved.
        driver.get("file://" + os.path.join(site, "torvelle.html") + "?code=" + code)
        drill = Drill(driver)
        drill.wait_ready()
        drill.solve()
        page.wait_for(
            lambda: page.js("return document.activeElement.id === 'suivant'"), "«Exercice suivant»")
        driver.save_screenshot(os.path.join(out, "guide-serie.png"))
        reduced(os.path.join(out, "guide-serie.png"))


def scorm_form(url, out):
    """The «Pour Moodle…» form with the README's example filled in."""
    with browser.chromium(1280, 800) as driver:
        page = Page(driver, url)
        page.load()
        page.click("scorm")
        page.wait_for(lambda: page.js(
            "return !!document.getElementById('scormDialog')?.open"), "the form")
        page.js("document.getElementById('scormName').value = arguments[0];"
                "document.getElementById('scormCount').value = '12';"
                "document.activeElement.blur()", "Développer et réduire : niveau 2")
        path = os.path.join(out, "web-scorm-form.png")
        page.el("scormDialog").screenshot(path)
        print(path)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "data")
    with browser.served(site) as url:
        for name, window, shown in (
                ("web-wide.png", dict(width=1280, height=800),
                 ("Button1", "Button2", "niveau3", "indice")),
                ("web-phone.png", dict(width=360, height=740, mobile=True), ("indice", "Edit6"))):
            with browser.chromium(**window) as driver:
                page = Page(driver, url)
                stage(page, shown)
                driver.save_screenshot(os.path.join(out, name))
                print(os.path.join(out, name))
        with browser.chromium(1024, 768) as driver:
            page = Page(driver, url)
            driver.get(url + SHEET)
            page.wait_for(lambda: page.js(
                "return document.documentElement.dataset.ready === 'true'"), "the sheet")
            printed = driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
            with tempfile.TemporaryDirectory() as folder:
                pdf = os.path.join(folder, "fiche.pdf")
                with open(pdf, "wb") as f:
                    f.write(base64.b64decode(printed["data"]))
                # Page 1 at 60 dpi, about 500 × 700 pixels, in 64 colours, without the
                # file dates that would make an unchanged picture look changed.
                subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1",
                                "-singlefile", pdf, os.path.join(folder, "page")], check=True)
                subprocess.run(["/usr/bin/convert", os.path.join(folder, "page.png"), "-colors",
                                "64", "-strip", "PNG8:" + os.path.join(out, "web-fiche.png")],
                               check=True)
            print(os.path.join(out, "web-fiche.png"))
        scorm_form(url, out)
    guide_pictures(site, out)


if __name__ == "__main__":
    main()
