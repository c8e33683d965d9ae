#!/usr/bin/env bash
# A whole league night with the real mailer: a hub and two members, each a binkd daemon on
# 127.0.0.1 (free ports, password-protected sessions, private directories), the members'
# -R --league, their polls, the hub's --league-hub, the members' polls and --league-bulletins;
# the league bulletins compared with the expected files. Every daemon started is stopped,
# however the test ends. Skipped (77) where binkd is not installed.
#   league_cycle_test.sh KOL_VANE SOURCE_DIR [--keep]
set -uo pipefail
program=$(realpath "$1")
source=$(realpath "$2")
keep=${3:-}
expected=$source/tests/league/data
binkd=$(command -v binkd || echo /usr/sbin/binkd)
if [ ! -x "$binkd" ]; then
  echo "league cycle: binkd is not installed (scripts/setup installs it): skipped"
  exit 77
fi
faketime_library=""
for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
  /usr/lib/faketime/libfaketime.so.1; do
  [ -f "$candidate" ] && faketime_library=$candidate && break
done
[ -n "$faketime_library" ] || { echo "league cycle: libfaketime is missing (scripts/setup)"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kv-league.XXXXXX")
daemons=()
stop_daemons() {
  local pid
  for pid in "${daemons[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  daemons=()
}
cleanup() {
  stop_daemons
  if [ "$keep" != --keep ]; then rm -rf "$scratch"; else echo "kept: $scratch"; fi
}
trap cleanup EXIT
failed=0
fail() { echo "league cycle: $*" >&2; failed=1; }

# A port no one listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# kol-vane in board directory $1 at the test's fixed time (it goes on from there).
kol_vane() {
  local dir=$1
  shift
  (cd "$dir" && TZ=UTC LD_PRELOAD=$faketime_library FAKETIME="@2026-06-21 13:45:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=verify_asan_link_order=0 "$program" "$@")
}

declare -A address port password
address[hub]=2:250/1 address[one]=2:250/10 address[two]=2:250/20
password[one]=pw-one-$RANDOM password[two]=pw-two-$RANDOM
for board in hub one two; do port[$board]=$(free_port); done

# The board's binkd.conf: its address, its port, its directories, the nodes it talks to.
binkd_config() {
  local board=$1 dir=$scratch/$1
  cat <<CONF
domain fidonet $dir/outbound 2
address ${address[$board]}@fidonet
sysname "$board"
sysop "sysop"
location "test"
nodeinfo 115200,TCP,BINKP
iport ${port[$board]}
pid-file $dir/binkd.pid
log $dir/binkd.log
loglevel 4
conlog 0
inbound $dir/inbound
inbound-nonsecure $dir/inbound-unsecure
temp-inbound $dir/inbound-temp
try 1
CONF
  if [ "$board" = hub ]; then
    for member in one two; do
      echo "node ${address[$member]}@fidonet 127.0.0.1:${port[$member]} ${password[$member]}"
    done
  else
    echo "node ${address[hub]}@fidonet 127.0.0.1:${port[hub]} ${password[$board]}"
  fi
}

for board in hub one two; do
  dir=$scratch/$board
  cp -R "$source/samples" "$dir"
  mkdir -p "$dir/outbound" "$dir/inbound" "$dir/inbound-unsecure" "$dir/inbound-temp"
  binkd_config "$board" >"$dir/binkd.conf"
  kol_vane "$dir" --league-keys=league.key >"$dir/public-key" || fail "$board: --league-keys"
done
# The second member: a board of its own name, with winners of its own, one with a byte of code
# page 437's top half.
sed -i '2s/.*/Harbour Light BBS\r/' "$scratch/two/KOL-VANE.CFG"
# Its winners: names of its own, one with a byte of code page 437's top half.
printf '3100,"ZARA QUINN"\r\n1500,"Ol\x82 Ansgar"\r\n700,LOW PLAYER\r\n20,BELOW THRESHOLD\r\n' \
  >"$scratch/two/GAME/WINNERS.VRN"

common() {
  cat <<CONF
league Northern Ring
address ${address[$1]}
secret-key league.key
outbound outbound
inbound inbound
spool spool
ascii LEAGUE.TXT
ansi LEAGUE.ANS
coded LEAGUE.BBS
html league.html
json league.json
CONF
}
{
  common hub
  echo "member ${address[one]} ONE $(cat "$scratch/one/public-key")"
  echo "member ${address[two]} TWO $(cat "$scratch/two/public-key")"
} >"$scratch/hub/LEAGUE.CFG"
for member in one two; do
  {
    common "$member"
    echo "hub ${address[hub]}"
    echo "hub-key $(cat "$scratch/hub/public-key")"
  } >"$scratch/$member/LEAGUE.CFG"
done

for board in hub one two; do
  "$binkd" -s "$scratch/$board/binkd.conf" >"$scratch/$board/binkd.out" 2>&1 &
  daemons+=($!)
done
# Each daemon listens before any poll is made.
for board in hub one two; do
  for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', ${port[$board]}), 1)" \
      2>/dev/null && break
    sleep 0.1
  done
done

# A member polls the hub: what it queued goes, what the hub queued for it comes.
poll() {
  timeout 60 "$binkd" -p -P "${address[hub]}" "$scratch/$1/binkd.conf" \
    >>"$scratch/$1/poll.out" 2>&1 || fail "$1: binkd's poll of the hub failed: $(tail -3 "$scratch/$1/binkd.log")"
}

for member in one two; do
  kol_vane "$scratch/$member" -R --league=LEAGUE.CFG 2>"$scratch/$member/err" ||
    fail "$member: -R --league: $(cat "$scratch/$member/err")"
  [ -s "$scratch/$member/outbound/00fa0001.flo" ] || fail "$member: no flow file for the hub"
  poll "$member"
done
for member in one two; do
  ls "$scratch/hub/inbound/"*.kvp >/dev/null 2>&1 || fail "the hub's inbound has no packet"
  # Sent and deleted, as the ^ line says.
  ls "$scratch/$member/spool/out/"*.kvp >/dev/null 2>&1 && fail "$member: the packet was not deleted once sent"
done
ls "$scratch/hub/inbound-unsecure/"* >/dev/null 2>&1 && fail "a packet came in an unprotected session"

kol_vane "$scratch/hub" --league-hub=LEAGUE.CFG 2>"$scratch/hub/err" ||
  fail "--league-hub: $(cat "$scratch/hub/err")"
[ -s "$scratch/hub/err" ] && fail "--league-hub said: $(cat "$scratch/hub/err")"
for member in one two; do poll "$member"; done
for member in one two; do
  kol_vane "$scratch/$member" --league-bulletins=LEAGUE.CFG 2>"$scratch/$member/err" ||
    fail "$member: --league-bulletins: $(cat "$scratch/$member/err")"
  [ -s "$scratch/$member/err" ] && fail "$member: --league-bulletins said: $(cat "$scratch/$member/err")"
done
stop_daemons

for file in LEAGUE.TXT LEAGUE.ANS LEAGUE.BBS league.html; do
  for board in hub one two; do
    cmp -s "$expected/$file" "$scratch/$board/$file" ||
      fail "$board's $file differs from tests/league/data/$file"
  done
done
# The table's JSON: the same on the hub and the members, valid by its schema.
for board in one two; do
  cmp -s "$scratch/hub/league.json" "$scratch/$board/league.json" || fail "$board's league.json differs from the hub's"
done
if python3 -c 'import jsonschema' 2>/dev/null; then
  python3 -c 'import json, sys, jsonschema
jsonschema.Draft202012Validator(json.load(open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))' \
    "$source/share/kol-vane/league.schema.json" "$scratch/hub/league.json" ||
    fail "league.json does not validate against share/kol-vane/league.schema.json"
fi
if [ "${KV_LEAGUE_SAVE:-}" != "" ]; then
  mkdir -p "$KV_LEAGUE_SAVE" && cp "$scratch/one/LEAGUE."* "$scratch/one/league."* "$KV_LEAGUE_SAVE/"
fi
exit $failed
