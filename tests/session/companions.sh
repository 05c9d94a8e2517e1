#!/bin/bash
# The companion programs as their user meets them, under a window manager, driven by
# xdotool: the starter waits in the clock's language; the stopwatch asks the language at
# its first start and counts with a split time; the screen saver shows tymclock's values
# within a second of its start and the matrix clock three seconds after tymclock ends,
# ends at a key and gives the pointer back; "/W" shows it when the X server's screen-saver
# time-out ("xset s 2") runs out; its settings dialog.
#
# Run inside an X session (x-display.sh or xvfb-run):
#   companions.sh <tymclock> <tymstart> <tymwatch> <tymsaver> <de|en> <screenshot folder>

set -u
TYMCLOCK=$1
TYMSTART=$2
TYMWATCH=$3
TYMSAVER=$4
LANGUAGE=$5
SHOTS=${6:-}
WORK=$(mktemp -d)
FAILED=0
PIDS=()
WM_PID=

SESSION_PIDS="PIDS"

SHOT_PREFIX=companions-
WAIT_STEP=0.05
source "$(dirname "$0")/common.sh"
# The X server's screen-saver time-out is set below: off again however the session ends.
trap 'xset s 0 2>/dev/null; end_session' EXIT
POINTER_FREE="$(which -a python3 | grep -v pyenv | head -1) $(dirname "$0")/pointer-grab.py"
if [ "$LANGUAGE" = de ]; then
    STARTER_TITLE="KVX Stundenwerk-Starter"
    WATCH_TITLE="KVX Stoppuhr"
    STOP_KEY=alt+s
    WIZARD_TITLE="Erste Schritte"
else
    STARTER_TITLE="KVX HourWorks Starter"
    WATCH_TITLE="KVX Stopwatch"
    STOP_KEY=alt+s
    WIZARD_TITLE="First Steps"
fi
new_user_language
xset s 0

session_wm

window_named() { first_window --onlyvisible --name "^$1\$"; }
records() { grep "\"event\":\"$2\"" "$1" 2>/dev/null | sed 's/.*"text":"\(.*\)"}$/\1/'; }
has_record() { grep -q "\"event\":\"$2\"" "$1" 2>/dev/null && { [ -z "${3:-}" ] || records "$1" "$2" | grep -qxF -- "$3"; }; }
now_ms() { date +%s%3N; }

# ---- the starter ----
step "starter"
"$TYMSTART" AUTOSTART &
STARTER_PID=$!
PIDS+=("$STARTER_PID")
wait_for 60 window_named "$STARTER_TITLE" >/dev/null || fail "no starter window titled $STARTER_TITLE"
sleep 2
shot 1-starter
kill -TERM "$STARTER_PID"
wait "$STARTER_PID" 2>/dev/null

# ---- the stopwatch ----
step "stopwatch"
"$TYMWATCH" &
WATCH_PID=$!
PIDS+=("$WATCH_PID")
wait_for 60 window_named "Language / Sprache" >/dev/null || fail "the stopwatch did not ask the language"
sleep 2
shot 2-stopwatch-language
DIALOG=$(window_named "Language / Sprache")
# Keys go through XTest to the active window, as typed.
activate "$DIALOG" || fail "the language dialog did not take the focus"
[ "$LANGUAGE" = de ] && xdotool key Down
xdotool key Return
dialog_gone() { [ -z "$(window_named "Language / Sprache")" ]; }
wait_for 20 dialog_gone || fail "the language dialog stayed open"
wait_for 30 window_named "$WATCH_TITLE" >/dev/null || fail "no stopwatch window titled $WATCH_TITLE"
WATCH=$(window_named "$WATCH_TITLE")
activate "$WATCH" || fail "the stopwatch did not take the focus"
xdotool key alt+s
sleep 2.3
xdotool key "$STOP_KEY"
sleep 0.5
shot 3-stopwatch-split
language_kept() { grep -q "^Language=$LANGUAGE_VALUE" "$XDG_CONFIG_HOME/tymwatch.ini" 2>/dev/null; }
wait_for 10 language_kept ||
    fail "the chosen language was not kept: $(cat "$XDG_CONFIG_HOME/tymwatch.ini" 2>/dev/null)"
kill -TERM "$WATCH_PID"
wait "$WATCH_PID" 2>/dev/null

# ---- the saver's settings ----
step "saver settings"
"$TYMSAVER" /c &
CFG_PID=$!
PIDS+=("$CFG_PID")
wait_for 60 window_named "Konfiguration" >/dev/null || fail "no settings dialog of the saver"
sleep 2
shot 4-saver-settings
kill -TERM "$CFG_PID"
wait_for 20 bash -c "! kill -0 $CFG_PID 2>/dev/null" || fail "the settings dialog did not end"
wait "$CFG_PID" 2>/dev/null

# ---- the saver beside tymclock ----
step "saver with the clock's values"
TYM_TEST_EVENT_LOG=$WORK/clock-events.log "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
PIDS+=("$CLOCK_PID")
wait_for 90 xdotool search --onlyvisible --name "$WIZARD_TITLE" >/dev/null || fail "the clock did not come up"
"$TYMCLOCK" "CLOSE=WIZARD"
SAVER_LOG=$WORK/saver-events.log
TYM_TEST_EVENT_LOG=$SAVER_LOG "$TYMSAVER" /S &
SAVER_PID=$!
PIDS+=("$SAVER_PID")
wait_for 60 has_record "$SAVER_LOG" saver-shown || fail "the saver did not show"
SHOWN=$(now_ms)
wait_for 10 has_record "$SAVER_LOG" saver-values || fail "no values from the clock"
VALUES=$(now_ms)
[ $((VALUES - SHOWN)) -le 1500 ] || fail "the values came $((VALUES - SHOWN)) ms after the show"
has_record "$SAVER_LOG" saver-panel matrix && fail "the matrix clock showed while values came"
sleep 1.5
shot 5-saver-values
grabbed() { ! $POINTER_FREE; }
wait_for 10 grabbed || fail "the saver does not hold the pointer"
# The matrix clock comes three seconds after the last record. Records come once a second,
# so the last one may have come up to a second before the signal: not at once, and within
# a few seconds of the end even on a busy machine.
KILLED=$(now_ms)
kill -TERM "$CLOCK_PID"
wait "$CLOCK_PID" 2>/dev/null
ENDED=$(now_ms)
wait_for 15 has_record "$SAVER_LOG" saver-panel matrix || fail "no matrix clock after the clock ended"
MATRIX=$(now_ms)
[ $((MATRIX - KILLED)) -ge 1500 ] && [ $((MATRIX - ENDED)) -le 8000 ] ||
    fail "the matrix clock came $((MATRIX - KILLED)) ms after the signal, $((MATRIX - ENDED)) ms after the end"
sleep 1
shot 6-saver-matrix
xdotool key space
wait_for 20 bash -c "! kill -0 $SAVER_PID 2>/dev/null" || fail "the saver did not end at a key"
wait "$SAVER_PID" 2>/dev/null
$POINTER_FREE || fail "the pointer was not given back"

# ---- resident: the X server's time-out ----
step "saver resident"
RESIDENT_LOG=$WORK/resident-events.log
TYM_TEST_EVENT_LOG=$RESIDENT_LOG "$TYMSAVER" /W &
RESIDENT_PID=$!
PIDS+=("$RESIDENT_PID")
# The saver looks at the time-out and the idle time itself: it may start before or after this.
xset s 2
wait_for 30 has_record "$RESIDENT_LOG" saver-shown || fail "the saver did not come after idling"
sleep 1
shot 7-saver-resident
wait_for 10 grabbed || fail "the resident saver does not hold the pointer"
xdotool key space
wait_for 20 has_record "$RESIDENT_LOG" saver-hidden || fail "the resident saver did not end at a key"
xset s 0
wait_for 10 $POINTER_FREE || fail "the pointer was not given back after the resident show"
kill -0 "$RESIDENT_PID" 2>/dev/null || fail "the resident saver ended with the show"
kill -TERM "$RESIDENT_PID"
wait "$RESIDENT_PID" 2>/dev/null

# ---- the end of the session in the middle of a show ----
step "saver ended by SIGTERM"
TERM_LOG=$WORK/term-events.log
TYM_TEST_EVENT_LOG=$TERM_LOG "$TYMSAVER" /S &
TERM_PID=$!
PIDS+=("$TERM_PID")
wait_for 60 has_record "$TERM_LOG" saver-shown || fail "the saver did not show"
wait_for 10 grabbed || fail "the saver does not hold the pointer"
kill -TERM "$TERM_PID"
wait "$TERM_PID" 2>/dev/null
has_record "$TERM_LOG" saver-hidden || fail "SIGTERM did not end the show the orderly way"
$POINTER_FREE || fail "the pointer was not given back after SIGTERM"

if [ "$FAILED" = 1 ]; then
    echo "saver records:"; cat "$SAVER_LOG" "$RESIDENT_LOG" "$WORK/term-events.log" 2>/dev/null
fi
exit $FAILED
