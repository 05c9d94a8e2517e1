#!/bin/bash
# A new user's first session with tymclock under a window manager, driven by xdotool:
# the settings wizard step by step, clicks through the display modes, typing the begin of work, the sample activities and a
# switch from the menu, and a second start that brings the running clock to the front.
#
# Run inside an X session (xvfb-run): new-user.sh <tymclock> <de|en> <screenshot folder>
# Every wait is on a condition, with a generous limit for a busy machine.

set -u
TYMCLOCK=$1
LANGUAGE=$2
SHOTS=${3:-}
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
WM_PID=

cleanup() {
    [ -n "$CLOCK_PID" ] && kill "$CLOCK_PID" 2>/dev/null && wait "$CLOCK_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

SHOT_PREFIX=
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
export TYM_TEST_EVENT_LOG=$WORK/events.log
USER_SECTION=$(id -un | tr '[:lower:]' '[:upper:]')
if [ "$LANGUAGE" = de ]; then LANGUAGE_VALUE=0; else LANGUAGE_VALUE=10000; fi
printf '[%s]\r\nLanguage=%s\r\n' "$USER_SECTION" "$LANGUAGE_VALUE" >"$XDG_CONFIG_HOME/tymclock/qor_main.ini"

# The window manager, and the clock of a new user.
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
wait_for 30 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || { echo "no window manager"; exit 1; }
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!

ini_value() { [ -f "$INI" ] && tr -d '\r' <"$INI" | sed -n "s/^$1=//p" | head -1; }
started() { [ "$(ini_value FirstStartDone_Checked)" = True ]; }
wait_for 60 started || { echo "the clock did not start"; exit 1; }

# The clock window: the small visible window of the process (the splash is larger).
clock_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        # A window may be gone between the search and the look at it (the splash rolls up).
        local WIDTH= HEIGHT=
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ -n "$HEIGHT" ] && [ -n "$WIDTH" ] || continue
        if [ "$HEIGHT" -lt 120 ] && [ "$WIDTH" -gt 60 ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
wait_for 60 clock_window >/dev/null || { echo "no clock window"; exit 1; }
events() { grep -c "\"event\":\"$1\"" "$TYM_TEST_EVENT_LOG" 2>/dev/null || echo 0; }
count_is() { [ "$(events "$1")" -ge "$2" ]; }

# ---- the settings wizard of the first start: each step opens its place in the red frame ----
step "wizard"
if [ "$LANGUAGE" = de ]; then WIZARD_TITLE="Erste Schritte"; NEXT_KEY=alt+w; FINISH_KEY=alt+f
else WIZARD_TITLE="First Steps"; NEXT_KEY=alt+n; FINISH_KEY=alt+f; fi
wizard_window() { xdotool search --onlyvisible --name "$WIZARD_TITLE" 2>/dev/null | head -1; }
wizard_gone() { [ -z "$(wizard_window)" ]; }
wait_for 60 wizard_window >/dev/null || fail "no wizard at the first start"
WIZARD=$(wizard_window)
sleep 0.5
shot 1a-wizard-00
# Steps 5 and 8 drop down a list or open a menu: Escape closes it before the next step.
for n in 1 2 3 4 5 6 7 8 9 10; do
    case $n in 6 | 9) xdotool key Escape; sleep 0.3 ;; esac
    xdotool windowactivate --sync "$WIZARD" 2>/dev/null
    xdotool key "$NEXT_KEY"
    wait_for 30 count_is wizard "$n" || { fail "wizard step $n did not open its place"; break; }
    sleep 0.3
    shot "1b-wizard-$(printf '%02d' "$n")"
done
xdotool windowactivate --sync "$WIZARD" 2>/dev/null
xdotool key "$FINISH_KEY"
wait_for 30 wizard_gone || fail "the wizard did not finish"
# The splash rolls itself up after its countdown.
splash_gone() { [ "$(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | wc -l)" -le 1 ]; }
wait_for 60 splash_gone || fail "the splash stayed"
CLOCK=$(clock_window)
shot 1-started

# ---- clicks on the clock: each one steps one display mode ----
# A person pauses between clicks; two clicks within the double-click time are a double
# click, which shows or hides the info panels instead.
DOUBLE_CLICK_PAUSE=0.8
step "display modes"
for n in 1 2 3 4; do
    sleep "$DOUBLE_CLICK_PAUSE"
    eval "$(xdotool getwindowgeometry --shell "$CLOCK")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
    wait_for 20 count_is display "$n" || fail "click $n did not step the display"
    shot "2-display-$n"
done
MODES=$(grep '"event":"display"' "$TYM_TEST_EVENT_LOG" | sed 's/.*"text":"\([0-9]*\)".*/\1/' | tr '\n' ' ')
[ "$MODES" = "1 2 3 4 " ] || fail "display modes after four clicks: $MODES (wanted 1 2 3 4)"

# ---- the begin of work, typed into its mask ----
step "begin of work"
if [ "$LANGUAGE" = de ]; then TIMES_KEY=z; RECORD_KEY=u; ACTIVITY_KEY=v; else TIMES_KEY=t; RECORD_KEY=r; ACTIVITY_KEY=v; fi
menu_open() { xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | wc -l | grep -qv '^1$'; }
menu_closed() { ! menu_open; }
# Opens the clock's context menu; a click that arrives while an earlier menu is still
# closing is tried again.
context_menu() {
    local attempt
    wait_for 20 menu_closed || fail "a menu stayed open"
    for attempt in 1 2 3; do
        eval "$(xdotool getwindowgeometry --shell "$CLOCK")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 3
        wait_for 10 menu_open && return 0
    done
    fail "no context menu"
}
context_menu
shot 3-menu
xdotool key "$TIMES_KEY"
taller() { eval "$(xdotool getwindowgeometry --shell "$CLOCK")"; [ "$HEIGHT" -gt 60 ]; }
wait_for 20 taller || fail "the times did not show"
sleep 0.5
begin_never_empty() {
    local v
    v=$(ini_value edtArbeitsbeginn_Text)
    [ -n "$(echo "$v" | tr -d ' :_')" ] || fail "the settings file holds an empty begin ('$v')"
}
for k in 0 8 0 0; do
    xdotool key --window "$CLOCK" "$k"
    begin_never_empty
done
shot 4-typed
xdotool key --window "$CLOCK" Tab
begin_is_0800() { [ "$(ini_value edtArbeitsbeginn_Text)" = "08:00" ]; }
wait_for 20 begin_is_0800 || fail "the begin is '$(ini_value edtArbeitsbeginn_Text)', not 08:00"
begin_never_empty
shot 5-begin

# ---- the sample activities and a switch from the menu ----
step "activities"
LST="$DATA/Aktivitäten.lst"
[ "$(tr -d '\r' <"$LST" | wc -l)" -eq 7 ] || fail "no sample definitions"
context_menu
xdotool key "$RECORD_KEY"
record_row() { grep -qa "$1" "$DATA/Aktivitäten.log" 2>/dev/null; }
# The first activity of each sample group (which group the menu lists first follows the
# language's sort order).
if [ "$LANGUAGE" = de ]; then
    PENDING="NICHT VERF"
    FIRST_ACTIVITIES=("1. Projekt:Externe Besprechung" "Verwaltung:Arbeitszeiten melden")
else
    PENDING="NOT AVAILABLE"
    FIRST_ACTIVITIES=("1. Project:Create presentation" "Administration:Report working hours")
fi
wait_for 20 record_row "$PENDING" || fail "recording on left no pending row"
# Recording on asks for the activity with the chooser, which takes the keys: its second
# entry is chosen (the menu's switch follows below).
chooser_open() { [ "$(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 20 chooser_open || fail "no activity chooser"
sleep 0.5
shot 5b-chooser
xdotool key Down Down Return
wait_for 20 menu_closed || fail "the chooser stayed open"
context_menu
xdotool key "$ACTIVITY_KEY"
sleep 0.5
shot 6-activity-menu
# Pause, then the first group: open it and take its first activity.
xdotool key Down Right
sleep 0.5
shot 7-activity-group
xdotool key Return
chosen() {
    local pair
    for pair in "${FIRST_ACTIVITIES[@]}"; do
        record_row "$(printf '%s\xaf%s' "${pair%%:*}" "${pair#*:}")" && return 0
    done
    return 1
}
wait_for 20 chosen || fail "the chosen activity is not in Aktivitäten.log"
shot 8-activity

# ---- a second start brings the running clock to the front and ends ----
step "second start"
xdotool windowminimize "$CLOCK"
hidden() { ! xdotool search --onlyvisible --pid "$CLOCK_PID" >/dev/null 2>&1; }
wait_for 20 hidden || echo "(the window manager kept the clock shown)"
shot 9-hidden
"$TYMCLOCK"
RC=$?
[ "$RC" -eq 1 ] || fail "the second start ended with $RC"
wait_for 20 count_is front 1 || fail "the running clock was not asked to the front"
shown_again() { xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | grep -qx "$CLOCK"; }
wait_for 20 shown_again || fail "the clock is not shown again"
shot 10-front
kill -0 "$CLOCK_PID" 2>/dev/null || fail "the first clock ended"

# ---- the end: the day is saved ----
kill -TERM "$CLOCK_PID"
wait "$CLOCK_PID"
CLOCK_PID=
[ "$(ini_value edtArbeitsbeginn_Text)" = "08:00" ] || fail "the saved begin is '$(ini_value edtArbeitsbeginn_Text)'"

[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE)"
exit $FAILED
