#!/usr/bin/env bash
# The program selector as its user reaches it, under a window manager with keys from
# xdotool. The user's data folder holds one program in the list; in the options the user
# ticks the selector's global hotkey (Ctrl+Alt+S), adds a second program with the list
# editor, saves the list and closes the options with OK. The hotkey, pressed while another
# program's window has the keyboard, opens the selector, and the keys typed next reach it:
# End and Enter start the program added. Ctrl+S on the clock opens it as well; S moves the choice on while Ctrl
# is held, and letting Ctrl go starts the program chosen. Each program leaves a mark of its
# own when it runs.
#
# Run inside an X session (x-display.sh or xvfb-run):
#   program-selector.sh <tymclock> <de|en> <kept data folder fixture> [screenshot folder]

set -u
TYMCLOCK=$1
LANGUAGE=$2
FIXTURE=$3
SHOTS=${4:-}
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
OTHER_PID=
WM_PID=

SESSION_PIDS="OTHER_PID CLOCK_PID"

SHOT_PREFIX=selector-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"

ORIGIN=/tmp/tymclock-user
MAIN_INI=$XDG_CONFIG_HOME/tymclock/qor_main.ini
cp -r "$FIXTURE/data/." "$DATA/"
LC_ALL=C sed -e "s/^\[ROOT\]/[$USER_SECTION]/" -e "s/^Language=.*/Language=$LANGUAGE_VALUE\r/" \
    "$FIXTURE/qor_main.ini" >"$MAIN_INI"
find "$DATA" "$MAIN_INI" -name '*.ini' -exec env LC_ALL=C sed -i "s|$ORIGIN/|$WORK/|g" {} +
[ "$(ini_value cbxHotkey3_Checked)" = False ] || { echo "the fixture's hotkey box is not clear"; exit 1; }
for name in kept added; do
    printf '#!/bin/sh\ntouch "%s/ran-%s"\n' "$WORK" "$name" >"$WORK/$name.sh"
    chmod 700 "$WORK/$name.sh"
done
printf '[Launcherlist]\r\nCount=1\r\n0_Name=Kept\r\n0_Content=%s\r\n0_Active=1\r\n' "$WORK/kept.sh" \
    >"$DATA/Launcher.lst"
find "$DATA" -type d -exec chmod 700 {} + && find "$DATA" "$MAIN_INI" -type f -exec chmod 600 {} +

if [ "$LANGUAGE" = de ]; then
    SELECTOR=Programmstarter OPTIONS=Optionen PATH_KEY=alt+d
else
    SELECTOR="Program Launcher" OPTIONS=Options PATH_KEY=alt+h
fi
ran() { [ -f "$WORK/ran-$1" ]; }
# The clock's own window takes the selector's title while it shows (for the task bar).
selector_window() {
    local w clock
    clock=$(clock_window)
    for w in $(xdotool search --all --onlyvisible --pid "$CLOCK_PID" --name "^$SELECTOR\$" 2>/dev/null); do
        [ "$w" != "$clock" ] && echo "$w" && return 0
    done
    return 1
}
selector_shown() { selector_window >/dev/null; }
selector_gone() { ! selector_shown; }
selector_active() { local w; w=$(selector_window) && is_active "$w"; }
list_has_added() { tr -d '\r' <"$DATA/Launcher.lst" 2>/dev/null | grep -qx "1_Content=$WORK/added.sh"; }
hotkey_kept() { [ "$(ini_value cbxHotkey3_Checked)" = True ]; }

session_wm
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
ALIVE_PIDS=CLOCK_PID wait_for 60 clock_window >/dev/null || { no_clock_window "no clock window"; exit 1; }
wait_for 60 clock_started || { echo "the clock's start did not end"; exit 1; }

step "the options: the hotkey ticked, a program added"
options_step() {
    "$TYMCLOCK" OPEN=OPTIONS
    OPTIONS_WINDOW=$(show_window --pid "$CLOCK_PID" --name "$OPTIONS\$") || { echo "the options did not open"; return 1; }
    activate "$OPTIONS_WINDOW" || { echo "the options did not take the focus"; return 1; }
    # The page from the category list on the left, by its first letters.
    xdotool mousemove --window "$OPTIONS_WINDOW" 100 50 click 1
    xdotool type --delay 50 Program
    sleep 0.5
    xdotool key alt+g
    shot 1-options
    # The list editor's new entry, in a dialog of its own.
    xdotool key alt+n
    if wait_for 20 other_window_active "$CLOCK_PID" "$OPTIONS_WINDOW"; then
        xdotool key alt+p ctrl+a
        xdotool type --delay 30 Added
        xdotool key "$PATH_KEY" ctrl+a
        xdotool type --delay 30 "$WORK/added.sh"
        shot 2-entry
        xdotool key Return
        wait_for 20 is_active "$OPTIONS_WINDOW" || { echo "the entry dialog did not close"; return 1; }
    else
        echo "the list editor's New opened no dialog"
        return 1
    fi
    # The list editor keeps its rows until its own Save; OK keeps the box.
    xdotool key alt+s
    wait_for 20 list_has_added || { echo "Save did not keep the program added in the list"; return 1; }
    xdotool key alt+o
    wait_for 20 hotkey_kept || { echo "OK did not keep the ticked hotkey box"; return 1; }
}
options_step || fail "the options step failed"

step "the global hotkey from another program's window"
xmessage -title tym-other "another program" >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(show_window --name '^tym-other$') && activate "$OTHER" || fail "the other program's window took no focus"
# A key pressed again only while the selector is not shown (a second press moves on).
press_hotkey() {
    selector_shown && return 0
    xdotool key ctrl+alt+s
    wait_for 5 selector_shown 2>/dev/null
}
if wait_for 30 press_hotkey; then
    shot 3-hotkey
    wait_for 10 selector_active || fail "the selector opened without the keyboard focus ('$(active_name)' has it)"
    xdotool key End Return
    wait_for 20 ran added || fail "End and Enter in the selector did not start the program added"
    wait_for 20 selector_gone || fail "the selector stays after the start"
    shot 3b-started
    ran kept && fail "the program kept in the list ran too"
else
    fail "Ctrl+Alt+S does not open the program selector"
fi
kill "$OTHER_PID" 2>/dev/null
wait "$OTHER_PID" 2>/dev/null
OTHER_PID=

step "Ctrl+S on the clock"
ALIVE_PIDS=CLOCK_PID wait_for 60 clock_found || fail "the clock's window went"
activate "$CLOCK" || fail "the clock did not take the focus"
xdotool keydown ctrl key s
if wait_for 20 selector_shown; then
    shot 4-chord
    # Opened on the entry chosen last (the program added); S moves on to the other.
    xdotool key s
    sleep 0.5
    xdotool keyup ctrl
    wait_for 20 ran kept || fail "letting Ctrl go does not start the program chosen with S"
    wait_for 20 selector_gone || fail "the selector stays after Ctrl is let go"
else
    xdotool keyup ctrl
    fail "Ctrl+S on the clock does not open the program selector"
fi

[ "$FAILED" = 0 ] && echo "program selector: all checks passed"
exit "$FAILED"
