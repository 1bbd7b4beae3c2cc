#!/usr/bin/env python3
"""Mutation testing of the engine: do the engine's tests notice a changed line?

    python3 scripts/mutation.py [--sample N] [--seed S] [--jobs J] [--list]
                                [--file engine/record.cpp ...] [--tests FILTER]

Each mutant is one small change to one line of a function body in the chosen
files (by default engine/record.cpp, engine/sheet.cpp without the answer
key's lines, engine/identity.cpp):

  relational   <  <=  >  >=  ==  !=   turned into their neighbour or opposite
  arithmetic   a + b <-> a - b, += <-> -=, ++ <-> --
  logical      && <-> ||, true <-> false, !x -> x
  constant     an integer literal n -> n + 1 and n - 1
  statement    a whole statement line deleted

A mutant is built (the engine library and engine_tests only) and the engine
tests run with a time limit: first the quick ones, then, for a mutant they
leave alive, the slow sweeps (--tests FILTER runs those tests only, once).
It is killed when a test fails or the run times out, survives when every test
passes; a mutant that does not compile is left out of the score. The sources
are copied to one scratch tree per job (under --work, /tmp/torvelle-mutation
by default; a later run builds only what changed), so that the checkout is
never changed; each mutated file is written back as it was after its run,
Ctrl-C included (the runs it cut short count for nothing). Prints each
survivor (file, line, function, the changed line) and the score. Not part of
the test suite: a full run takes about an hour; --sample draws that many
mutants (reproducibly with --seed).
"""
import argparse
import os
import random
import re
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
DEFAULT_FILES = ["engine/record.cpp", "engine/sheet.cpp", "engine/identity.cpp"]
# Functions left out: the answer key's lines belong to the worksheet, not to
# the series.
SKIPPED_FUNCTIONS = {"engine/sheet.cpp": {"Joined", "SheetKeyLines"}}

# The hints' sweeps over thousands of drill draws take nineteen twentieths of
# the engine tests' time; they check the hints, which the default files only
# feed: a mutant is run through them only when the others leave it alive.
SLOW_TESTS = ("EveryLevelTwoDraw.*:WrongRulesOnRandomDraws.*"
              ":EveryDrawOfEveryLevel.NoHintNamesANumberFromElsewhere")


def masked(line):
    """The line with its comment cut and its literals' insides blanked, same
    length up to the comment, so that a match's columns are the line's."""
    out = []
    k = 0
    quote = None
    while k < len(line):
        c = line[k]
        if quote:
            if c == "\\" and k + 1 < len(line):
                out.append("__")
                k += 2
                continue
            out.append(c if c == quote else "_")
            if c == quote:
                quote = None
        elif c in "\"'":
            # A digit separator (10'000) is not a quote.
            if c == "'" and k > 0 and line[k - 1].isdigit():
                out.append("_")
            else:
                quote = c
                out.append(c)
        elif line.startswith("//", k):
            break
        else:
            out.append(c)
        k += 1
    return "".join(out)


class Body:
    """The lines inside function bodies, each with its function's name."""

    def __init__(self, lines):
        self.function = {}
        depth = 0
        pending = []  # the code lines since the last body, for the signature
        name = None
        for number, line in enumerate(lines):
            code = masked(line)
            stripped = code.strip()
            if stripped.startswith("#"):
                continue
            if depth == 0 and re.match(r"^(namespace\b.*)?\{?\s*$", stripped) and "namespace" in stripped:
                continue  # namespace braces do not count
            if depth == 0 and stripped.startswith("}") and "namespace" in line:
                continue
            if depth > 0:
                self.function[number] = name
            opened = code.count("{")
            closed = code.count("}")
            if depth == 0 and opened > closed:
                signature = " ".join(pending + [code])
                found = re.findall(r"([A-Za-z_][A-Za-z_0-9:]*)\s*\(", signature)
                name = found[-1].split("::")[-1] if found else None
                if "=" in signature.split("(")[0] or not found:
                    name = None  # an initialiser, not a function
                pending = []
            elif depth == 0:
                pending = [] if stripped.endswith((";", "}")) else pending + [code]
            depth += opened - closed
            if depth <= 0:
                depth = 0
                name = None


RELATIONAL = {"<": ["<="], "<=": ["<"], ">": [">="], ">=": [">"], "==": ["!="], "!=": ["=="]}


def mutations_of(line):
    """(column, old, new, kind) for each mutation of one line's code."""
    code = masked(line)
    found = []
    # Binary operators with their spaces, as the formatting writes them: a
    # template's <int> or a stream's << is never taken for one.
    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", code):
        for new in RELATIONAL[m.group(1)]:
            found.append((m.start(), m.group(1), new, "relational"))
    for m in re.finditer(r"(?<=\s)([+-])(?=\s)", code):
        found.append((m.start(), m.group(1), "-" if m.group(1) == "+" else "+", "arithmetic"))
    for m in re.finditer(r"(?<=\s)(\+=|-=)(?=\s)", code):
        found.append((m.start(), m.group(1), "-=" if m.group(1) == "+=" else "+=", "arithmetic"))
    for m in re.finditer(r"\+\+|--", code):
        found.append((m.start(), m.group(0), "--" if m.group(0) == "++" else "++", "arithmetic"))
    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", code):
        found.append((m.start(), m.group(1), "||" if m.group(1) == "&&" else "&&", "logical"))
    for m in re.finditer(r"\b(true|false)\b", code):
        found.append((m.start(), m.group(1), "false" if m.group(1) == "true" else "true", "logical"))
    for m in re.finditer(r"!(?=[A-Za-z_(])", code):
        found.append((m.start(), "!", "", "logical"))
    for m in re.finditer(r"(?<![A-Za-z_0-9.'])(\d+)(?![A-Za-z_0-9.'x])", code):
        n = int(m.group(1))
        found.append((m.start(), m.group(1), str(n + 1), "constant"))
        if n > 0:
            found.append((m.start(), m.group(1), str(n - 1), "constant"))
    stripped = code.strip()
    if (stripped.endswith(";") and stripped.count("(") == stripped.count(")")
            and not re.match(r"(return|break|continue)\b", stripped)):
        found.append((None, stripped, ";", "statement"))
    return found


def mutants_of(path, lines):
    body = Body(lines)
    skipped = SKIPPED_FUNCTIONS.get(path, set())
    result = []
    for number, function in sorted(body.function.items()):
        if function is None or function in skipped:
            continue
        for column, old, new, kind in mutations_of(lines[number]):
            result.append({"path": path, "line": number, "function": function,
                           "column": column, "old": old, "new": new, "kind": kind})
    return result


def apply(line, mutant):
    if mutant["column"] is None:
        indent = line[: len(line) - len(line.lstrip())]
        return indent + ";\n"
    c = mutant["column"]
    return line[:c] + mutant["new"] + line[c + len(mutant["old"]):]


def describe(m, lines):
    where = f'{m["path"]}:{m["line"] + 1} in {m["function"]}'
    if m["kind"] == "statement":
        return f"{where}: deleted «{lines[m['line']].strip()}»"
    # The changed line itself, so that one of several alike operators is told.
    return f'{where}: «{m["old"]}» -> «{m["new"]}»: «{apply(lines[m["line"]], m).strip()}»'


def synchronise(source, copy):
    """Makes `copy` hold the files of `source` (no Git, build or node_modules
    folder). A file whose content differs is written anew, so that its time
    is newer than any build of a mutant of it; the others keep theirs and are
    not built again."""
    kept = set()
    for folder, folders, names in os.walk(source):
        folders[:] = [d for d in folders
                      if d != ".git" and d != "node_modules" and not d.startswith("build")]
        target = os.path.normpath(os.path.join(copy, os.path.relpath(folder, source)))
        os.makedirs(target, exist_ok=True)
        for name in names:
            there = os.path.join(target, name)
            kept.add(there)
            with open(os.path.join(folder, name), "rb") as f:
                content = f.read()
            if os.path.isfile(there):
                with open(there, "rb") as f:
                    if f.read() == content:
                        continue
            with open(there, "wb") as f:
                f.write(content)
    for folder, _, names in os.walk(copy):
        for name in names:
            if os.path.join(folder, name) not in kept:
                os.remove(os.path.join(folder, name))


class Worker:
    """A scratch copy of the sources with its own build of the engine tests."""

    def __init__(self, work, index, build_type):
        self.source = os.path.join(work, f"w{index}", "src")
        self.build = os.path.join(work, f"w{index}", "build")
        synchronise(ROOT, self.source)
        subprocess.run(["cmake", "-S", self.source, "-B", self.build, "-G", "Ninja",
                        f"-DCMAKE_BUILD_TYPE={build_type}", "-DBUILD_TESTING=ON",
                        "-DTORVELLE_WINDOW=OFF"], check=True, stdout=subprocess.DEVNULL)
        if not self.make():
            raise RuntimeError(f"the unchanged sources do not build in {self.build}")

    def make(self):
        try:
            return subprocess.run(["ninja", "-C", self.build, "-j1", "engine_tests"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=1200).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def test(self, tests, timeout):
        """Whether the tests chosen by the filter `tests` all pass in time."""
        binary = os.path.join(self.build, "tests", "engine_tests")
        try:
            run = subprocess.run([binary, "--gtest_brief=1", f"--gtest_filter={tests}"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 timeout=timeout, cwd=self.build)
            return run.returncode == 0
        except subprocess.TimeoutExpired:
            return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--file", action="append", help="a source to mutate (repeatable)")
    parser.add_argument("--sample", type=int, default=0, help="mutants drawn (0: all)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4, help="scratch trees built and run at once")
    parser.add_argument("--work", default="/tmp/torvelle-mutation")
    parser.add_argument("--build-type", default="Release")
    parser.add_argument("--tests", help="the engine tests run, as --gtest_filter takes them "
                        "(default: all, the slow sweeps only for a mutant the others leave alive)")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    args = parser.parse_args()
    if args.jobs < 1:
        parser.error("--jobs must be at least 1")

    files = args.file or DEFAULT_FILES
    sources = {path: open(os.path.join(ROOT, path), encoding="utf-8").readlines()
               for path in files}
    mutants = [m for path in files for m in mutants_of(path, sources[path])]
    if args.sample and args.sample < len(mutants):
        mutants = sorted(random.Random(args.seed).sample(mutants, args.sample),
                         key=lambda m: (m["path"], m["line"]))
    if args.list:
        for m in mutants:
            print(describe(m, sources[m["path"]]))
        print(f"{len(mutants)} mutants")
        return 0

    print(f"{len(mutants)} mutants in {', '.join(files)}; {args.jobs} jobs", flush=True)
    started = time.time()
    # Each job's first build runs beside the others'.
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        workers = list(pool.map(lambda k: Worker(args.work, k, args.build_type),
                                range(args.jobs)))
    # The unchanged sources must pass, and their time bounds a mutant's run.
    passes = [args.tests] if args.tests else ["-" + SLOW_TESTS, SLOW_TESTS]
    timeouts = {}
    for tests in passes:
        t = time.time()
        if not workers[0].test(tests, timeout=1800):
            print(f"the engine tests ({tests}) fail without any mutation", file=sys.stderr)
            return 2
        timeouts[tests] = max(10.0, 5 * (time.time() - t))
    print("time limits: " + ", ".join(f"{timeouts[t]:.0f} s" for t in passes), flush=True)
    free = list(workers)
    lock = threading.Lock()
    stop = threading.Event()
    results = []

    def run(m):
        if stop.is_set():
            return
        with lock:
            worker = free.pop()
        path = os.path.join(worker.source, m["path"])
        original = sources[m["path"]]
        try:
            changed = list(original)
            changed[m["line"]] = apply(original[m["line"]], m)
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(changed)
            if stop.is_set():
                return
            if not worker.make():
                outcome = "no build"
            elif all(worker.test(tests, timeouts[tests]) for tests in passes):
                outcome = "survived"
            else:
                outcome = "killed"
            if stop.is_set():
                return  # Ctrl-C reached the build or the tests too: no outcome
            with lock:
                results.append((m, outcome))
                done = len(results)
            if outcome == "survived":
                print(f"survived: {describe(m, original)}", flush=True)
            if done % 25 == 0:
                print(f"... {done}/{len(mutants)}", flush=True)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(original)
            with lock:
                free.append(worker)

    pool = ThreadPoolExecutor(max_workers=args.jobs)
    futures = [pool.submit(run, m) for m in mutants]
    try:
        for future in futures:
            while not future.done():
                time.sleep(0.1)
            future.result()
    except KeyboardInterrupt:
        # The runs under way finish and write their file back; no other starts.
        stop.set()
        print("interrupted: the score of the mutants run so far", file=sys.stderr)
    finally:
        pool.shutdown(wait=True, cancel_futures=True)

    killed = sum(1 for _, o in results if o == "killed")
    survived = sum(1 for _, o in results if o == "survived")
    unbuilt = sum(1 for _, o in results if o == "no build")
    for path in files:
        k = sum(1 for m, o in results if o == "killed" and m["path"] == path)
        s = sum(1 for m, o in results if o == "survived" and m["path"] == path)
        if k + s:
            print(f"{path}: {k} killed, {s} survived, {100 * k / (k + s):.1f} %")
    scored = killed + survived
    print(f"killed {killed}, survived {survived}, not built {unbuilt}; "
          f"score {100 * killed / scored if scored else 0:.1f} % "
          f"in {(time.time() - started) / 60:.1f} min")
    return 0


if __name__ == "__main__":
    sys.exit(main())
