#!/usr/bin/env bash
# -C of the Windows build on wine's console in a real terminal (tmux at 80 x 25): the screen
# comes up with the sample's settings, the arrow keys move through the menu, Exit Configuration
# asks, and its Y ends the run with 0, saving KOL-VANE.CFG as it was, with no temporary file
# left. A second run ended by Ctrl-C ends with 130, as SIGINT ends it on Linux, and leaves the
# board as it was.
#   configuration_in_wine_console.sh WINE KOL-VANE.EXE SOURCE-DIR WINEPREFIX
set -euo pipefail
wine=$1 exe=$2 source=$3 prefix=$4
scratch=$(mktemp -d)
socket="kv-wine-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
cp -r "$source/samples/." "$scratch/"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s kv \
  "cd '$scratch' && env WINEPREFIX='$prefix' WINEDEBUG=-all TERM=xterm-256color '$wine' '$exe' -C; echo \$? >'$scratch/status'; sleep 600"

screen() { tmux -L "$socket" capture-pane -p -t kv; }
# Waits up to a minute (wine may have to make its prefix) for a line of the screen.
await() {
  for _ in $(seq 600); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never shown: $1" >&2
  screen >&2
  exit 1
}
# Waits for the run to end and checks it ended with status $1, leaving the board as the sample
# has it; $2 says which run.
ended() {
  for _ in $(seq 300); do [ -s "$scratch/status" ] && break; sleep 0.1; done
  status=$(cat "$scratch/status" 2>/dev/null || echo "none")
  [ "$status" = "$1" ] || { echo "$2 ended with $status" >&2; screen >&2; exit 1; }
  cmp "$scratch/KOL-VANE.CFG" "$source/samples/KOL-VANE.CFG"
  left=$(cd "$scratch" && ls -A | grep -v -x -e KOL-VANE.CFG -e GAME -e status || true)
  [ -z "$left" ] || { echo "left in the board after $2: $left" >&2; exit 1; }
}

await "Vek Kol-Vane Configuration"
await "Sysop Name/BBS Name Kestrel Ridge BBS"
await "Path to Terra Vorn Directory .\\GAME"
await "Arrow Keys to move UP and DOWN, [ENTER] to Edit entry, [ESC] to Exit"
# The box in code page 437's glyphs, as the grid holds them.
screen | sed -n 3p | grep -q "╔═══" || { echo "no double-lined box" >&2; screen >&2; exit 1; }
tmux -L "$socket" send-keys -t kv Down
await "Enter the FULL Path to your Terra Vorn Directory (ie: C:\\BBS\\TVRN\\)"
for _ in 1 2 3 4; do tmux -L "$socket" send-keys -t kv Down; sleep 0.3; done
tmux -L "$socket" send-keys -t kv Enter
await "Save Your Changes (Y/n)?"
tmux -L "$socket" send-keys -t kv y
ended 0 "-C"

# Ctrl-C in the middle of an edit: the console's event ends the run with SIGINT's status.
rm -rf "$scratch/status" "$scratch/GAME" "$scratch/KOL-VANE.CFG"
cp -r "$source/samples/." "$scratch/"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s kv2 \
  "cd '$scratch' && env WINEPREFIX='$prefix' WINEDEBUG=-all TERM=xterm-256color '$wine' '$exe' -C; echo \$? >'$scratch/status'; sleep 600"
screen() { tmux -L "$socket" capture-pane -p -t kv2; }
await "Sysop Name/BBS Name Kestrel Ridge BBS"
tmux -L "$socket" send-keys -t kv2 Enter
sleep 0.5
tmux -L "$socket" send-keys -t kv2 C-c
ended 130 "-C by Ctrl-C"
echo "ok"
