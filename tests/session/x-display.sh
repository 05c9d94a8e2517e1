#!/bin/bash
# Runs one X session script on a virtual display of its own, so that several sessions can run
# side by side: Xvfb picks a free display number itself (-displayfd) and tells it once it
# accepts connections, where "xvfb-run -a" guesses a number first and two sessions started at
# the same moment may guess the same one. The display takes only clients that know its
# cookie, as under xvfb-run.
#
# x-display.sh <width>x<height>x<depth> <script> <arguments...>: the script's exit code.

set -u
GEOMETRY=$1
shift
DIR=$(mktemp -d)
XVFB_PID=

cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$DIR"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The server loads every cookie of its authority file whatever display it names; the
# clients look theirs up by the display number, added once that number is known.
export XAUTHORITY=$DIR/authority
COOKIE=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$COOKIE" || exit 1
mkfifo "$DIR/display"
Xvfb -displayfd 3 -screen 0 "$GEOMETRY" -nolisten tcp -auth "$XAUTHORITY" 3>"$DIR/display" \
    >"$DIR/xvfb.log" 2>&1 &
XVFB_PID=$!
# A busy machine only makes the start slower; a server that fails closes the pipe unwritten.
NUMBER=
read -r -t 120 NUMBER <"$DIR/display"
if [ -z "$NUMBER" ]; then
    echo "the X server did not start:"
    cat "$DIR/xvfb.log"
    exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$NUMBER" . "$COOKIE" || exit 1
export DISPLAY=:$NUMBER
# The session scripts look after each step whether their display is still there.
export X_SERVER_PID=$XVFB_PID X_SERVER_LOG=$DIR/xvfb.log
echo "display $DISPLAY"
bash "$@"
