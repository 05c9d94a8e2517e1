#!/bin/bash
# The places of the clock, the client bar and the clock's windows under a window manager,
# driven by xdotool, on 1280 x 800:
# - the clock and the bar both stay above the other windows, the clock above the bar, after
#   every event that raises one of them (the bar or the clock activated, clicked or raised,
#   a second start that brings the clock to the front);
# - the main parameter file and the screen layouts, opened one after the other from the
#   clock's menu, do not open one over the other: when each is new, and when each kept the
#   same place because it was first used alone;
# - the clock ended and started again on a smaller screen (800 x 600): the clock and the bar
#   come up whole on that screen, the bar beside the clock, and no position file is named
#   after a screen of no size.
#
# Run inside an X session (x-display.sh):
#   window-places.sh <tymclock> <de|en> <font points> <screenshot folder>
# The clock starts its client from its own folder. The smaller screen is a second X server
# (x-display.sh again, inside this session): this virtual server cannot change its own size.
# Every wait is on a condition, with a generous limit for a busy machine.

set -u
TYMCLOCK=$1
LANGUAGE=$2
POINTS=$3
SHOTS=${4:-}
# The second part, on the smaller screen, is this script again with the first part's folder.
SMALLER=${5:-}
if [ -n "$SMALLER" ]; then WORK=$SMALLER; else WORK=$(mktemp -d); fi
FAILED=0
CLOCK_PID=
WM_PID=
OTHER_PIDS=()

SESSION_PIDS="CLOCK_PID OTHER_PIDS"

SHOT_PREFIX=window-places-$3pt-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
export LC_ALL=C # the script's own tools
read -r SCREEN_WIDTH SCREEN_HEIGHT <<<"$(xdotool getdisplaygeometry)"

# The programs the clock started beside itself (the client) belong to this session too.
note_other_programs() {
    local pid
    for pid in $(pgrep -u "$(id -u)" tymclient 2>/dev/null); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" || continue
        [[ " ${OTHER_PIDS[*]} " == *" $pid "* ]] || OTHER_PIDS+=("$pid")
    done
}
start_clock() {
    "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
    CLOCK_PID=$!
}
# windows_with_role <role>: the shown windows of the session with that WM_WINDOW_ROLE.
windows_with_role() {
    local w list
    list=$(xprop -root _NET_CLIENT_LIST 2>/dev/null)
    [[ $list == *"# "* ]] || return 0
    list=${list#*# }
    for w in ${list//,/}; do
        [[ $(xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null) == *"= \"$1\"" ]] &&
            window_info "$w" && [ "$WIN_VIEWABLE" = yes ] && printf '%d\n' "$w"
    done
}
bar_window() { windows_with_role tymclient-bar | head -1 | grep .; }
# The session's windows in the window manager's stacking, bottom first, as decimal ids.
stacking() {
    local list w
    list=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null)
    [[ $list == *"# "* ]] || return 0
    list=${list#*# }
    for w in ${list//,/}; do printf '%d\n' "$w"; done
}
# clock_above_bar: the clock lies above the bar in the stacking, and both above the other
# windows of the session (the clock's own windows among them).
STACK_FAULT=
clock_above_bar() {
    local order clock_at bar_at lowest_kept i
    mapfile -t order < <(stacking)
    clock_at=-1 bar_at=-1
    for i in "${!order[@]}"; do
        [ "${order[$i]}" = "$CLOCK" ] && clock_at=$i
        [ "${order[$i]}" = "$BAR" ] && bar_at=$i
    done
    STACK_FAULT="the stacking, bottom first: $(for w in "${order[@]}"; do printf "'%s' " "$(xdotool getwindowname "$w" 2>/dev/null)"; done)"
    [ "$clock_at" -ge 0 ] && [ "$bar_at" -ge 0 ] && [ "$clock_at" -gt "$bar_at" ] || return 1
    lowest_kept=$bar_at
    for i in "${!order[@]}"; do
        [ "$i" -gt "$lowest_kept" ] && [ "${order[$i]}" != "$CLOCK" ] && [ "${order[$i]}" != "$BAR" ] &&
            window_info "${order[$i]}" && [ "$WIN_VIEWABLE" = yes ] && return 1
    done
    return 0
}
# The place of a window as "x y width height", its frame included.
outer_place() {
    local extents l=0 r=0 t=0 b=0
    window_info "$1" || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
    if [[ $extents == *=* ]]; then
        extents=${extents#*=}
        IFS=, read -r l r t b <<<"${extents// /}"
    fi
    echo "$((WIN_X - l)) $((WIN_Y - t)) $((WIN_WIDTH + l + r)) $((WIN_HEIGHT + t + b))"
}
# whole_on_screen <x y width height>
whole_on_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$SCREEN_WIDTH" ] && [ $(($2 + $4)) -le "$SCREEN_HEIGHT" ]; }
# overlap <x y w h> <x y w h>: true where the two rectangles share a pixel.
overlap() { [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]; }

if [ "$LANGUAGE" = de ]; then
    TOOLS_KEY=k MAIN_INI_KEY=h SCREENS_KEY=b
    MAIN_INI_TITLE="Hauptparameterdatei$" SCREENS_TITLE="Unterschiedliche Bildschirmaufl"
else
    TOOLS_KEY=q MAIN_INI_KEY=p SCREENS_KEY=s
    MAIN_INI_TITLE="Main Parameter File$" SCREENS_TITLE="Different Screen Resolutions$"
fi

# The clock and its bar are up: the clock's window, and the bar the clock started.
clock_and_bar_up() {
    ALIVE_PIDS=CLOCK_PID wait_for 60 clock_found || { no_clock_window "no clock window"; return 1; }
    CLOCK=$(printf '%d' "$CLOCK")
    bar_found() { BAR=$(bar_window) && [ -n "$BAR" ]; }
    wait_for 60 bar_found || { fail "the clock started no client bar"; return 1; }
    note_other_programs
}
# bar_beside_clock: the bar and the clock whole on the screen, the bar clear of the clock.
PLACE_FAULT=
bar_beside_clock() {
    local c b
    c=$(outer_place "$CLOCK") && b=$(outer_place "$BAR") || { PLACE_FAULT="a window is gone"; return 1; }
    PLACE_FAULT="the clock at $c, the bar at $b on the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen"
    # shellcheck disable=SC2086
    whole_on_screen $c && whole_on_screen $b && ! overlap $c $b
}

if [ -n "$SMALLER" ]; then
    # ---- the second part: the clock started again on the smaller screen ----
    step "the clock started again on ${SCREEN_WIDTH}x$SCREEN_HEIGHT"
    session_wm
    start_clock
    clock_and_bar_up || exit 1
    wait_for 30 bar_beside_clock || fail "on the smaller screen: $PLACE_FAULT"
    shot 4-smaller-screen
    for f in "$DATA"/Pos_*; do
        [ -e "$f" ] || continue
        case ${f##*/} in
        Pos_0x0* | Pos_*_0_0-*) fail "a position file for a screen of no size: ${f##*/}" ;;
        esac
    done
    ls "$DATA"/Pos_*.ini >/dev/null 2>&1 || fail "no position file for the smaller screen"
    exit $FAILED
fi

new_user_language
# A user past the wizard, with the interface font of both screens at that size.
mkdir -p "$DATA" && chmod 700 "$DATA"
(umask 077 && printf '[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n' >"$INI")
for screen in 1280_800 800_600; do
    printf '[Software\\Tandrel\\QORB\\Screen_%s_96]\r\nFont.Size=%s\r\n' "$screen" "$POINTS"
done >"$TYM_USER_REGISTRY"
session_wm
start_clock
clock_and_bar_up || exit 1
wait_for 30 bar_beside_clock || fail "at the start: $PLACE_FAULT"

# ---- the stacking of the clock and the bar ----
step "the clock above the bar"
# after <what>: the clock is above the bar (and both above the rest) once the event is over.
after() { wait_for 5 clock_above_bar || fail "after $1: $STACK_FAULT"; }
after "the start"
xdotool windowactivate "$BAR" 2>/dev/null
after "the bar activated"
xdotool windowactivate "$CLOCK" 2>/dev/null
after "the clock activated"
click_on() {
    window_info "$1" || return
    xdotool mousemove --sync $((WIN_X + WIN_WIDTH / 2)) $((WIN_Y + WIN_HEIGHT / 2)) click 1
}
# A click on the bar's running time, where it is not dragged.
click_on "$BAR"
after "a click on the bar"
xdotool windowraise "$BAR" 2>/dev/null
after "the bar raised"
xdotool windowactivate "$BAR" 2>/dev/null
timeout 60 "$TYMCLOCK" "/U=$DATA/" "/I=$INI"
after "a second start of the clock"
shot 1-stacking

# ---- two windows from the clock's menu ----
step "the main parameter file and the screen layouts"
menu_open() { popup_open "$CLOCK_PID"; }
menu_closed() { popup_closed "$CLOCK_PID"; }
# open_tool <key> <title>: the window of that menu item of the clock's tools, once the window
# manager has put it in place; its id.
open_tool() {
    local attempt w
    for attempt in 1 2 3; do
        wait_for 20 menu_closed || fail "a menu stayed open"
        window_info "$CLOCK" || return 1
        xdotool mousemove --sync $((WIN_X + WIN_WIDTH / 2)) $((WIN_Y + 8)) click 3
        wait_for 10 menu_open || continue
        xdotool key "$TOOLS_KEY"
        wait_for 10 popup_open "$CLOCK_PID" 2 || { xdotool key Escape Escape; continue; }
        xdotool key "$1"
        w=$(show_window --pid "$CLOCK_PID" --name "$2") || continue
        window_info "$w"
        wait_for 10 eval "[[ \$(xprop -id $w _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]" || continue
        # The window moves clear of the clock, the bar and the other windows once its frame
        # is known, and one the window manager placed is judged after the program has waited
        # for the manager (three seconds): its place once eight looks in a row, half a second
        # apart, find it at the same place.
        SETTLED_AT= SETTLED_LOOKS=0
        WAIT_STEP=0.5 wait_for 20 settled "$w" || continue
        printf '%d' "$w"
        return 0
    done
    return 1
}
settled() {
    local now
    now=$(outer_place "$1") || return 1
    if [ "$now" = "$SETTLED_AT" ]; then
        SETTLED_LOOKS=$((SETTLED_LOOKS + 1))
        [ "$SETTLED_LOOKS" -ge 8 ] && return 0
        return 1
    fi
    SETTLED_AT=$now SETTLED_LOOKS=1
    return 1
}
close_window() {
    activate "$1" || return 1
    xdotool key alt+F4
    wait_for 10 eval "! window_info $1 || [ \$WIN_VIEWABLE = no ]" || fail "a window did not close"
}
# both_open <first key> <first title> <second key> <second title> <what>: opens both, one
# after the other; the second must leave the first's title bar, and most of it, in view.
both_open() {
    local one other a b
    one=$(open_tool "$1" "$2") || { fail "$5: '$2' did not open"; return 1; }
    other=$(open_tool "$3" "$4") || { fail "$5: '$4' did not open"; return 1; }
    a=$(outer_place "$one") b=$(outer_place "$other")
    read -r ax ay aw ah <<<"$a"
    read -r bx by bw bh <<<"$b"
    echo "$5: '$2' at $a, '$4' at $b"
    if [ "$bx" -le "$ax" ] && [ "$by" -le "$ay" ] && [ $((bx + bw)) -ge $((ax + aw)) ] && [ $((by + bh)) -ge $((ay + ah)) ]; then
        fail "$5: '$4' ($b) opened wholly over '$2' ($a)"
    elif [ $((bx - ax)) -lt 20 ] && [ $((ax - bx)) -lt 20 ] && [ $((by - ay)) -lt 20 ] && [ $((ay - by)) -lt 20 ]; then
        fail "$5: '$4' ($b) opened at the place of '$2' ($a)"
    fi
    # shellcheck disable=SC2086
    whole_on_screen $a && whole_on_screen $b || fail "$5: a window runs off the screen ('$2' at $a, '$4' at $b)"
    shot "2-$6"
    close_window "$other"
    close_window "$one"
}
both_open "$MAIN_INI_KEY" "$MAIN_INI_TITLE" "$SCREENS_KEY" "$SCREENS_TITLE" "new windows" new
# Each used alone keeps the same place, where it was moved to.
for item in "$MAIN_INI_KEY $MAIN_INI_TITLE" "$SCREENS_KEY $SCREENS_TITLE"; do
    w=$(open_tool "${item%% *}" "${item#* }") || { fail "'${item#* }' did not open"; continue; }
    xdotool windowmove "$w" 64 213
    wait_for 10 eval "window_info $w && [ \$WIN_X -ge 60 ] && [ \$WIN_X -le 70 ]" || fail "'${item#* }' did not move"
    close_window "$w"
done
both_open "$MAIN_INI_KEY" "$MAIN_INI_TITLE" "$SCREENS_KEY" "$SCREENS_TITLE" "kept at one place" kept
both_open "$SCREENS_KEY" "$SCREENS_TITLE" "$MAIN_INI_KEY" "$MAIN_INI_TITLE" "kept at one place, the other way" kept-other

if [ "$SCREEN_WIDTH" -le 800 ]; then
    [ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE, $POINTS pt)"
    exit $FAILED
fi

# ---- a smaller screen ----
step "the clock ended, to start again on a smaller screen"
# The clock far right on the wide screen, where the smaller one ends short of it.
xdotool windowmove "$CLOCK" 1000 0
wait_for 10 eval "window_info $CLOCK && [ \$WIN_X = 1000 ]"
sleep 1
shot 3-before-smaller
note_other_programs
kill -TERM "$CLOCK_PID"
wait_for 60 eval "! kill -0 $CLOCK_PID 2>/dev/null" || { fail "the clock did not end"; kill -KILL "$CLOCK_PID"; }
wait "$CLOCK_PID" 2>/dev/null
CLOCK_PID=
for pid in "${OTHER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait_for 30 eval "! kill -0 $pid 2>/dev/null"
done
OTHER_PIDS=()
kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
WM_PID=
# The second part keeps the folder: this part's end must not take it away.
trap - EXIT
bash "$(dirname "$0")/x-display.sh" 800x600x24 "$0" "$TYMCLOCK" "$LANGUAGE" "$POINTS" "$SHOTS" "$WORK" || FAILED=1
rm -rf "$WORK"

[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE, $POINTS pt)"
exit $FAILED
