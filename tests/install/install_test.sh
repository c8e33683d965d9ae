#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a sysop gets: the program in bin/, the
# gzipped manual page in share/man/man1/, the documentation and examples in share/doc/kol-vane/
# (the sample installation, a cron line, the drop-in of a board's systemd unit), the systemd
# template service and timer in lib/systemd/system/, the bash completion, all working from
# there, and a Debian package of the same files that dpkg installs and removes again.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

# Builds what the install rules take (the gzipped pages) when ctest runs before a full build.
cmake --build "$build" --target kol-vane-docs >/dev/null
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
prefix=$scratch/prefix
program=$prefix/bin/kol-vane
page=$prefix/share/man/man1/kol-vane.1.gz
docs=$prefix/share/doc/kol-vane
examples=$docs/examples
[ -x "$program" ] || fail "no executable bin/kol-vane"
[ -f "$page" ] || fail "no share/man/man1/kol-vane.1.gz"
[ -f "$prefix/share/bash-completion/completions/kol-vane" ] || fail "no bash completion"
# Every file the installed README links (its pictures, the developer's notes) is installed
# where the link leads.
links=$(grep -o '](doc/[^)]*)' "$prefix/share/doc/kol-vane/README.md" | sed 's/^](//; s/)$//' | sort -u)
grep -q 'ranking-page.png' <<<"$links" || fail "the README shows no picture"
for link in $links; do
  [ -f "$prefix/share/doc/kol-vane/$link" ] || fail "the README links $link, not installed"
done
for file in README.md copyright changelog.gz examples/kol-vane.cron examples/kol-vane-board.conf \
  doc/ranking-page.png doc/active-games-page.png \
  examples/samples/KOL-VANE.CFG examples/samples/GAME/VRN.CFG examples/samples/GAME/WINNERS.VRN; do
  [ -f "$docs/$file" ] || fail "no share/doc/kol-vane/$file"
done
grep -q "^License: Expat" "$docs/copyright" || fail "copyright names no licence"
grep -q "Kol-Vane contributors" "$docs/copyright" || fail "copyright names no holder"
zcat "$docs/changelog.gz" | head -n 1 | grep -q "^kol-vane (2.20) " || fail "changelog is not of 2.20"

# The installed program on the installed sample, copied as the README says.
cp -R "$examples/samples" "$scratch/board"
(cd "$scratch/board" && "$program" -R -I </dev/null >"$scratch/out" 2>&1) ||
  fail "-R -I on the example installation: $(cat "$scratch/out")"
[ ! -s "$scratch/out" ] || fail "-R -I said: $(cat "$scratch/out")"
check_bulletins() {
  for bulletin in RANKING.TXT RANKING.ANS RANKING.BBS INFO.TXT INFO.ANS INFO.BBS; do
    [ -s "$1/$bulletin" ] || fail "$2 wrote no $bulletin"
  done
}
check_bulletins "$scratch/board" "-R -I"
# The JSON documents of the installed sample validate against the installed schemas.
(cd "$scratch/board" && "$program" -R -I --json-ranking=ranking.json --json-info=info.json \
  </dev/null >"$scratch/out" 2>&1) || fail "--json-*: $(cat "$scratch/out")"
for kind in ranking info; do
  schema=$prefix/share/kol-vane/$kind.schema.json
  [ -f "$schema" ] || fail "no share/kol-vane/$kind.schema.json"
  python3 -c 'import json, sys, jsonschema
jsonschema.Draft202012Validator(json.load(open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))' \
    "$schema" "$scratch/board/$kind.json" || fail "$kind.json does not validate against its schema"
done
"$program" '/?' | grep -q "Runs the Terra Vorn Ranking Utility" || fail "/? does not list the switches"
"$program" --help | grep -q "^  --drive=X=DIR " || fail "--help does not list the options"
[ "$("$program" --version | head -n 1)" = "kol-vane 2.20" ] || fail "--version is not 2.20"

# The examples run the nightly job as written, with the board put where they say it is.
installed() { sed -e "s|/usr/bin/kol-vane|$program|g" -e "s|/srv/bbs/kolvane|$1|g" "$2"; }
cp -R "$examples/samples" "$scratch/cron-board"
cron_line=$(installed "$scratch/cron-board" "$examples/kol-vane.cron" | grep -v -e "^#" -e "^[A-Z_]*=" | grep .)
[ "$(wc -l <<<"$cron_line")" -eq 1 ] || fail "the cron example holds more than one job"
read -r _ _ _ _ _ cron_user cron_command <<<"$cron_line"
[ "$cron_user" = bbs ] || fail "the cron line runs as '$cron_user', not as the board's user"
(cd / && sh -c "$cron_command" </dev/null >"$scratch/out" 2>&1) || fail "cron line: $(cat "$scratch/out")"
check_bulletins "$scratch/cron-board" "the cron line"

# The template unit, as systemd would run it for a board: the instance names the board's
# directory, the drop-in sets the user. Its command line runs in that directory as that user.
board=$scratch/srv/bbs/kolvane
mkdir -p "$(dirname "$board")"
cp -R "$examples/samples" "$board"
instance=$(systemd-escape --path "$board" 2>/dev/null || true)
[ -n "$instance" ] || instance=$(sed -e 's|^/||' -e 's|-|\\x2d|g' -e 's|/|-|g' <<<"$board")
# The units where systemd finds a package's own, naming the program where it was installed.
shipped=$prefix/lib/systemd/system
for unit in kol-vane@.service kol-vane@.timer; do
  [ -f "$shipped/$unit" ] || fail "no lib/systemd/system/$unit"
  [ ! -e "$examples/$unit" ] || fail "$unit is also among the examples"
done
grep -q "^ExecStart=$program --directory=%f -R -I$" "$shipped/kol-vane@.service" ||
  fail "the template does not run the installed program: $(grep ExecStart= "$shipped/kol-vane@.service")"
units=$scratch/units
mkdir -p "$units/kol-vane@$instance.service.d"
cp "$shipped/kol-vane@.service" "$shipped/kol-vane@.timer" "$units/"
cp "$examples/kol-vane-board.conf" "$units/kol-vane@$instance.service.d/board.conf"
grep -q "^User=bbs$" "$units/kol-vane@.service" || fail "the template names no user"
grep -q "^User=" "$examples/kol-vane-board.conf" || fail "the drop-in sets no user"
grep -q "^OnCalendar=" "$units/kol-vane@.timer" || fail "the timer has no OnCalendar"
grep -q "^MAILTO=" "$examples/kol-vane.cron" || fail "the cron file sets no MAILTO"
# %f of the instance: the board's directory.
directory=$(sed -n 's/^WorkingDirectory=//p' "$units/kol-vane@.service")
command=$(sed -n 's/^ExecStart=//p' "$units/kol-vane@.service")
[ "$directory" = "%f" ] || fail "the template works in '$directory', not in its instance's directory"
command=${command//%f/$board}
as_user=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  # As the board's user: nobody stands in for bbs, the owner of the board's files.
  chmod 755 "$scratch" "$scratch/srv" "$scratch/srv/bbs" "$scratch/prefix"
  chown -R nobody "$board"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
(cd "$board" && "${as_user[@]}" env -i PATH=/usr/bin:/bin sh -c "$command" </dev/null \
  >"$scratch/out" 2>&1) || fail "the template's command line: $(cat "$scratch/out")"
[ ! -s "$scratch/out" ] || fail "the template's command line said: $(cat "$scratch/out")"
check_bulletins "$board" "the template unit"
if [ ${#as_user[@]} -gt 0 ]; then
  [ "$(stat -c %U "$board/RANKING.TXT")" = nobody ] || fail "the bulletins are not the board user's"
fi
if command -v systemd-analyze >/dev/null; then
  # The units found by name as systemd finds them, drop-in included; Documentation=man:kol-vane(1)
  # is looked up too: the installed page must be found.
  analyze() { SYSTEMD_UNIT_PATH="$units:" MANPATH=$prefix/share/man systemd-analyze "$@" 2>&1; }
  report=$(analyze verify "kol-vane@$instance.service" "kol-vane@$instance.timer") ||
    fail "systemd-analyze verify: $report"
  [ -z "$report" ] || fail "systemd-analyze verify: $report"
  security=$(analyze security --offline=true "kol-vane@$instance.service") ||
    fail "systemd-analyze security: $security"
  score=$(sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p' <<<"$security")
  [ -n "$score" ] || fail "systemd-analyze security gave no score: $security"
  awk -v score="$score" 'BEGIN { exit !(score <= 3.0) }' ||
    fail "the template unit's exposure is $score, above 3.0"
else
  echo "install test: systemd-analyze is not installed; the units are not verified" >&2
fi

# The page formats without a warning (groff -ww) and covers what a sysop looks for.
zcat "$page" >"$scratch/kol-vane.1"
warnings=$(groff -man -Tutf8 -ww -z "$scratch/kol-vane.1" 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"
text=$(groff -man -Tutf8 -P-cbou "$scratch/kol-vane.1" 2>/dev/null)
for heading in SYNOPSIS OPTIONS FILES "HEADLESS RUNS" "EXIT STATUS" EXAMPLES; do
  grep -q "^$heading" <<<"$text" || fail "manual page has no $heading section"
done
grep -q "kol-vane -R -I" <<<"$text" || fail "manual page has no cron example"

# The package holds the same files under /usr.
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$scratch"/package/kol-vane_*.deb)
contents=$(dpkg-deb -c "$deb")
for file in bin/kol-vane share/man/man1/kol-vane.1.gz share/doc/kol-vane/copyright \
  share/doc/kol-vane/changelog.gz share/doc/kol-vane/README.md \
  lib/systemd/system/kol-vane@.service lib/systemd/system/kol-vane@.timer \
  share/doc/kol-vane/examples/kol-vane-board.conf share/doc/kol-vane/examples/kol-vane.cron share/bash-completion/completions/kol-vane \
  share/doc/kol-vane/examples/samples/KOL-VANE.CFG share/doc/kol-vane/examples/samples/GAME/VRN.CFG \
  share/kol-vane/ranking.schema.json share/kol-vane/info.schema.json; do
  grep -q " ./usr/$file$" <<<"$contents" || fail "package has no /usr/$file"
done
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "package does not depend on ncurses"
dpkg-deb -f "$deb" Maintainer | grep -qv "@localhost>" || fail "package has no real maintainer"
dpkg-deb -f "$deb" Suggests | grep -qx "bash-completion" || fail "package does not suggest bash-completion"
! grep -q " ./etc/" <<<"$contents" || fail "package ships files in /etc: $(grep " ./etc/" <<<"$contents")"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx "./postrm" || fail "package has no postrm"
dpkg-deb -I "$deb" postrm | grep -q "daemon-reload" || fail "postrm does not reload systemd"
# The command line of the packaged template runs the packaged program.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/kol-vane@.service |
  grep -q "^ExecStart=/usr/bin/kol-vane --directory=%f -R -I$" || fail "the package's template does not run /usr/bin/kol-vane"

# dpkg installs the package into a root of its own and removes it again: the units go with it,
# a board's drop-in (the admin's, in /etc) stays.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/usr"
touch "$root/var/lib/dpkg/status"
as_dpkg() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null "$@" >"$scratch/out" 2>&1 || fail "dpkg $*: $(cat "$scratch/out")"; }
as_dpkg -i "$deb"
for unit in kol-vane@.service kol-vane@.timer; do
  [ -f "$root/usr/lib/systemd/system/$unit" ] || fail "dpkg -i installed no /usr/lib/systemd/system/$unit"
done
dropin=$root/etc/systemd/system/kol-vane@srv-bbs-kolvane.service.d/board.conf
mkdir -p "$(dirname "$dropin")"
cp "$examples/kol-vane-board.conf" "$dropin"
as_dpkg -r kol-vane
for unit in kol-vane@.service kol-vane@.timer; do
  [ ! -e "$root/usr/lib/systemd/system/$unit" ] || fail "dpkg -r left /usr/lib/systemd/system/$unit"
done
[ ! -e "$root/usr/bin/kol-vane" ] || fail "dpkg -r left /usr/bin/kol-vane"
[ -f "$dropin" ] || fail "dpkg -r removed the admin's drop-in"
