#!/usr/bin/env bash
# start WINE_RUN: makes the tree's Wine prefix if needed and starts a
# persistent wineserver for it, Wine's services writing nowhere. stop
# WINE_RUN: ends that server and everything running in the prefix.
set -euo pipefail
action=$1 wine_run=$2
command -v wine >/dev/null || { echo "FAIL: wine is not installed (scripts/install-test-deps)" >&2; exit 1; }
case "$action" in
  start)
    # The server's desktop gets the test display: the window tests share it.
    if [ -n "${CORVANE_XVFB_FILE:-}" ] && [ -s "$CORVANE_XVFB_FILE" ]; then
      DISPLAY=":$(head -n1 "$CORVANE_XVFB_FILE")"
      export DISPLAY
    fi
    "$wine_run" wineserver -k </dev/null >/dev/null 2>&1 || true   # a server from the test listing
    "$wine_run" wineserver -w </dev/null >/dev/null 2>&1 || true
    "$wine_run" wineserver -p </dev/null >/dev/null 2>&1
    "$wine_run" cmd /c exit 0 </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wine_run" wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
