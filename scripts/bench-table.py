"""bench-table.py RESULTS [LOG]: prints the benchmark table from the results
scripts/bench.sh left in the folder RESULTS.

Every figure is the median of its runs with its spread: half the interquartile
range (the middle half of the runs lies within median ± spread), as a share of
the median."""
import json
import math
import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])
log = sys.argv[2] if len(sys.argv) > 2 else None
UNITS = {"ns": "ns", "us": "µs", "ms": "ms", "s": "s"}


class Figure:
    """The median of a set of runs, and its relative spread."""

    def __init__(self, values):
        values = sorted(values)
        self.runs = len(values)
        self.median = statistics.median(values)
        if len(values) > 1:
            q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
            self.spread = (q3 - q1) / 2 / self.median
        else:
            self.spread = 0.0

    def text(self, unit=""):
        return f"{number(self.median)}{unit} ±{percent(self.spread)}"


def number(x):
    if x >= 100:
        return f"{x:.0f}"
    if x >= 10:
        return f"{x:.1f}"
    return f"{x:.2f}"


def percent(share):
    return f"{share * 100:.1f}%" if share >= 0.001 else f"{share * 100:.2f}%"


def ratio(top, bottom):
    """top's median over bottom's, with the two spreads combined."""
    value = top.median / bottom.median
    spread = value * math.hypot(top.spread, bottom.spread)
    return f"{value:.2f}× ±{spread:.2f}" if spread >= 0.005 else f"{value:.2f}× ±<0.01"


def google_benchmark(name):
    """The repetitions of each benchmark in a Google Benchmark JSON file."""
    path = out / name
    if not path.exists():
        return {}
    runs = {}
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    return runs


def numbers(name, scale=1.0):
    text = (out / name).read_text().replace(",", "")
    return Figure([float(x) * scale for x in text.split()])


# Engine, worksheet and history: one row per benchmark.
rows = []
for file in ("engine.json", "classbilan.json", "worksheet.json", "history.json"):
    for name, runs in google_benchmark(file).items():
        figure = Figure([r["real_time"] for r in runs])
        allocs = runs[0].get("allocs")
        rows.append((name, figure.runs, figure.text(" " + UNITS[runs[0]["time_unit"]]),
                     "–" if allocs is None else f"{allocs:.1f}"))
print("Engine, worksheet and history, per call (Google Benchmark)")
print(f"  {'benchmark':<20}{'runs':>5}  {'time per call':<18}{'heap allocations':>16}")
for name, runs, time, allocs in rows:
    print(f"  {name:<20}{runs:>5}  {time:<18}{allocs:>16}")

# Start-up: Torvelle beside the empty window and the window with one label.
window = google_benchmark("window.json")
process = {r["command"]: Figure([t * 1000 for t in r["times"]])
           for r in json.loads((out / "process.json").read_text())["results"]}
measures = [
    ("in process: show to paint, µs",
     [Figure([r["real_time"] for r in window[name]])
      for name in ("BareWidget", "LabelWidget", "TorvelleWindow")]),
    ("instructions to paint, M", [numbers(f"ir-{m}.txt", 1e-6) for m in ("bare", "label", "window")]),
    ("peak memory, MiB", [numbers(f"rss-{m}.txt", 1 / 1024) for m in ("bare", "label", "window")]),
    ("launch to mapped (Xvfb), ms", [process[m] for m in ("bare", "label", "Torvelle")]),
]
print()
size = json.loads((out / "window.json").read_text())["context"].get("window_size", "?")
print(f"Start-up: Torvelle beside an empty window and a window with one label, all three {size}")
print(f"  {'measure, unit':<30}{'runs':>5}  {'empty window':<14}{'one label':<14}{'Torvelle':<14}"
      f"{'Torvelle ÷ empty':<18}{'Torvelle ÷ label'}")
for name, (bare, label, torvelle) in measures:
    print(f"  {name:<30}{torvelle.runs:>5}  {bare.text():<14}{label.text():<14}{torvelle.text():<14}"
          f"{ratio(torvelle, bare):<18}{ratio(torvelle, label)}")
print()
print("Each figure is the median of its runs ± half the interquartile range (the middle half of")
print("the runs lies within it). The ÷ columns divide Torvelle's median by the empty window's and")
print("by the label window's: 1.05× is 5 % more, lower is better. The first three rows run on Qt's")
print("offscreen platform (instructions and memory: a whole process up to its first paint); the")
print("last times the whole process under Xvfb with hyperfine, from launch to its window mapped.")
baseline = out / "baseline.txt"
if baseline.exists() and baseline.read_text().strip() == "qt_baseline":
    print("In the last three rows the reference windows are a program that links Qt Widgets alone.")
if log:
    print(f"Build and tool output: {log}")
