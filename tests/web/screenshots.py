"""The README's two pictures of the page, taken with headless Chromium.

    bash scripts/web.sh --build && /usr/bin/python3 tests/web/screenshots.py [build-web] [out-dir]

Writes web-wide.png (1280 × 800) and web-phone.png (360 × 740 at twice the
density) into out-dir (data/ by default): a level-2 exercise with row 1
passed and a slip in row 2, its hint showing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
from page_test import Page  # noqa: E402

SEED = 12


def stage(page):
    page.load(seed=SEED)
    answers = page.new_exercise(2)
    page.fill(1, answers.expansion)
    page.validate(1)
    page.fill(5, [answers.reduction[0], answers.x_terms[0], ""])
    page.validate(2)
    page.js("document.activeElement.blur()")


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "data")
    with browser.served(site) as url:
        for name, window in (("web-wide.png", dict(width=1280, height=800)),
                             ("web-phone.png", dict(width=360, height=740, mobile=True))):
            with browser.chromium(**window) as driver:
                page = Page(driver, url)
                stage(page)
                driver.save_screenshot(os.path.join(out, name))
                print(os.path.join(out, name))


if __name__ == "__main__":
    main()
