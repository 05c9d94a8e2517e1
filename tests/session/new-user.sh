#!/bin/bash
# A new user's first session with tymclock under a window manager, driven by xdotool:
# the settings wizard step by step, clicks through the display modes, typing the begin of work, the sample activities and a
# switch from the menu, a switch of the language with the options and the holidays open, and a second start that
# brings the running clock to the front.
# Every window that shows keeps its title bar clear of the clock and lies on the screen, the client bar all of it
# and beside the clock; the field each wizard step talks about shows whole, clear of the wizard, the clock and the bar;
# no window or menu offers an Alt key twice or keeps a text of the other language after the switch, and no window
# shows a control cut or a group drawn empty (the program records all three in its event log).
#
# Run inside an X session (x-display.sh or xvfb-run): new-user.sh <tymclock> <de|en> <screenshot folder>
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

SHOT_PREFIX=
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
export TYM_TEST_EVENT_LOG=$WORK/events.log
new_user_language

# The window manager, and the clock of a new user.
session_wm
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!

wait_for 60 clock_started || { echo "the clock did not start"; exit 1; }

ALIVE_PIDS=CLOCK_PID wait_for 60 clock_window >/dev/null || { no_clock_window "no clock window"; exit 1; }
events() {
    local n
    n=$(grep -c "\"event\":\"$1\"" "$TYM_TEST_EVENT_LOG" 2>/dev/null)
    echo "${n:-0}"
}
count_is() { [ "$(events "$1")" -ge "$2" ]; }

# The frame of window w (its title bar and borders included): "x y width height top", top
# being the title bar's height; nothing for a window without a frame (the clock, menus).
frame_of() {
    local extents
    # xwininfo gives the client's place on the screen (xdotool's counts the frame in twice).
    window_info "$1" || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $extents == *=* ]] || return 1
    extents=${extents#*=}
    extents=${extents// /}
    [ -n "$extents" ] || return 1
    local l r t b
    IFS=, read -r l r t b <<<"$extents"
    [ "$t" -gt 0 ] || return 1
    echo "$((WIN_X - l)) $((WIN_Y - t)) $((WIN_WIDTH + l + r)) $((WIN_HEIGHT + t + b)) $t"
}
# Every framed window of the clock: its title bar clear of the clock, and the whole window on
# the screen. At each step of the wizard no control of the windows the step shows lies under
# the wizard, the clock or the client bar, and the wizard keeps its place where it can.
read -r SCREEN_WIDTH SCREEN_HEIGHT <<<"$(xdotool getdisplaygeometry)"
CHECKED_WINDOWS=0
# Every shown window of the clock that the window manager places (not a menu or a list) has
# been taken over by it: it has its frame, and its place is final.
windows_managed() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        window_info "$w" && [ "$WIN_OVERRIDE" = no ] || continue
        [[ $(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]] || return 1
    done
}
CHECKED_BARS=0
# windows_with_role <role>: the shown windows of the session with that WM_WINDOW_ROLE.
windows_with_role() {
    local w list
    list=$(xprop -root _NET_CLIENT_LIST 2>/dev/null)
    [[ $list == *"# "* ]] || return 0
    list=${list#*# }
    for w in ${list//,/}; do
        [[ $(xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null) == *"= \"$1\"" ]] &&
            window_info "$w" && [ "$WIN_VIEWABLE" = yes ] && echo "$w"
    done
}
# gap <x y w h> <x y w h>: the pixels between the two rectangles, across or down, whichever
# is more (0 where they touch or overlap).
gap() {
    local across=0 down=0
    [ "$5" -ge $(($1 + $3)) ] && across=$(($5 - $1 - $3))
    [ "$1" -ge $(($5 + $7)) ] && across=$(($1 - $5 - $7))
    [ "$6" -ge $(($2 + $4)) ] && down=$(($6 - $2 - $4))
    [ "$2" -ge $(($6 + $8)) ] && down=$(($2 - $6 - $8))
    echo $((across > down ? across : down))
}
# bar_faults <clock x y width height>: what is wrong with the place of the client bar, which
# the client starts beside the clock. It has no frame, so the clock must leave all of it clear
# (else the start of its activity is hidden), it lies on the screen, and beside the clock: no
# further from it than its own height (a bar the clock pushed away while it showed its times
# comes back when they close, rather than hanging in the middle of the screen over the
# windows below).
bar_faults() {
    local cx=$1 cy=$2 cw=$3 ch=$4 w bx by bw bh away
    for w in $(windows_with_role tymclient-bar); do
        window_info "$w" || continue
        bx=$WIN_X by=$WIN_Y bw=$WIN_WIDTH bh=$WIN_HEIGHT
        away=$(gap "$bx" "$by" "$bw" "$bh" "$cx" "$cy" "$cw" "$ch")
        if [ $bx -lt $((cx + cw)) ] && [ $cx -lt $((bx + bw)) ] && [ $by -lt $((cy + ch)) ] && [ $cy -lt $((by + bh)) ]; then
            echo "the client bar ($bx,$by ${bw}x$bh) lies under the clock ($cx,$cy ${cw}x$ch)"
        elif [ "$away" -gt "$bh" ]; then
            echo "the client bar ($bx,$by ${bw}x$bh) stands $away pixels away from the clock ($cx,$cy ${cw}x$ch)"
        fi
        if [ $bx -lt 0 ] || [ $by -lt 0 ] || [ $((bx + bw)) -gt "$SCREEN_WIDTH" ] || [ $((by + bh)) -gt "$SCREEN_HEIGHT" ]; then
            echo "the client bar ($bx,$by ${bw}x$bh) runs off the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen"
        fi
    done
}
bar_clear() { [ -z "$(bar_faults "$@")" ]; }
# clock_place: "x y width height" of the clock, which has no frame; nothing once it is gone.
clock_place() {
    window_info "$CLOCK" || return 0
    echo "$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT"
}
# window_faults: one line for each framed window of the clock that shows: "ok", or what is
# wrong with its place (its title bar under the clock, or off the screen).
window_faults() {
    local cx cy cw ch w fx fy fw fh ft name
    read -r cx cy cw ch <<<"$(clock_place)"
    [ -n "$ch" ] || return 0
    for w in $(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        [ "$w" = "$CLOCK" ] && continue
        read -r fx fy fw fh ft <<<"$(frame_of "$w")"
        [ -n "$fx" ] || continue
        name=$(xdotool getwindowname "$w" 2>/dev/null)
        if [ $fx -lt $((cx + cw)) ] && [ $cx -lt $((fx + fw)) ] && [ $fy -lt $((cy + ch)) ] && [ $cy -lt $((fy + ft)) ]; then
            echo "the title bar of '$name' ($fx,$fy ${fw}x$fh) lies under the clock ($cx,$cy ${cw}x$ch)"
        elif [ $fx -lt 0 ] || [ $fy -lt 0 ] || [ $((fx + fw)) -gt "$SCREEN_WIDTH" ] || [ $((fy + fh)) -gt "$SCREEN_HEIGHT" ]; then
            echo "'$name' ($fx,$fy ${fw}x$fh) runs off the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen"
        else
            echo ok
        fi
    done
}
# windows_clear: every framed window's place is right; FAULTS keeps the lines of this look.
windows_clear() {
    local line
    FAULTS=$(window_faults)
    while IFS= read -r line; do
        [ -z "$line" ] || [ "$line" = ok ] || return 1
    done <<<"$FAULTS"
}
check_windows() {
    local where=$1 cx cy cw ch
    wait_for 20 windows_managed || fail "$where: a window was not taken over by the window manager"
    # A window shown under a clock that grew moves clear within about a second: it may
    # still be on its way.
    wait_for 5 windows_clear
    local line
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        CHECKED_WINDOWS=$((CHECKED_WINDOWS + 1))
        [ "$line" = ok ] || fail "$where: $line"
    done <<<"$FAULTS"
    read -r cx cy cw ch <<<"$(clock_place)"
    [ -n "$ch" ] || return 0
    # The bar looks where the clock is about once a second: it may still be on its way.
    if [ -n "$(windows_with_role tymclient-bar)" ]; then
        CHECKED_BARS=$((CHECKED_BARS + 1))
        # The bar finds the clock by the role on its X window: said with a fault, as a lead.
        if ! wait_for 5 bar_clear "$cx" "$cy" "$cw" "$ch"; then
            fail "$where: $(bar_faults "$cx" "$cy" "$cw" "$ch"); the clock's $(xprop -id "$CLOCK" WM_WINDOW_ROLE 2>&1)"
            # What the bar saw at its last looks, as a lead.
            grep '"event":"in view"' "$TYM_TEST_EVENT_LOG" 2>/dev/null | tail -n 12 | sed 's/^/    /'
        fi
    fi
}
# text_faults <clash|other|cut>: what the program found wrong with its windows' texts and
# controls (a control without the room its text needs, a group squeezed empty).
text_faults() {
    local kind="mnemonic clash"
    [ "$1" = other ] && kind="other language"
    [ "$1" = cut ] && kind="cut control"
    grep "\"event\":\"$kind\"" "$TYM_TEST_EVENT_LOG" 2>/dev/null | sed 's/.*"text":"\(.*\)"}$/\1/' | sort -u
}
check_texts() {
    local faults
    faults=$(text_faults clash)
    [ -z "$faults" ] || fail "$1: Alt keys offered twice in one window:
$faults"
    faults=$(text_faults other)
    [ -z "$faults" ] || fail "$1: texts of the other language:
$faults"
    faults=$(text_faults cut)
    [ -z "$faults" ] || fail "$1: controls cut or drawn empty on the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen:
$faults"
}

# overlap <x y w h> <x y w h>: the two rectangles share a pixel.
overlap() { [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]; }
# step_controls <n>: the controls of the windows wizard step n showed, as the program recorded
# them just before the step itself: "window x y width height name", relative to the window.
step_controls() {
    awk -v n="$1" '/"event":"wizard"/ { steps++; next }
        /"event":"wizard control"/ && steps == n - 1 { sub(/.*"text":"/, ""); sub(/"}$/, ""); print }' \
        "$TYM_TEST_EVENT_LOG" 2>/dev/null
}
# covered_controls <wizard> <clock> <bars>: of the controls on the input ("window x y w h
# name" on the screen), those that lie under the wizard, the clock (but for the clock's own)
# or a client bar (places "x y w h", the bars' joined by ";"; an empty place is left out). One
# awk for all: a window holds hundreds of controls.
covered_controls() {
    awk -v wiz="$1" -v clock="$2" -v clockwin="$CLOCK" -v bars="$3" '
        function over(place, x, y, w, h,   r) {
            if (split(place, r, " ") < 4) return 0
            return x < r[1] + r[3] && r[1] < x + w && y < r[2] + r[4] && r[2] < y + h
        }
        NF >= 6 {
            what = ""
            if (over(wiz, $2, $3, $4, $5)) what = what " the wizard (" wiz ")"
            if ($1 != clockwin && over(clock, $2, $3, $4, $5)) what = what " the clock (" clock ")"
            n = split(bars, b, ";")
            for (i = 1; i <= n; i++) if (over(b[i], $2, $3, $4, $5)) what = what " the client bar (" b[i] ")"
            if (what != "") print $6 " (" $2 " " $3 " " $4 " " $5 ") lies under" what
        }'
}
# screen_controls <n>: the controls recorded for step n on the screen, "window x y w h name",
# for the windows still shown (each window looked up once).
screen_controls() {
    local win x y w h name wx wy
    local -A at=()
    while read -r win x y w h name; do
        [ -n "$name" ] || continue
        if [ -z "${at[$win]:-}" ]; then
            at[$win]=-
            window_info "$win" && [ "$WIN_VIEWABLE" = yes ] && at[$win]="$WIN_X $WIN_Y"
        fi
        [ "${at[$win]}" = - ] && continue
        read -r wx wy <<<"${at[$win]}"
        echo "$win $((wx + x)) $((wy + y)) $w $h $name"
    done <<<"$(step_controls "$1")"
}
# wizard_step_faults <n>: what is wrong at wizard step n: a control of a window the step showed
# lies under the wizard, the clock or the client bar; a list or menu the step opened lies over
# the wizard's text; or the wizard left its place though that place covered nothing of the
# step (on a screen of the usual size it keeps one place for the whole run, so that "Next"
# stays under the pointer; on a small one "Next" stays, the strip may lose height at its top).
wizard_step_faults() {
    local n=$1 x y w h p b controls place clock bars=
    read -r x y w h _ <<<"$(frame_of "$WIZARD")"
    [ -n "$h" ] || { echo "the wizard has no frame"; return; }
    place="$x $y $w $h"
    clock=$(clock_place)
    for b in $(windows_with_role tymclient-bar); do
        window_info "$b" && bars="$bars$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT;"
    done
    controls=$(screen_controls "$n")
    covered_controls "$place" "$clock" "$bars" <<<"$controls"
    for p in $(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        window_info "$p" && [ "$WIN_OVERRIDE" = yes ] || continue
        overlap "$WIN_X" "$WIN_Y" "$WIN_WIDTH" "$WIN_HEIGHT" $place &&
            echo "a list or menu ($WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT) lies over the wizard ($place)"
    done
    [ -z "$LAST_WIZARD_PLACE" ] || [ "$place" = "$LAST_WIZARD_PLACE" ] && return
    if [ "$SCREEN_WIDTH" -ge 1280 ]; then
        echo "the wizard moved from ($LAST_WIZARD_PLACE) to ($place)"
        return
    fi
    # On a small screen it may give up height at its top to a window that needs it, "Next"
    # staying where it was (its bottom right corner stays); anything more only where its last
    # place covered a control of this step, or lay under the clock or the bar.
    local corner last_corner
    read -r x y w h <<<"$place"
    corner="$((x + w)) $((y + h))"
    read -r x y w h <<<"$LAST_WIZARD_PLACE"
    last_corner="$((x + w)) $((y + h))"
    [ "$corner" = "$last_corner" ] && return
    [ -n "$(covered_controls "$LAST_WIZARD_PLACE" "" "" <<<"$controls")" ] && return
    [ -n "$clock" ] && overlap $LAST_WIZARD_PLACE $clock && return
    while IFS= read -r -d ';' b; do
        [ -n "$b" ] && overlap $LAST_WIZARD_PLACE $b && return
    done <<<"$bars"
    echo "the wizard moved from ($LAST_WIZARD_PLACE) to ($place), though its place covered nothing of the step"
}
wizard_step_clear() {
    WIZARD_FAULTS=$(wizard_step_faults "$1")
    [ -z "$WIZARD_FAULTS" ]
}
# step_field <n>: the field wizard step n talks about, as the program recorded it with the
# step: "window x y width height whole-width whole-height name", the part of it that shows
# relative to its window, and for a list "list top", where that part starts within the list.
step_field() {
    awk -v n="$1" '/"event":"wizard field"/ { t = $0; sub(/.*"text":"/, "", t); sub(/"}$/, "", t)
        if (split(t, a, " ") > 1 && a[1] == n) { sub(/^[^ ]* /, "", t); last = t } }
        END { if (last != "") print last }' "$TYM_TEST_EVENT_LOG" 2>/dev/null
}
# field_faults <n>: what keeps the user from the field step n talks about: it shows only in
# part (scrolled away or cut by its window), its window is not shown, it lies off the screen,
# or under the wizard, the clock or the client bar.
field_faults() {
    local win x y w h whole_w whole_h name kind top place b bars=
    read -r win x y w h whole_w whole_h name kind top <<<"$(step_field "$1")"
    [ -n "$name" ] || { echo "the step named no field"; return; }
    # The program records what shows of the field as the step opens and again once the window
    # that made room has its new size and has scrolled: the last record counts. A list higher
    # than the room left (a large font on a small screen) is in view from its first row, at
    # its whole width and at least half its height: the rest the user scrolls to in the list.
    local shown=$h
    [ "$kind" = list ] && [ "${top:-1}" = 0 ] && [ $((2 * h)) -ge "$whole_h" ] && shown=$whole_h
    if [ "$w" != "$whole_w" ] || [ "$shown" != "$whole_h" ]; then
        echo "its field $name shows ${w}x$h of its ${whole_w}x$whole_h"
        return
    fi
    window_info "$win" && [ "$WIN_VIEWABLE" = yes ] || { echo "the window of its field $name is not shown"; return; }
    x=$((WIN_X + x)) y=$((WIN_Y + y))
    if [ $x -lt 0 ] || [ $y -lt 0 ] || [ $((x + w)) -gt "$SCREEN_WIDTH" ] || [ $((y + h)) -gt "$SCREEN_HEIGHT" ]; then
        echo "its field $name ($x $y $w $h) lies off the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen"
    fi
    read -r place <<<"$(frame_of "$WIZARD" | cut -d' ' -f1-4)"
    for b in $(windows_with_role tymclient-bar); do
        window_info "$b" && bars="$bars$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT;"
    done
    covered_controls "$place" "$(clock_place)" "$bars" <<<"$win $x $y $w $h $name" | sed 's/^/its field /'
}
field_in_view() {
    FIELD_FAULTS=$(field_faults "$1")
    [ -z "$FIELD_FAULTS" ]
}
# check_wizard_step <n>: the place of the wizard at step n (the window manager may still be
# moving a window that made room), and the field the step talks about in view.
LAST_WIZARD_PLACE=
check_wizard_step() {
    local line x y w h
    [ -n "$(step_controls "$1")" ] || fail "wizard step $1: no controls were recorded"
    wait_for 2 wizard_step_clear "$1"
    while IFS= read -r line; do
        [ -z "$line" ] || fail "wizard step $1: $line"
    done <<<"$WIZARD_FAULTS"
    wait_for 10 field_in_view "$1"
    while IFS= read -r line; do
        [ -z "$line" ] || fail "wizard step $1: $line"
    done <<<"$FIELD_FAULTS"
    read -r x y w h _ <<<"$(frame_of "$WIZARD")"
    LAST_WIZARD_PLACE="$x $y $w $h"
}

# ---- the settings wizard of the first start: each step opens its place in the red frame ----
step "wizard"
if [ "$LANGUAGE" = de ]; then WIZARD_TITLE="Erste Schritte"; NEXT_KEY=alt+w; FINISH_KEY=alt+f
else WIZARD_TITLE="First Steps"; NEXT_KEY=alt+n; FINISH_KEY=alt+f; fi
ALIVE_PIDS=CLOCK_PID wait_for 60 clock_found || fail "the clock's window went"
wizard_window() { first_window --onlyvisible --name "$WIZARD_TITLE"; }
wizard_gone() { [ -z "$(wizard_window)" ]; }
wait_for 60 wizard_window >/dev/null || fail "no wizard at the first start"
WIZARD=$(wizard_window)
activate "$WIZARD" || fail "the wizard did not take the focus"
shot 1a-wizard-00
# Steps 5 and 8 drop down a list or open a menu: Escape closes it before the next step, and
# the wizard's key waits until it is gone (the list would take it).
for n in 1 2 3 4 5 6 7 8 9 10; do
    case $n in 6 | 9)
        wait_for 20 popup_open "$CLOCK_PID" || fail "wizard step $((n - 1)) opened no list or menu"
        xdotool key Escape
        wait_for 20 popup_closed "$CLOCK_PID" || fail "Escape left the list or menu of step $((n - 1)) open" ;;
    esac
    type_into "$WIZARD" "$NEXT_KEY" 30 count_is wizard "$n" ||
        { fail "wizard step $n did not open its place (the focus: $(active_name))"; break; }
    # The place a step opens is shown by the time the step is recorded.
    check_windows "wizard step $n"
    check_wizard_step "$n"
    # Step 9 puts the caret into the clock's begin of work: the clock asks for the focus, and
    # the window manager may grant it only after the step was recorded. A person waits for the
    # caret before turning to the wizard again; a key typed before it would reach the clock
    # (Alt+W is its display button in German).
    [ "$n" = 9 ] && { wait_for 5 is_active "$CLOCK" || true; }
    shot "1b-wizard-$(printf '%02d' "$n")"
done
check_texts "the wizard"
type_into "$WIZARD" "$FINISH_KEY" 30 wizard_gone || fail "the wizard did not finish (the focus: $(active_name))"
# The splash rolls itself up after its countdown.
splash_gone() { [ "$(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | wc -l)" -le 1 ]; }
wait_for 60 splash_gone || fail "the splash stayed"
ALIVE_PIDS=CLOCK_PID wait_for 60 clock_found || fail "the clock's window went"
shot 1-started

# ---- clicks on the clock: each one steps one display mode ----
# A person pauses between clicks; two clicks within the double-click time are a double
# click, which shows or hides the info panels instead.
DOUBLE_CLICK_PAUSE=0.8
step "display modes"
display_modes() { grep '"event":"display"' "$TYM_TEST_EVENT_LOG" | sed 's/.*"text":"\([0-9]*\)".*/\1/' | tr '\n' ' '; }
# Nothing before should have stepped the display; should a stray key have done it, the clicks
# are still judged each on its own.
BEFORE=$(events display)
[ "$BEFORE" = 0 ] || echo "(the display was stepped before the clicks: $(display_modes))" >&2
for n in 1 2 3 4; do
    sleep "$DOUBLE_CLICK_PAUSE"
    eval "$(xdotool getwindowgeometry --shell "$CLOCK")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
    wait_for 20 count_is display "$((BEFORE + n))" || fail "click $n did not step the display"
    shot "2-display-$n"
done
MODES=$(display_modes)
WANTED="$(seq -s ' ' 1 "$((BEFORE + 4))") "
[ "$MODES" = "$WANTED" ] || fail "display modes after four clicks: $MODES (wanted $WANTED)"

# ---- the begin of work, typed into its mask ----
step "begin of work"
if [ "$LANGUAGE" = de ]; then TIMES_KEY=z; RECORD_KEY=u; ACTIVITY_KEY=v; else TIMES_KEY=t; RECORD_KEY=r; ACTIVITY_KEY=v; fi
menu_open() { popup_open "$CLOCK_PID"; }
menu_closed() { popup_closed "$CLOCK_PID"; }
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
# The begin an hour before now (on the whole hour): the day's end, its warnings and the
# break reminders then lie hours away from the session, whatever time of day it runs.
HOUR=$(date +%-H)
BEGIN=$(printf '%02d:00' $((HOUR > 0 ? HOUR - 1 : 0)))
for k in ${BEGIN:0:1} ${BEGIN:1:1} 0 0; do
    xdotool key --window "$CLOCK" "$k"
    begin_never_empty
done
shot 4-typed
xdotool key --window "$CLOCK" Tab
begin_typed() { [ "$(ini_value edtArbeitsbeginn_Text)" = "$BEGIN" ]; }
wait_for 20 begin_typed || fail "the begin is '$(ini_value edtArbeitsbeginn_Text)', not $BEGIN"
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
# The keys go to the window that has the focus: the chooser's own window.
wait_for 20 other_window_active "$CLOCK_PID" "$CLOCK" || fail "the chooser did not take the focus"
check_windows "the chooser"
shot 5b-chooser
xdotool key Down Down Return
chooser_closed() { ! chooser_open; }
wait_for 20 chooser_closed || fail "the chooser stayed open"
context_menu
xdotool key "$ACTIVITY_KEY"
wait_for 20 popup_open "$CLOCK_PID" 2 || fail "the activities did not open beside the menu"
shot 6-activity-menu
# Pause, then the first group: open it and take its first activity.
xdotool key Down Right
wait_for 20 popup_open "$CLOCK_PID" 3 || fail "the first group did not open"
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

# ---- the options and the holidays open, then the other language ----
step "language switch"
if [ "$LANGUAGE" = de ]; then OPTIONS_KEY=o; HOLIDAYS_KEY=f; OTHER_KEY=e; else OPTIONS_KEY=o; HOLIDAYS_KEY=b; OTHER_KEY=d; fi
# opened <title>: a window of that title is shown.
opened() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
if [ "$LANGUAGE" = de ]; then OPTIONS_TITLE=Optionen; HOLIDAYS_TITLE=Feiertage; else OPTIONS_TITLE=Options; HOLIDAYS_TITLE="Bank Holidays"; fi
context_menu
xdotool key "$OPTIONS_KEY"
wait_for 20 opened "$OPTIONS_TITLE" || fail "the options did not open"
check_windows "the options"
shot 8a-options
context_menu
xdotool key "$HOLIDAYS_KEY"
wait_for 20 opened "$HOLIDAYS_TITLE" || fail "the holidays did not open"
check_windows "the options and the holidays"
shot 8b-holidays
context_menu
xdotool key g
wait_for 20 popup_open "$CLOCK_PID" 2 || fail "the languages did not open beside the menu"
xdotool key "$OTHER_KEY"
wait_for 20 count_is language 1 || fail "the language did not switch"
check_windows "after the switch"
shot 8c-switched
check_texts "after the switch"
[ "$CHECKED_WINDOWS" -gt 0 ] || fail "no framed window was looked at"
[ "$CHECKED_BARS" -gt 0 ] || fail "the client bar was never looked at"

# ---- a second start brings the running clock to the front and ends ----
step "second start"
xdotool windowminimize "$CLOCK"
# The clock itself (the options and the holidays stay open).
hidden() { ! xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null | grep -qx "$CLOCK"; }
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
[ "$(ini_value edtArbeitsbeginn_Text)" = "$BEGIN" ] || fail "the saved begin is '$(ini_value edtArbeitsbeginn_Text)'"

[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE)"
exit $FAILED
