#!/usr/bin/env bash
# Runs a command on a private virtual X display: Xvfb picks a free display itself
# (-displayfd), so parallel tests never race for a display number. TYM_XVFB_ARGS adds
# options of the server's (an extension turned off).
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
# shellcheck disable=SC2086 # the options split into words
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp ${TYM_XVFB_ARGS:-} 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 30 number <"$fifo"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
# TYM_XVFB_WM=openbox: the command runs under that window manager, which is ready once it
# names itself on the root window; one that ends at its start ends the run with its output.
if [ "${TYM_XVFB_WM:-}" = openbox ]; then
  wm_log=$(mktemp)
  openbox --sm-disable >"$wm_log" 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null; wait $wm 2>/dev/null; rm -f "$wm_log"; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "openbox ended at its start:" >&2
      cat "$wm_log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi
"$@"
