#!/bin/bash
# The session helpers when what a session needs is lost: a window that no look found, a
# window manager that ended and cannot start again, and then the X server itself. Each wait
# ends at once with what was lost, instead of waiting out its limit (six minutes for a focus
# request on a busy machine; for ever for a look at no window).
#
# Run inside x-display.sh: lost-display.sh

set -u
WORK=$(mktemp -d)
LANGUAGE=en
SHOTS=
FAILED=0
WM_PID=
SESSION_PIDS=
source "$(dirname "$0")/common.sh"

session_wm
xmessage -title tym-lost-first first >/dev/null 2>&1 &
FIRST=$!
xmessage -title tym-lost-second second >/dev/null 2>&1 &
SECOND=$!
SESSION_PIDS="FIRST SECOND"
W1=$(show_window --name '^tym-lost-first$') || { echo "no first window"; exit 1; }
W=$(show_window --name '^tym-lost-second$') || { echo "no second window"; exit 1; }
activate "$W1" || fail "a window did not take the focus while the window manager ran"

# expect_ended <what was lost> <command...>: the command, in a shell of its own that stands
# for the session's, ends the session naming the loss before its wait ran out.
expect_ended() {
    local lost=$1 out
    shift
    out=$( (SESSION_SHELL=$BASHPID; "$@") 2>&1)
    echo "$out" | sed 's/^/    /'
    [[ $out == *"$lost"* ]] || fail "'$*' did not report $lost"
    [[ $out != *"gave up after"* ]] || fail "'$*' waited out its limit after $lost"
}

# ends_soon <command...>: the command ends within seconds, not at the helpers' own bound.
ends_soon() {
    "$@" >/dev/null 2>&1 &
    local pid=$! end=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $end ] || { kill "$pid" 2>/dev/null; fail "'$*' did not end"; return; }
        sleep 0.2
    done
}
# A look at a window that no look found, and a pointer move to where the pointer stands: given
# no window, xwininfo and xprop wait for a click on one, and "mousemove --sync" waits for the
# pointer to leave its place.
ends_soon window_info 0
ends_soon window_info ""
ends_soon xprop -id 0x0 WM_NAME
xdotool mousemove 17 23
ends_soon xdotool mousemove --sync 17 23
eval "$(command xdotool getmouselocation --shell 2>/dev/null)"
[ "${X:-}/${Y:-}" = 17/23 ] || fail "the pointer is at ${X:-?},${Y:-?}, not at 17,23"

# The window manager ends, and every start of a new one fails at once.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/openbox"
chmod +x "$WORK/bin/openbox"
PATH=$WORK/bin:$PATH
kill -9 "$WM_PID"
# The second window asks for the focus that only a window manager gives.
expect_ended "the window manager is gone" activate "$W"
expect_ended "the window manager is gone" wait_for 600 false

# The X server ends.
[ -n "${X_SERVER_PID:-}" ] || { echo "run inside x-display.sh"; exit 1; }
kill -9 "$X_SERVER_PID"
WM_PID=
expect_ended "the X server ended" wait_for 600 false
expect_ended "the X server ended" step "a step after the loss"

[ $FAILED -eq 0 ] && echo PASSED
exit $FAILED
