"""Prints the benchmark table from the results scripts/bench.sh left in a folder."""
import json
import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])


def benchmarks(name):
    data = json.loads((out / name).read_text())
    return {b["name"]: b for b in data["benchmarks"]}


engine = benchmarks("engine.json")
print("Engine (per iteration)")
print(f"  {'benchmark':<16}{'time':>12}{'allocations':>14}")
for name, b in engine.items():
    print(f"  {name:<16}{b['real_time']:>9.0f} ns{b.get('allocs', 0):>14.1f}")

window = benchmarks("window.json")
rss = {m: statistics.median(int(x) for x in (out / f"rss-{m}.txt").read_text().split())
       for m in ("bare", "label", "window")}
ir = {m: int((out / f"ir-{m}.txt").read_text().strip().replace(",", ""))
      for m in ("bare", "label", "window")}
process = {r["command"]: r["mean"] * 1000
           for r in json.loads((out / "process.json").read_text())["results"]}

rows = [
    ("in-process start-up, µs", window["BareWidget"]["real_time"],
     window["LabelWidget"]["real_time"], window["TorvelleWindow"]["real_time"]),
    ("instructions to 1st paint, M", ir["bare"] / 1e6, ir["label"] / 1e6, ir["window"] / 1e6),
    ("peak resident memory, MiB", rss["bare"] / 1024, rss["label"] / 1024, rss["window"] / 1024),
    ("whole process (Xvfb), ms", process["bare"], process["label"], process["Torvelle"]),
]
print()
print("Window against a bare QWidget and a QWidget with one label")
print(f"  {'measure':<30}{'bare':>9}{'label':>9}{'Torvelle':>10}{'/bare':>8}{'/label':>8}")
for name, bare, label, torvelle in rows:
    print(f"  {name:<30}{bare:>9.1f}{label:>9.1f}{torvelle:>10.1f}"
          f"{torvelle / bare:>8.2f}{torvelle / label:>8.2f}")
