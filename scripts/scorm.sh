#!/usr/bin/env bash
# The SCORM 1.2 package of a series, for Moodle (Éléa) or any platform: the
# same zip as the page's «Pour Moodle…» form makes, from the page built in
# build-web/ (built here if needed).
#   bash scripts/scorm.sh OUT.zip [--level N] [--count K] [--pass P] [--title T]
#                                 [--forms F] [--max M]
# --level 1, 2 or 3, or a list played in its order such as 1,2,3 (default 2),
# --count 1 to 40 exercises (default 10), --pass the pass mark in % from 0 to
# 100 (default 50), --title the activity's title (default «Développer et
# réduire : niveau N»), --forms the identities of level 3 (sum, difference,
# conjugates), --max the largest number drawn (2 to 10), as a series link
# takes them. A bad option: a French message, exit status 2, and no file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
  echo "scorm.sh : $1" >&2
  echo "usage : bash scripts/scorm.sh PAQUET.zip [--level N] [--count K] [--pass P] [--title TITRE] [--forms F] [--max M]" >&2
  exit 2
}

out=""
declare -A given=()
pairs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --level | --count | --pass | --title | --forms | --max)
      name=${1#--}
      [ $# -ge 2 ] || fail "l'option $1 attend une valeur."
      [ -z "${given[$name]+set}" ] || fail "l'option $1 est donnée deux fois."
      given[$name]=1
      pairs+=("$name" "$2")
      shift
      ;;
    --level=* | --count=* | --pass=* | --title=* | --forms=* | --max=*)
      name=${1%%=*}
      name=${name#--}
      [ -z "${given[$name]+set}" ] || fail "l'option --$name est donnée deux fois."
      given[$name]=1
      pairs+=("$name" "${1#*=}")
      ;;
    -*) fail "option inconnue « $1 »." ;;
    *)
      [ -z "$out" ] || fail "un seul fichier de paquet, pas « $out » et « $1 »."
      out=$1
      ;;
  esac
  shift
done
[ -n "$out" ] || fail "indiquez le fichier du paquet, par exemple torvelle-niveau-2-10.zip."
[[ "$out" == *.zip ]] || fail "le paquet est un fichier .zip, pas « $out »."
[ -d "$(dirname "$out")" ] || fail "le dossier de « $out » n'existe pas."

# The page, built or brought up to date.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! bash "$root/scripts/web.sh" --build >"$log" 2>&1; then
  cat "$log" >&2
  echo "scorm.sh : la page n'a pas pu être construite." >&2
  exit 1
fi

exec node --experimental-detect-module "$root/scripts/scorm.mjs" "$root/build-web" "$out" "${pairs[@]}"
