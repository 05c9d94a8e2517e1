#!/bin/bash
# The day's break typed with real keys, under a window manager, driven by xdotool: the Times
# panel shown under the clock from its menu, the Break field's text selected with a triple
# click, "30" typed and Tab, then "45" and Tab. The field has one hour place and is read
# minutes first: the break is 0:30, then 0:45 (never 3:00 or 4:05), in the settings file as the
# field is left and, once the clock ends, in today's row of the month file. The clock runs
# under the region of the session's language.
#
# Run inside an X session (x-display.sh or xvfb-run): break-typed.sh <tymclock> <de|en> <screenshot folder>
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

SHOT_PREFIX=break-typed-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
new_user_language
export LC_ALL=C # the script's own tools

if [ "$LANGUAGE" = de ]; then REGION=de_DE.UTF-8 TIMES_KEY=z; else REGION=en_US.UTF-8 TIMES_KEY=t; fi
# A region the machine does not have would leave the clock in "C" and prove nothing.
if ! locale -a | grep -qix "${REGION%%.*}.utf8"; then
    echo "FAILED: the locale $REGION is not generated on this machine (scripts/install-deps.sh generates it)"
    exit 1
fi

# Today's row must stay today's while the session runs: near midnight, wait for the new day.
while [ $((10#$(date +%H) * 60 + 10#$(date +%M))) -ge $((23 * 60 + 55)) ]; do sleep 10; done
TODAY=$(date +%d.%m.%Y)

# A user who has been through the wizard, with work planned on every day of the week (a day
# without planned work has no break). This month's archiving counts as done: its clean-up
# would take away the records of no length that a quick session leaves.
{
    printf '[Optionen]\r\n'
    for day in Montag Dienstag Mittwoch Donnerstag Freitag Samstag Sonntag; do
        printf 'edt%s_Text= 8:00\r\n' "$day"
    done
    printf '[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n[Aktivitaeten]\r\nlblArchiv_Caption=%s\r\n' "$(date +%Y%m)"
} >"$INI"
chmod 600 "$INI"

clock_running() {
    [ -n "$(ini_value lblLetzterStart_Tag)" ] && [ -z "$(ini_value lblProgEnde_Caption)" ] &&
        clock_window >/dev/null
}
clock_gone() { ! kill -0 "$CLOCK_PID" 2>/dev/null; }
stored_break_is() { [ "$(ini_value edtPause_Text)" = "$1" ]; }

session_wm
env LANG="$REGION" LC_ALL="$REGION" "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
export ALIVE_PIDS=CLOCK_PID
wait_for 60 clock_running || { no_clock_window "the clock did not start"; exit 1; }
# The splash rolls up beside the clock: the clock's window is the one that keeps its place.
CLOCK=
found_clock() { CLOCK=$(clock_window) && window_info "$CLOCK"; }
wait_for 60 found_clock || { no_clock_window "no clock window"; exit 1; }
SHORT=$WIN_HEIGHT

# ---- the Times panel, from the clock's menu ----
step "the Times panel"
menu_open() { popup_open "$CLOCK_PID"; }
menu_closed() { popup_closed "$CLOCK_PID"; }
opened=
for attempt in 1 2 3; do
    window_info "$CLOCK"
    xdotool mousemove $((WIN_X + WIN_WIDTH / 2)) $((WIN_Y + 8)) click 3
    wait_for 10 menu_open && { opened=1; break; }
done
[ -n "$opened" ] || { fail "no context menu"; shot no-menu; exit 1; }
xdotool key "$TIMES_KEY"
wait_for 20 menu_closed || fail "the menu stayed open"
taller() { window_info "$CLOCK" && [ "$WIN_HEIGHT" -gt $((SHORT + 20)) ]; }
wait_for 20 taller || { fail "the times did not show"; shot no-times; exit 1; }
# The window keeps its size once the panel is laid out.
steady() {
    local before
    window_info "$CLOCK" || return 1
    before="$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT"
    sleep 0.5
    window_info "$CLOCK" && [ "$before" = "$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT" ]
}
wait_for 20 steady || fail "the clock window did not come to rest"

# The panel's three rows (begin, break, planned work) have one height: the break's row runs
# through the middle of what the panel added below the clock. The window is grey and its
# labels dark: the first white run of that row is the field's blank left part (its text is
# centred).
window_info "$CLOCK"
ROW=$((SHORT + (WIN_HEIGHT - SHORT) / 2))
import -window "$CLOCK" "$WORK/clock.png" || { fail "no picture of the clock"; exit 1; }
FIELD_LEFT=$(convert "$WORK/clock.png" -crop "${WIN_WIDTH}x1+0+$ROW" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' '/#FFFFFF/ { x = $1 + 0; if (x == last + 1) run++; else { run = 1; start = x }
                                last = x; if (run >= 8) { print start; exit } }')
if [ -z "$FIELD_LEFT" ]; then
    fail "no field in the break's row ($ROW) of the clock"
    shot no-field
    [ -n "$SHOTS" ] && cp "$WORK/clock.png" "$SHOTS/${SHOT_PREFIX}$LANGUAGE-clock.png"
    exit 1
fi
BREAK_X=$((WIN_X + FIELD_LEFT + 6))
BREAK_Y=$((WIN_Y + ROW))

# type_break <keys> <break meant>: a triple click on the Break field selects its text, the keys
# typed over it and Tab leave the field; the settings file then holds the break meant.
type_break() {
    activate "$CLOCK" || fail "the clock did not get the focus"
    xdotool mousemove "$BREAK_X" "$BREAK_Y" click --repeat 3 --delay 80 1
    sleep 0.3
    xdotool type --delay 120 "$1"
    shot "typed-$1"
    xdotool key Tab
    wait_for 20 stored_break_is "$2" || fail "\"$1\" typed over the break: the settings file holds edtPause_Text='$(ini_value edtPause_Text)', $2 expected"
}

step "the break typed"
type_break 30 0:30
type_break 45 0:45
shot break

# ---- today's row of the month file, written as the clock ends ----
step "the month file"
kill -TERM "$CLOCK_PID"
wait_for 60 clock_gone || fail "the clock did not end"
wait "$CLOCK_PID" 2>/dev/null
CLOCK_PID=
stored_break_is 0:45 || fail "after the end the settings file holds edtPause_Text='$(ini_value edtPause_Text)'"
MONTH=$DATA/$(date +%Y)/Arbeitszeit_$(date +%Y%m).txt
row=$(iconv -f WINDOWS-1252 -t UTF-8 "$MONTH" 2>/dev/null | tr -d '\r' | sed -n "$((10#$(date +%d) + 1))p")
[ "$(cut -f1 <<<"$row")" = "$TODAY" ] || fail "today's row of the month file reads '$row'"
[ "$(cut -f4 <<<"$row")" = 0:45 ] || fail "today's row of the month file has the break '$(cut -f4 <<<"$row")', 0:45 expected (row: $row)"

if [ "$FAILED" = 0 ]; then
    echo "PASSED"
    exit 0
fi
exit 1
