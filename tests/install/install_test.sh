#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a sysop gets: the program in bin/, the
# manual page in share/man/man1/, both working from there, and a Debian package of the same files.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
program=$scratch/prefix/bin/kol-vane
page=$scratch/prefix/share/man/man1/kol-vane.1
[ -x "$program" ] || fail "no executable bin/kol-vane"
[ -f "$page" ] || fail "no share/man/man1/kol-vane.1"

# The installed program, run on a copy of the sample from a directory of its own.
board=$scratch/board
cp -R "$source/samples" "$board"
(cd "$board" && "$program" -R -I </dev/null >"$scratch/out" 2>&1) || fail "-R -I: $(cat "$scratch/out")"
for bulletin in RANKING.TXT RANKING.ANS RANKING.BBS INFO.TXT INFO.ANS INFO.BBS; do
  [ -s "$board/$bulletin" ] || fail "-R -I wrote no $bulletin"
done
"$program" '/?' | grep -q "Runs the Terra Vorn Ranking Utility" || fail "/? does not list the switches"

# The page formats without a warning (groff -ww) and covers what a sysop looks for.
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
for heading in SYNOPSIS OPTIONS FILES "HEADLESS RUNS" "EXIT STATUS" EXAMPLES; do
  grep -q "^$heading" <<<"$text" || fail "manual page has no $heading section"
done
grep -q "kol-vane -R -I" <<<"$text" || fail "manual page has no cron example"

# The package holds the same two files under /usr.
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$scratch"/package/kol-vane_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q " ./usr/bin/kol-vane$" <<<"$contents" || fail "package has no /usr/bin/kol-vane"
grep -q " ./usr/share/man/man1/kol-vane.1$" <<<"$contents" || fail "package has no manual page"
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "package does not depend on ncurses"
