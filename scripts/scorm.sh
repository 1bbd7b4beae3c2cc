#!/usr/bin/env bash
# The SCORM 1.2 package of a series, for Moodle (Éléa) or any platform: the
# same zip as the page's «Pour Moodle…» form makes, from the page built in
# build-web/ (built here if needed). Run with --help for its options.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage : bash scripts/scorm.sh PAQUET.zip [--level N] [--forms F] [--max M] [--count K] [--seed S] [--pass P] [--title TITRE]"

help() {
  cat <<EOF
$usage

Le paquet SCORM 1.2 d'une série, pour Moodle, Éléa ou une autre plate-forme :
le même que celui du bouton « Pour Moodle… » de la page, avec les mêmes choix
que « Fiche… ».
  --level N    le niveau 1, 2 ou 3, ou une liste jouée dans son ordre,
               par exemple 1,2,3 (par défaut 2)
  --forms F    les identités du niveau 3 : sum, difference, conjugates,
               une ou plusieurs, par exemple sum,conjugates (par défaut toutes)
  --max M      le plus grand nombre tiré, de 2 à 10 (par défaut 10)
  --count K    le nombre d'exercices, de 1 à 40 (par défaut 10)
  --seed S     les mêmes exercices pour tous les élèves, ceux de la graine S
               (de 0 à 4294967295, celle de « Fiche… ») ; sans elle, chaque
               élève a son propre tirage
  --pass P     le seuil de réussite en %, de 0 à 100 (par défaut 50)
  --title T    le titre de l'activité (par défaut « Développer et réduire :
               niveau N »)
  --help       cette aide
Une option fausse : un message, le code de sortie 2, et aucun fichier.
EOF
}

fail() {
  echo "scorm.sh : $1" >&2
  echo "$usage" >&2
  exit 2
}

out=""
declare -A given=()
pairs=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help)
      help
      exit 0
      ;;
    --level | --count | --pass | --title | --forms | --max | --seed)
      name=${1#--}
      [ $# -ge 2 ] || fail "l'option $1 attend une valeur."
      [ -z "${given[$name]+set}" ] || fail "l'option $1 est donnée deux fois."
      given[$name]=1
      pairs+=("$name" "$2")
      shift
      ;;
    --level=* | --count=* | --pass=* | --title=* | --forms=* | --max=* | --seed=*)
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
