#!/usr/bin/env bash
# The bash completion, driven as bash drives it (COMP_LINE, COMP_POINT, COMP_WORDBREAKS), and
# the documents' coverage: every long option --help lists is in the manual page and is completed.
#   completion_test.sh BINARY SOURCE_DIR
set -euo pipefail
binary=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "completion test: $*" >&2; failed=1; }
failed=0

# shellcheck source=/dev/null
source "$source/doc/completion/kol-vane"
[[ $(complete -p kol-vane) == *"-F _kol_vane kol-vane"* ]] || fail "kol-vane has no completion"

# What bash would put in place of the word before the cursor of `line`, sorted, one a line.
completions() {
  COMP_LINE=$1
  COMP_POINT=${#1}
  COMP_WORDBREAKS=${2:-$' \t\n"\'><=;|&(:'}
  COMPREPLY=()
  _kol_vane
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
expect() {
  local line=$1 want=$2 got
  got=$(completions "$line")
  [ "$got" = "$want" ] || fail "'$line' completes to [$got], not [$want]"
}

cd "$scratch"
mkdir -p boards/one boards/two www
touch RANKING.ANS INFO.ANS rank.txt www/ranking.html boards/one/KOL-VANE.CFG

expect "kol-vane --code-set=" "$(printf '%s\n' maximus pcboard pipe ra synchronet wildcat)"
expect "kol-vane --code-set=p" "$(printf '%s\n' pcboard pipe)"
expect "kol-vane --code-set p" "$(printf '%s\n' pcboard pipe)"
expect "kol-vane --view=RANK" "RANKING.ANS"
expect "kol-vane --view RANK" "RANKING.ANS"
expect "kol-vane -R --html-ranking=www/r" "www/ranking.html"
expect "kol-vane --directory=boards/" "$(printf '%s\n' boards/one boards/two)"
expect "kol-vane --directory boards/t" "boards/two"
expect "kol-vane --drive=c=boards/o" "boards/one"
expect "kol-vane --he" "--help"
expect "kol-vane --html-" "$(printf '%s\n' --html-info= --html-ranking=)"
expect "kol-vane -" "$(printf '%s\n' -23 -? -A -C -I -K -L -N -R -S -Z -h)"
expect "kol-vane /h" "/h"
# No name after a file switch and a blank: the name follows the letter.
expect "kol-vane -R -A r" ""
expect "kol-vane -R /n /s" ""
expect "kol-vane /r" "/r"
expect "kol-vane -R /i" "/i"
expect "kol-vane -AR" "-ARANKING.ANS"
expect "kol-vane -Nr" "-Nrank.txt"
expect "kol-vane /Zw" ""
expect "kol-vane --view RANKING.ANS --pl" "--plain"
# The cursor inside the line: the word before it is the one completed.
COMP_LINE="kol-vane --code-set=s -R"
COMP_POINT=21
_kol_vane
[ "${COMPREPLY[*]}" = synchronet ] || fail "the word at the cursor: [${COMPREPLY[*]}]"
# Bash without = among its word breaks hands the whole word over, and takes it back whole.
[ "$(completions "kol-vane --code-set=w" $' \t\n')" = "--code-set=wildcat" ] ||
  fail "without = as a word break: [$(completions "kol-vane --code-set=w" $' \t\n')]"

# Every long option of --help: completed from "--", and in the manual page.
options=$("$binary" --help | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' | LC_ALL=C sort -u)
[ -n "$options" ] || fail "--help lists no long option"
offered=$(completions "kol-vane --" | sed 's/=$//')
page=$(groff -man -Tutf8 -P-cbou "$source/doc/kol-vane.1" 2>/dev/null)
for option in $options; do
  grep -qx -- "$option" <<<"$offered" || fail "$option is not completed"
  grep -q -- "$option" <<<"$page" || fail "$option is not in the manual page"
done
# And nothing completed that the program does not know.
for option in $offered; do
  grep -qx -- "$option" <<<"$options" || fail "$option is completed but not in --help"
done
exit "$failed"
