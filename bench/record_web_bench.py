"""The page's record with a long sitting: a validation's cost and the bilan's opening.

    bash scripts/web.sh --build && /usr/bin/python3 bench/record_web_bench.py [build-web] [count]

Headless Chromium, a fresh profile: the page plays `count` validations (10,000
by default) as the drill announces them, three rows per exercise drawn by
«Consigne niveau 1», each
recorded by the engine and written to the browser's storage at once, as a
pupil's would be. Prints the time of the first and of the last hundred
validations and their ratio (a validation writes its exercise alone, so the
ratio stays near 1 however long the history), then the time «Bilan» takes to
show the whole sitting, and the same for a page reloaded with that history
(every part read and merged at the start).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "web"))

import browser  # noqa: E402

# Plays `arguments[0]` validations through the drill's events and answers the
# time of each hundred, in milliseconds.
PLAY = """
const count = arguments[0];
const times = [];
const announce = (name, detail = {}) =>
  document.dispatchEvent(new CustomEvent(`torvelle:${name}`, { detail }));
let start = performance.now();
for (let k = 0; k < count; ++k) {
  const row = (k % 3) + 1;
  // A new exercise as the level button draws it, announced by the drill.
  if (row === 1) document.getElementById('Button1').click();
  const texts = row === 1 ? ['6x²', '(-21x)', '15x', '(-35)'] : row === 2 ? ['6x²', '(-6x)', '(-35)'] : ['6x²-6x-35'];
  announce('validated', { row, texts, passed: true, failed: false, hint: null });
  if ((k + 1) % 100 === 0) {
    const now = performance.now();
    times.push(now - start);
    start = now;
  }
}
return times;
"""


def wait_ready(driver):
    deadline = time.time() + 30
    while driver.execute_script("return document.documentElement.dataset.ready") != "true":
        if time.time() > deadline:
            raise SystemExit("the page did not load")
        time.sleep(0.02)


def bilan_time(driver):
    """Milliseconds from «Bilan» pressed to the bilan shown (its code already loaded)."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const view = () => document.getElementById('bilanView');
        const start = performance.now();
        document.getElementById('bilan').click();
        const wait = () => {
          if (view() && !view().hidden) done(performance.now() - start);
          else setTimeout(wait, 1);
        };
        wait();""")


def close_bilan(driver):
    driver.execute_script("document.getElementById('bilanClose').click()")


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
    with browser.served(site) as url, browser.chromium() as driver:
        driver.set_script_timeout(600)
        driver.get(url)
        wait_ready(driver)
        driver.execute_script("document.getElementById('Button1').click()")
        # The bilan's code loaded once, so that only the bilan itself is timed.
        bilan_time(driver)
        close_bilan(driver)
        hundreds = driver.execute_script(PLAY, count)
        first, last = hundreds[0], hundreds[-1]
        print(f"validations: {count}, in {len(hundreds)} hundreds")
        print(f"first hundred: {first:.1f} ms, last hundred: {last:.1f} ms, "
              f"ratio {last / first:.2f}")
        print(f"bilan of the whole sitting: {bilan_time(driver):.0f} ms")
        close_bilan(driver)
        start = time.perf_counter()
        driver.get(url)
        wait_ready(driver)
        print(f"page reloaded with that history, to interactive: "
              f"{(time.perf_counter() - start) * 1000:.0f} ms")
        bilan_time(driver)
        close_bilan(driver)
        print(f"bilan after the reload: {bilan_time(driver):.0f} ms")


if __name__ == "__main__":
    main()
