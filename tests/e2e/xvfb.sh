#!/usr/bin/env bash
# start FILE: starts Xvfb at 96 dpi on a free display and writes its number
# (then its pid) into FILE. stop FILE: ends it.
set -euo pipefail
action=$1 file=$2
case "$action" in
  start)
    command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed" >&2; exit 1; }
    rm -f "$file"
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
      3>"$fifo" </dev/null >/dev/null 2>&1 &
    pid=$!
    read -r -t 20 display <"$fifo" || { rm -f "$fifo"; echo "FAIL: Xvfb gave no display" >&2; exit 1; }
    rm -f "$fifo"
    printf '%s\n%s\n' "$display" "$pid" >"$file"
    ;;
  stop)
    if [ -s "$file" ]; then
      kill "$(sed -n 2p "$file")" 2>/dev/null || true
      rm -f "$file"
    fi
    ;;
esac
