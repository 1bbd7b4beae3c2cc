"""The teachers' guide and the README's pictures against the program.

    python3 tests/guide_test.py            check (run by ctest as guide_tests)
    python3 tests/guide_test.py --write    record the pictures as just taken
                                           (scripts/screenshots.sh does it)

Two checks:

- Every text the guide quotes in «…» is the program's own: found in the
  page's or the window's sources (an ellipsis «…» or a number in the quote
  stands for any text), unless it is a product, a file or a text of another
  program listed below. A control renamed or gone fails here.
- Every picture of data/ that README.md or GUIDE.md shows is younger than
  what it shows: data/screenshots.json keeps, per picture, a hash of the
  picture and one of the source files it was taken from (as PICTURES names
  them). A picture changed by hand, or a page, window or script changed since
  the picture was taken, fails here until scripts/screenshots.sh is run again.
"""
import glob
import hashlib
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANIFEST = os.path.join("data", "screenshots.json")

# Where the program's texts are: the page, the window, the engine's messages,
# the command line.
PROGRAM_TEXTS = ["web/*.html", "web/*.js", "web/*.cpp", "window/*.cpp", "window/*.h",
                 "engine/*.cpp", "engine/*.h", "app/*.cpp", "worksheet/*.cpp"]

# Quotes that are not the program's: Moodle's and the school's own words, and
# a product or an expression (a quote made only of the drill's signs).
OTHER_PROGRAMS = {"Fichier", "Ajouter une activité ou ressource", "Paquetage SCORM",
                  "incomplet", "réussi", "échoué", "pas commencé", "Paquetage", "Apparence",
                  "Afficher le paquetage", "Dans la page courante", "Nouvelle fenêtre",
                  "Méthode d'évaluation", "Note la plus haute", "Note maximale",
                  "Gestion des tentatives", "Nombre de tentatives", "Évaluation des tentatives",
                  "Tentative la plus haute", "Forcer une nouvelle tentative",
                  "score de maîtrise", "Le score de maîtrise remplace le statut", "Rapports",
                  "Prévisualiser", "casier"}
EXPRESSION = re.compile(r"^[-−–+0-9x²()a-d=, ]+$")

# The files each picture shows, besides the script that takes it.
PAGE = ["web/index.html", "web/style.css", "web/main.js", "web/dialog.js", "web/typing.js",
        "web/vocabulary.js", "web/inview.js", "web/record.js"]
WINDOW = ["window/*.cpp", "window/*.h", "tests/window_screenshots.cpp",
          "tests/scripted_history.h", "tests/scripted_random.h", "tests/scripted_class.h"]
PAGE_SHOTS = ["tests/web/screenshots.py"]
PICTURES = {
    "web-wide.png": PAGE + PAGE_SHOTS,
    "web-phone.png": PAGE + PAGE_SHOTS,
    "web-fiche.png": ["web/fiche.html", "web/worksheet.js", "web/worksheet.css"] + PAGE_SHOTS,
    "web-scorm-form.png": PAGE + ["web/scorm-form.js"] + PAGE_SHOTS,
    "guide-correction.png": PAGE + PAGE_SHOTS,
    "guide-fiche-form.png": PAGE + ["web/worksheet-form.js"] + PAGE_SHOTS,
    "guide-serie.png": PAGE + ["web/series.js", "web/seance.js"] + PAGE_SHOTS,
    "worksheet.png": ["worksheet/*.cpp", "worksheet/*.h", "scripts/screenshots.sh"],
}
for name in ("screenshot", "screenshot-hint", "screenshot-correction", "screenshot-level3-hint",
             "screenshot-zoom200", "screenshot-zoom300-hint", "screenshot-hint-hidpi",
             "screenshot-bilan", "screenshot-classe"):
    PICTURES[name + ".png"] = WINDOW


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def files(patterns):
    found = set()
    for pattern in patterns:
        matched = glob.glob(os.path.join(ROOT, pattern))
        if not matched:
            raise SystemExit(f"guide_test.py: no file for {pattern}")
        found.update(os.path.relpath(m, ROOT) for m in matched)
    return sorted(found)


def digest(paths):
    h = hashlib.sha256()
    for path in paths:
        h.update(path.encode() + b"\0")
        with open(os.path.join(ROOT, path), "rb") as f:
            h.update(f.read() + b"\0")
    return h.hexdigest()


def quotes(text):
    """The «…» quotes of a text, each on one line."""
    return [" ".join(q.split()) for q in re.findall(r"«([^«»]+)»", text)]


def unknown_quotes(guide, sources):
    """The quotes of the guide that no source has."""
    # A text split over lines in the sources: "…" "…" in C++, '…' + '…' in JS.
    joined = re.sub(r'"\s*"|\'\s*\+\s*\'|`\s*\+\s*`', "", sources)
    flat = " ".join(joined.split())
    missing = []
    for quote in quotes(guide):
        if quote in OTHER_PROGRAMS or EXPRESSION.match(quote):
            continue
        # «…» and numbers stand for what the program fills in.
        pieces = [p.strip() for p in re.split(r"…|\d+", quote)]
        if not all(p in flat for p in pieces if len(p) > 1):
            missing.append(quote)
    return missing


def shown_pictures():
    names = set()
    for doc in ("README.md", "GUIDE.md"):
        names.update(re.findall(r"\(data/([\w.-]+\.png)\)", read(doc)))
    return names


def current():
    return {name: {"picture": digest([os.path.join("data", name)]),
                   "sources": digest(files(patterns))}
            for name, patterns in sorted(PICTURES.items())}


def check_pictures():
    failures = []
    unknown = shown_pictures() - set(PICTURES)
    if unknown:
        failures.append(f"pictures shown but not in PICTURES: {sorted(unknown)}")
    try:
        kept = json.loads(read(MANIFEST))
    except FileNotFoundError:
        return failures + [f"{MANIFEST} is missing"]
    for name, now in current().items():
        was = kept.get(name)
        if was is None:
            failures.append(f"{name}: not in {MANIFEST}")
        elif was["picture"] != now["picture"]:
            failures.append(f"{name}: changed since scripts/screenshots.sh took it")
        elif was["sources"] != now["sources"]:
            failures.append(f"{name}: older than what it shows ({', '.join(PICTURES[name])})")
    return failures


def self_check():
    """The rule on made-up guides: a renamed control fails, a filled-in text passes."""
    sources = ('button("Bilan") ; `Exercice ${n} sur ${count}` ; "Terme numérique "\n'
               '   "absent"')
    cases = [("«Bilan»", []), ("« Bilan de la classe »", ["Bilan de la classe"]),
             ("« Exercice 3 sur 10 »", []), ("« Terme numérique\n absent »", []),
             ("« Exercice suivant »", ["Exercice suivant"]), ("«(3x+2)²»", []),
             ("« Indice : … »", ["Indice : …"])]
    for guide, expected in cases:
        got = unknown_quotes(guide, sources)
        if got != expected:
            raise SystemExit(f"guide_test.py self-check: {guide!r} gave {got}, not {expected}")


def main():
    if sys.argv[1:] == ["--write"]:
        with open(os.path.join(ROOT, MANIFEST), "w", encoding="utf-8") as f:
            json.dump(current(), f, indent=1, sort_keys=True)
            f.write("\n")
        print(f"{MANIFEST} written")
        return 0
    self_check()
    sources = "\n".join(read(path) for path in files(PROGRAM_TEXTS))
    failures = [f"GUIDE.md quotes «{q}», which the program does not have"
                for q in unknown_quotes(read("GUIDE.md"), sources)]
    failures += check_pictures()
    for failure in failures:
        print("FAIL", failure)
    if any("screenshots" in f or "older" in f or "changed" in f for f in failures):
        print("Take the pictures again with: bash scripts/screenshots.sh")
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
