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
"$@"
