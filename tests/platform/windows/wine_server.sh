#!/usr/bin/env bash
# One wine server for all the tests of a Windows build, started before them with the prefix made,
# and stopped after them. Tests started side by side on a prefix that does not exist yet race
# each other making it: a client can find the server's directory gone and fail before the test
# binary runs at all.
#   wine_server.sh start|stop WINE PREFIX
set -euo pipefail
verb=$1 wine=$2 prefix=$3
server=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
export WINEPREFIX=$prefix WINEDEBUG=-all
case "$verb" in
  start)
    mkdir -p "$prefix"
    # Persistent until stopped; it leaves the foreground at once, its output away from ctest's
    # pipe (a server holding that pipe open keeps the test running until it ends). Status 2: one
    # is running for this prefix already (a run stopped half way), which serves as well.
    "$server" -p </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "wine_server.sh: start or stop, not '$verb'" >&2
    exit 2
    ;;
esac
