#!/bin/bash
# tymclient beside tymclock for a new user, under a window manager, driven by xdotool: the
# client started alone says that the main program is not running and waits; the clock
# starts and the client gets the current activity and the list; an activity chosen in the
# client's chooser lands in "Aktivitäten.log" and comes back to the client; a switch in the
# clock shows in the client; the inline list; the clock killed is noticed, started again
# it is found; the clock's orderly end closes the client.
#
# Run inside an X session (x-display.sh or xvfb-run): client.sh <tymclock> <tymclient> <de|en> <screenshot folder>
# Every wait is on a condition, with a generous limit for a busy machine.

set -u
TYMCLOCK=$1
TYMCLIENT=$2
LANGUAGE=$3
SHOTS=${4:-}
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
CLIENT_PID=
WM_PID=
OTHER_PID=

SESSION_PIDS="OTHER_PID CLIENT_PID CLOCK_PID"

SHOT_PREFIX=client-
WAIT_STEP=0.05
source "$(dirname "$0")/common.sh"
CLIENT_LOG=$WORK/client-events.log
if [ "$LANGUAGE" = de ]; then
    NOT_RUNNING="KVX Stundenwerk läuft nicht"
    CHOOSER_TITLE="Neue Aktivität auswählen"
    BREAK=Pause
    SEPARATE_KEY=f
    WIZARD_TITLE="Erste Schritte"
else
    NOT_RUNNING="KVX HourWorks is not running"
    CHOOSER_TITLE="Choose new activity"
    BREAK=Break
    SEPARATE_KEY=i
    WIZARD_TITLE="First Steps"
fi
new_user_language

session_wm

# The client's records: "client-caption", "client-list", "client-main", "client-request".
records() { grep "\"event\":\"$1\"" "$CLIENT_LOG" 2>/dev/null | sed 's/.*"text":"\(.*\)"}$/\1/'; }
has_record() { records "$1" | grep -qF -- "$2"; }
last_record() { records "$1" | tail -1; }
count_records() { records "$1" | wc -l; }

# ---- the client alone ----
step "client without the main program"
# The user types into another program's window while the bar comes up: the bar must not take
# the keyboard from it.
display -title tym-typing-here -size 200x100 xc:white >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(show_window --name '^tym-typing-here$') || fail "no window of another program"
activate "$OTHER" || fail "the other program's window did not take the focus"
TYM_TEST_EVENT_LOG=$CLIENT_LOG "$TYMCLIENT" "/U=$DATA/" "/I=$INI" &
CLIENT_PID=$!
wait_for 60 has_record client-main absent || fail "the client did not notice that the main program is missing"
wait_for 20 has_record client-caption "$NOT_RUNNING" || fail "the client did not say that the main program is missing"
client_window() { first_window --onlyvisible --pid "$CLIENT_PID"; }
wait_for 30 client_window >/dev/null || fail "no client window"
CLIENT=$(client_window)
# The window manager gives the focus while it maps the window: a moment after that.
sleep 1
[ "$(active_name)" = tym-typing-here ] || fail "the bar took the focus from another program's window when it showed up; the focus: $(active_name)"
kill "$OTHER_PID" 2>/dev/null
wait "$OTHER_PID" 2>/dev/null
OTHER_PID=
# Beside the clock, which a new user finds at the top left.
xdotool windowmove "$CLIENT" 480 0
sleep 0.5
shot 1-waiting
kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client ended while waiting"

# ---- the clock starts and is found ----
step "the clock starts"
TYM_TEST_EVENT_LOG=$WORK/clock-events.log "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
wait_for 90 has_record client-main running || fail "the client did not find the clock"
# The clock of this new user opened its settings wizard; a second start closes it.
"$TYMCLOCK" "CLOSE=WIZARD"
wizard_gone() { ! xdotool search --onlyvisible --name "$WIZARD_TITLE" >/dev/null 2>&1; }
wait_for 30 wizard_gone || fail "the wizard stayed open"
wait_for 60 has_record client-list "" || fail "the client got no activity list"
shows_activity() { [ "$(count_records client-caption)" -ge 3 ]; }
wait_for 30 shows_activity || fail "the client shows no activity"
sleep 1
shot 2-bar

# ---- the inline list and the menu ----
step "inline list"
menu_open() { popup_open "$CLIENT_PID"; }
menu_closed() { popup_closed "$CLIENT_PID"; }
open_menu() {
for attempt in 1 2 3; do
    activate "$CLIENT" || fail "the bar did not take the focus"
    eval "$(xdotool getwindowgeometry --shell "$CLIENT")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool click 3
    wait_for 10 menu_open && break
done
menu_open || fail "no menu on the bar"
}
open_menu
shot 3-menu
xdotool key "$SEPARATE_KEY"
wait_for 20 menu_closed || fail "the menu on the bar stayed open"
activate "$CLIENT" || fail "the bar did not take the focus"
xdotool key --window "$CLIENT" Return
taller() { eval "$(xdotool getwindowgeometry --shell "$CLIENT")"; [ "$HEIGHT" -gt 100 ]; }
wait_for 20 taller || fail "the inline list did not open"
sleep 0.5
shot 4-inline-list
# Back to the list as a window, for the chooser.
open_menu
xdotool key "$SEPARATE_KEY"
shorter() { eval "$(xdotool getwindowgeometry --shell "$CLIENT")"; [ "$HEIGHT" -lt 60 ]; }
wait_for 20 shorter || fail "the inline list did not close"

# ---- a switch in the client's chooser ----
step "a switch in the client"
# The window manager may hand the focus elsewhere; the key goes to the bar itself.
# The chooser: the client's visible window beside the bar, with its title.
chooser() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$CLIENT_PID" 2>/dev/null); do
        [ "$w" != "$CLIENT" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$CHOOSER_TITLE" ] && echo "$w" && return 0
    done
    return 1
}
# An inline list that was open comes back as the chooser when the mode changes.
for attempt in 1 2 3; do
    wait_for 3 chooser >/dev/null && break
    activate "$CLIENT" || fail "the bar did not take the focus"
    xdotool key --window "$CLIENT" Return
    wait_for 10 chooser >/dev/null && break
done
CHOOSER=$(chooser)
[ -n "$CHOOSER" ] || fail "the chooser did not open"
activate "$CHOOSER" || fail "the chooser did not take the focus"
shot 5-chooser
# End of work, the break, then the first activity of the definitions.
xdotool key --window "$CHOOSER" Down Down Return
choice() { records client-request | grep '^1' | head -1 | sed 's/^1\(.*\)\\t.*$/\1/'; }
chose() { [ -n "$(choice)" ]; }
wait_for 20 chose || fail "the client sent no choice"
NAME=$(choice)
NAME=$(printf '%b' "$(echo "$NAME" | sed 's/\\u00af/\\xc2\\xaf/g')")
echo "chosen: $NAME"
NAME_1252=$(printf '%s' "$NAME" | iconv -f UTF-8 -t WINDOWS-1252)
in_log() { grep -qaF -- "$1" "$DATA/Aktivitäten.log" 2>/dev/null; }
wait_for 20 in_log "$NAME_1252" || fail "the choice is not in Aktivitäten.log"
wait_for 20 has_record client-caption "$NAME [" || fail "the choice did not come back to the client"
sleep 1
shot 6-switched

# ---- a switch in the clock ----
step "a switch in the clock"
BEFORE=$(count_records client-caption)
START_NS=$(date +%s%N)
"$TYMCLOCK" "ACTIVITY_NAME=$BREAK"
shown_break() { records client-caption | tail -n +$((BEFORE + 1)) | grep -qF -- "$BREAK ["; }
if wait_for 20 shown_break; then
    echo "the clock's switch showed in the client after $((($(date +%s%N) - START_NS) / 1000000)) ms (including the second start)"
else
    fail "the clock's switch did not show in the client"
fi
sleep 0.5
shot 7-clock-switch

# ---- the clock goes away and comes back ----
step "the clock is killed and started again"
kill -KILL "$CLOCK_PID"
wait "$CLOCK_PID" 2>/dev/null
CLOCK_PID=
absent_again() { [ "$(last_record client-main)" = absent ]; }
wait_for 30 absent_again || fail "the client did not notice that the clock went away"
wait_for 10 has_record client-caption "$NOT_RUNNING" || fail "the client did not say so"
sleep 0.5
shot 8-clock-gone
TYM_TEST_EVENT_LOG=$WORK/clock-events.log "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
running_again() { [ "$(last_record client-main)" = running ]; }
ALIVE_PIDS="CLOCK_PID CLIENT_PID" wait_for 90 running_again || fail "the client did not find the clock again"
# The link comes up before the clock has finished its start; a signal before that ends the
# start with a message that waits for a click. The clock's own small window shows at the end.
if ! ALIVE_PIDS=CLOCK_PID wait_for 60 clock_window >/dev/null; then
    no_clock_window "the clock started again shows no window"
    # Where the clock found its window other than the size it gave it, as a lead.
    grep '"event":"own size"' "$WORK/clock-events.log" 2>/dev/null | tail -n 5 | sed 's/^/    /'
fi
sleep 1
shot 9-found-again

# ---- the bar put under the clock, which stays where it is ----
# Nothing but the bar's own place changes (the window manager may put it back where it was
# first mapped after its look): it must not stay under the always-on-top clock.
step "the bar put under the clock"
CLOCK=
ALIVE_PIDS=CLOCK_PID wait_for 60 clock_found
if [ -n "$CLOCK" ] && window_info "$CLOCK"; then
    read -r CX CY CW CH <<<"$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT"
    xdotool windowmove "$CLIENT" "$CX" "$CY"
    # Clear of wherever the clock lies now (it may give way itself).
    bar_clear_of_clock() {
        window_info "$CLOCK" || return 1
        read -r CX CY CW CH <<<"$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT"
        window_info "$CLIENT" || return 1
        [ $WIN_X -ge $((CX + CW)) ] || [ $CX -ge $((WIN_X + WIN_WIDTH)) ] ||
            [ $WIN_Y -ge $((CY + CH)) ] || [ $CY -ge $((WIN_Y + WIN_HEIGHT)) ]
    }
    wait_for 30 bar_clear_of_clock ||
        fail "the client bar put under the clock stayed there ($WIN_X,$WIN_Y ${WIN_WIDTH}x$WIN_HEIGHT; the clock $CX,$CY ${CW}x$CH)"
    shot 10-bar-clear
else
    no_clock_window "the clock's window is not found"
fi

# ---- the clock's orderly end closes the client ----
step "the clock ends"
kill -TERM "$CLOCK_PID"
wait "$CLOCK_PID" 2>/dev/null
CLOCK_PID=
client_gone() { ! kill -0 "$CLIENT_PID" 2>/dev/null; }
wait_for 30 client_gone || fail "the client stayed after the clock ended"
CLIENT_PID=

[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE)"
exit $FAILED
