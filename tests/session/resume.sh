#!/bin/bash
# Work resumed after "Arbeit beendet" with activity recording on, under a window manager,
# driven by xdotool: unticking the box opens the activity chooser, and the activity chosen
# there is booked in "Aktivitäten.log" from the moment work went on.
#
# Run inside an X session (x-display.sh or xvfb-run): resume.sh <tymclock> <de|en> <screenshot folder>
# Every wait is on a condition, with a generous limit for a busy machine.

set -u
TYMCLOCK=$1
LANGUAGE=$2
SHOTS=${3:-}
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
WM_PID=

SESSION_PIDS="CLOCK_PID"

SHOT_PREFIX=resume-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
if [ "$LANGUAGE" = de ]; then
    RECORD_KEY=u; PRESENCE_KEY=a; AWAY="Abwesend ..."
else
    RECORD_KEY=r; PRESENCE_KEY=p; AWAY="Away ..."
fi
new_user_language
# This month's archiving counts as done: its clean-up, at the first minute of the clock,
# lines the day's first record up with the work's begin, and in this quick session every
# record but the running one is of no length and goes.
(umask 077 && printf '[Aktivitaeten]\r\nlblArchiv_Caption=%s\r\n' "$(date +%Y%m)" >"$INI")

session_wm
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
wait_for 60 clock_started || { echo "the clock did not start"; exit 1; }
# The settings wizard of a new user is not what this is about: a second start closes it.
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" "CLOSE=WIZARD"
windows() { xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | wc -l; }
one_window() { [ "$(windows)" -eq 1 ]; }
wait_for 60 one_window || { echo "the wizard or the splash stayed"; exit 1; }
CLOCK=$(xdotool search --onlyvisible --pid "$CLOCK_PID" | head -1)

context_menu() {
    local attempt
    wait_for 20 one_window || fail "a window stayed open"
    for attempt in 1 2 3; do
        eval "$(xdotool getwindowgeometry --shell "$CLOCK")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 3
        wait_for 10 popup_open "$CLOCK_PID" && return 0
    done
    fail "no context menu"
}
chooser_open() { [ "$(windows)" -ge 2 ]; }
# The chooser has the focus once the menu that opened it is gone: the keys typed next go to it.
chooser_ready() { popup_closed "$CLOCK_PID" && other_window_active "$CLOCK_PID" "$CLOCK"; }
height() { xdotool getwindowgeometry --shell "$CLOCK" | sed -n 's/^HEIGHT=//p'; }
LOG="$DATA/Aktivitäten.log"
last_row() { iconv -f WINDOWS-1252 -t UTF-8 "$LOG" 2>/dev/null | tr -d '\r' | tail -1; }

step "recording on"
context_menu
xdotool key "$RECORD_KEY"
wait_for 20 chooser_ready || fail "no activity chooser when recording was switched on"
xdotool key Down Down Return
wait_for 20 one_window || fail "the chooser stayed open"
# The presence lines make the clock taller.
BEFORE=$(height)
context_menu
xdotool key "$PRESENCE_KEY"
taller() { [ "$(height)" -gt "$BEFORE" ]; }
wait_for 20 taller || fail "the presence lines did not show"
wait_for 20 popup_closed "$CLOCK_PID" || fail "the menu stayed open"

# The box "Arbeit beendet" is the first line below the activity, at the clock's left edge.
click_done() {
    eval "$(xdotool getwindowgeometry --shell "$CLOCK")"
    xdotool mousemove $((X + 10)) $((Y + 65)) click 1
}

step "work finished"
click_done
away() { last_row | grep -qF -- "$AWAY"; }
wait_for 20 away || fail "no absence row after \"work finished\": $(last_row)"
sleep 0.5
shot 1-finished

step "work resumed"
# The log keeps minutes, rounded.
RESUMED=$(date -d "+30 sec" +%H:%M)
click_done
wait_for 20 chooser_ready || fail "no activity chooser when work went on"
shot 2-chooser
xdotool key Down Down Return
# The resume writes the placeholder at once, the choice renames it: the wait ends only on a
# row with a begin that is neither the absence nor the placeholder.
booked() {
    local row
    row=$(last_row)
    [ -n "$(echo "$row" | cut -f3)" ] && ! echo "$row" | grep -qF -- "$AWAY" &&
        ! echo "$row" | grep -qE '^(NICHT VERF|NOT AVAILABLE)'
}
wait_for 20 booked || fail "the chosen activity is not booked; the log's last row: $(last_row)"
ROW=$(last_row)
echo "booked: $ROW (resumed at $RESUMED)"
BEGIN=$(echo "$ROW" | cut -f3)
NOW=$(date -d "+30 sec" +%H:%M)
[ "$BEGIN" = "$RESUMED" ] || [ "$BEGIN" = "$NOW" ] || fail "the activity begins at $BEGIN, work went on at $RESUMED"
shot 3-booked

kill -TERM "$CLOCK_PID"
wait "$CLOCK_PID"
CLOCK_PID=
[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE)"
exit $FAILED
