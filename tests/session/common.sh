# Shared by the X session scripts: the report helpers, waiting on a condition, the
# screenshot, a private home for the programs and the session's end. Sourced after WORK,
# LANGUAGE and SHOTS are set; SHOT_PREFIX names the pictures, WAIT_STEP is the time between
# two looks, SESSION_PIDS the variables (plain or arrays) that hold the process ids of the
# programs the script starts, in the order they are ended.

fail() { echo "FAILED: $*"; FAILED=1; }

# The session's end, however the script ends: its programs, then the window manager, then
# its folder.
end_session() {
    local name pid
    for name in ${SESSION_PIDS:-}; do
        local -n pids=$name
        for pid in "${pids[@]}"; do
            [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
        done
        unset -n pids
    done
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap end_session EXIT
step() { echo "--- $* (at $SECONDS s)"; session_alive; }

# programs_alive: true while every program the wait needs runs (ALIVE_PIDS names the variables
# that hold their process ids, as SESSION_PIDS does; empty ones are skipped). A program that
# ended is reported with its exit status: waiting on for its window would only run to the limit.
programs_alive() {
    local name pid
    for name in ${ALIVE_PIDS:-}; do
        pid=${!name}
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null && continue
        wait "$pid" 2>/dev/null
        echo "(the program of $name ($pid) ended, exit status $?)" >&2
        return 1
    done
}

# xdotool, bounded: a call that does not end within 20 s is reported and fails, instead of
# holding the session until the test's own limit. "mousemove --sync" waits for the pointer to
# leave the place it is at, so a move to where it already is would wait for ever: that move
# is made without the wait.
xdotool() {
    local args=("$@") X= Y= SCREEN= WINDOW=
    if [ "${args[0]:-}" = mousemove ] && [ "${args[1]:-}" = --sync ] && [[ ${args[2]:-} =~ ^-?[0-9]+$ ]]; then
        eval "$(timeout 20 xdotool getmouselocation --shell 2>/dev/null | grep -E '^(X|Y)=-?[0-9]+$')"
        [ "$X" = "${args[2]}" ] && [ "$Y" = "${args[3]:-}" ] && args=(mousemove "${args[@]:2}")
    fi
    timeout 20 xdotool "${args[@]}"
    local rc=$?
    [ $rc -ne 124 ] || echo "(xdotool $* did not end within 20 s)" >&2
    return $rc
}

# xwininfo and xprop, bounded as xdotool is, and never asked about a window that no look
# found: given the id 0 (an empty look printed as a number) or none, each waits for the user
# to click a window.
x_look() {
    local tool=$1 a prev=
    shift
    for a in "$@"; do
        if [ "$prev" = -id ] && [[ -z $a || $a =~ ^(0x)?0*$ ]]; then
            echo "($tool asked about no window: $*)" >&2
            return 1
        fi
        prev=$a
    done
    timeout 20 "$tool" "$@"
    local rc=$?
    [ $rc -ne 124 ] || echo "($tool $* did not end within 20 s)" >&2
    return $rc
}
xwininfo() { x_look xwininfo "$@"; }
xprop() { x_look xprop "$@"; }

# wait_for <seconds> <command...>: true once the command succeeds. A limit is what a session
# with the machine to itself needs at the most; beside other sessions on a loaded machine the
# programs run several times slower, so every limit is stretched by PATIENCE: waiting longer
# costs time only when something is wrong.
PATIENCE=6
# A wait of several seconds is named in the output: where a session's time goes.
# Every two seconds of a wait the display, the window manager and the programs the wait needs
# are looked at: without them no condition comes true, and the wait ends at once
# (session_alive, programs_alive).
wait_for() {
    local limit=$(($1 * PATIENCE))
    shift
    local start=$SECONDS
    local end=$((SECONDS + limit))
    local look=$((SECONDS + 2))
    while ! "$@"; do
        if [ $SECONDS -ge $end ]; then
            echo "(gave up after $((SECONDS - start)) s: $*)" >&2
            return 1
        fi
        if [ $SECONDS -ge $look ]; then
            session_alive || return 1
            programs_alive || return 1
            look=$((SECONDS + 2))
        fi
        sleep "${WAIT_STEP:-0.2}"
    done
    [ $((SECONDS - start)) -lt 3 ] || echo "(waited $((SECONDS - start)) s: $*)" >&2
}

# ---- the window manager ----
# start_wm: starts openbox (WM_PID, its output in WORK/openbox.log) and returns once it
# manages windows. Openbox names itself on the root window before its start is over, and a
# window mapped in that moment stayed unmapped for good: a small window of its own is shown
# first, and mapped again until the window manager takes it.
# A window manager or probe that ends at its start is started again: on a loaded machine
# openbox once failed to open a display that the next client opened a moment later.
start_wm() {
    local WM_STARTING=1 attempt rc
    for attempt in 1 2 3; do
        openbox --sm-disable >>"$WORK/openbox.log" 2>&1 &
        WM_PID=$!
        wait_for 30 wm_named_or_gone || return 1
        if ! kill -0 "$WM_PID" 2>/dev/null; then
            wait "$WM_PID" 2>/dev/null
            echo "(the window manager ended at its start, exit status $?: started again)" >&2
            sleep 1
            continue
        fi
        xmessage -title tym-wm-probe probe >/dev/null 2>&1 &
        WM_PROBE_PID=$!
        rc=1
        wait_for 60 probe_found_or_gone && kill -0 "$WM_PROBE_PID" 2>/dev/null &&
            show_window --name '^tym-wm-probe$' >/dev/null && rc=0
        kill "$WM_PROBE_PID" 2>/dev/null
        wait "$WM_PROBE_PID" 2>/dev/null
        [ "$rc" = 0 ] && return 0
        kill "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
        echo "(the window manager took no window: started again)" >&2
    done
    return 1
}
# True once the probe's window is there, or once the probe ended.
probe_found_or_gone() {
    ! kill -0 "$WM_PROBE_PID" 2>/dev/null || first_window --name '^tym-wm-probe$' >/dev/null
}
# True once the window manager named itself on the root window, or once it ended.
wm_named_or_gone() {
    ! kill -0 "$WM_PID" 2>/dev/null || xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# session_wm: the session's window manager; the script ends when there is none.
session_wm() { start_wm || { echo "no window manager"; cat "$WORK/openbox.log"; exit 1; }; }
# show_window <xdotool search arguments...>: waits for a program's window and, while the window
# manager has not shown it, asks again each second for it to be mapped (a request the window
# manager has already taken only brings the window forward); the window once it is shown.
show_window() {
    local w end
    wait_for 60 first_window "$@" >/dev/null || return 1
    w=$(first_window "$@")
    end=$((SECONDS + 30 * PATIENCE))
    until first_window --onlyvisible "$@" >/dev/null; do
        [ $SECONDS -lt $end ] || { echo "(gave up after $((30 * PATIENCE)) s: window $w shown)" >&2; return 1; }
        sleep 1
        first_window --onlyvisible "$@" >/dev/null && break
        xdotool windowmap "$w" 2>/dev/null
    done
    echo "$w"
}
# wm_alive: true while the window manager runs. One that ended is reported with its exit
# status and output, and started again: without it no window gets the focus, and every wait
# for one would run to its limit. A session that needs it more than twice fails.
WM_RESTARTS=0
wm_alive() {
    [ -z "${WM_PID:-}" ] && return 0
    kill -0 "$WM_PID" 2>/dev/null && return 0
    wait "$WM_PID" 2>/dev/null
    echo "(the window manager ended, exit status $?; its output:)" >&2
    sed 's/^/    /' "$WORK/openbox.log" >&2
    WM_RESTARTS=$((WM_RESTARTS + 1))
    if [ "$WM_RESTARTS" -gt 2 ]; then
        fail "the window manager ended $WM_RESTARTS times"
        return 1
    fi
    start_wm || { fail "the window manager did not start again"; return 1; }
    echo "(window manager started again)" >&2
}

# The script's own shell, where a new window manager's id is kept.
SESSION_SHELL=$BASHPID
# x_alive: true while the X server runs (its process, when x-display.sh started it; else
# whether it still answers).
x_alive() {
    if [ -n "${X_SERVER_PID:-}" ]; then
        kill -0 "$X_SERVER_PID" 2>/dev/null
    else
        timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1
    fi
}
# session_alive: true while the X server and the window manager run. A lost X server ends
# the session at once with what was lost; a window manager that ended is started again
# (wm_alive). Inside a command substitution (a subshell) a new window manager's id would not
# reach the script: there a lost one only ends the wait, and the script's next look starts
# it again.
session_alive() {
    if ! x_alive; then
        echo "FAILED: the X server ended (at $SECONDS s)" >&2
        [ -n "${X_SERVER_LOG:-}" ] && sed 's/^/    /' "$X_SERVER_LOG" >&2
        FAILED=1
        exit 1
    fi
    # While the window manager starts, start_wm itself looks after it.
    [ -n "${WM_STARTING:-}" ] && return 0
    if [ "$BASHPID" != "$SESSION_SHELL" ]; then
        [ -z "${WM_PID:-}" ] || kill -0 "$WM_PID" 2>/dev/null && return 0
        echo "(the window manager is gone)" >&2
        return 1
    fi
    wm_alive && return 0
    echo "FAILED: the window manager is gone (at $SECONDS s)" >&2
    exit 1
}

# is_active <window>: the window manager gave that window the keyboard focus.
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# activate <window>: asks for the window to be brought forward and waits until it has the
# focus, so that keys typed next reach it; a request that a busy window manager dropped is
# made again. False when the window never got the focus.
activate() {
    local attempt
    for attempt in 1 2 3 4 5 6; do
        xdotool windowactivate "$1" 2>/dev/null
        wait_for 10 is_active "$1" && return 0
        session_alive || return 1
    done
    return 1
}

# first_window <xdotool search arguments...>: the first window found that meets every condition
# (xdotool alone takes a window of the pid that meets any of them: the splash for the options);
# false when there is none, so that waiting on it waits.
first_window() {
    local w
    w=$(xdotool search --all "$@" 2>/dev/null | head -1)
    [ -n "$w" ] && echo "$w"
}

# active_name: the title of the window that has the focus, for a failure's message.
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || echo "no window"; }

# type_into <window> <key> <seconds> <condition...>: brings the window forward, types the key
# and waits for the condition. A window that another one took the focus from between the two
# (a program's window showing up just then) never saw the key: it is typed again. A key the
# window did get is never typed twice, however slow the window is to answer it.
type_into() {
    local window=$1 key=$2 limit=$3 attempt
    shift 3
    for attempt in 1 2 3; do
        activate "$window" || return 1
        xdotool key "$key"
        wait_for 2 "$@" 2>/dev/null && return 0
        if is_active "$window"; then
            wait_for "$limit" "$@"
            return
        fi
        echo "(the focus went to '$(active_name)': $key typed again)" >&2
    done
    return 1
}

# other_window_active <pid> <window>: another window of that process than the one named has
# the focus (a dialog it opened, which takes the keys typed next).
other_window_active() {
    local w
    w=$(xdotool getactivewindow 2>/dev/null)
    [ -n "$w" ] && [ "$w" != "$2" ] && xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -qx "$w"
}

# window_info <window>: what xwininfo says of the window, read in the shell itself (the checks
# run many times a second, and a helper process for each value slowed a session more than
# the programs did): WIN_X, WIN_Y (its place on the screen), WIN_WIDTH, WIN_HEIGHT,
# WIN_VIEWABLE and WIN_OVERRIDE (yes or no). False once the window is gone.
window_info() {
    local info line
    WIN_X= WIN_Y= WIN_WIDTH= WIN_HEIGHT= WIN_VIEWABLE=no WIN_OVERRIDE=no
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    while IFS= read -r line; do
        case $line in
            *"Absolute upper-left X:"*) WIN_X=${line##*:} ;;
            *"Absolute upper-left Y:"*) WIN_Y=${line##*:} ;;
            *" Width:"*) WIN_WIDTH=${line##*:} ;;
            *" Height:"*) WIN_HEIGHT=${line##*:} ;;
            *"Map State: IsViewable"*) WIN_VIEWABLE=yes ;;
            *"Override Redirect State: yes"*) WIN_OVERRIDE=yes ;;
        esac
    done <<<"$info"
    WIN_X=${WIN_X// /} WIN_Y=${WIN_Y// /} WIN_WIDTH=${WIN_WIDTH// /} WIN_HEIGHT=${WIN_HEIGHT// /}
    [ -n "$WIN_WIDTH" ]
}

# popup_open <pid> [n]: at least n (1) menus or dropped-down lists of that process are shown
# (a submenu counts on its own): the windows that bypass the window manager.
popup_open() {
    local w n=0
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        window_info "$w" && [ "$WIN_OVERRIDE" = yes ] && n=$((n + 1))
    done
    [ "$n" -ge "${2:-1}" ]
}
popup_closed() { ! popup_open "$1"; }

# clock_window: the clock's own window, the small visible window of CLOCK_PID (the splash
# and the start's messages are larger). The splash rolls up at its end and is small for half a
# second on its way out, so a small window counts only when it keeps its place and size.
clock_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null); do
        # A window may be gone between the search and the look at it (the splash rolls up).
        local X= Y= WIDTH= HEIGHT=
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ -n "$HEIGHT" ] && [ -n "$WIDTH" ] || continue
        if [ "$HEIGHT" -lt 120 ] && [ "$WIDTH" -gt 60 ]; then
            local before="$X $Y $WIDTH $HEIGHT"
            sleep 0.7
            X= Y= WIDTH= HEIGHT=
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
            [ "$before" = "$X $Y $WIDTH $HEIGHT" ] || continue
            window_info "$w" && [ "$WIN_VIEWABLE" = yes ] || continue
            echo "$w"
            return 0
        fi
    done
    return 1
}
# clock_found: CLOCK holds the clock's window once a look finds it (a look while the window
# changes its size finds none).
clock_found() { CLOCK=$(clock_window) && [ -n "$CLOCK" ]; }

# process_windows <pid>: every X window of the process as the X server has it (its place and
# size, whether it shows, its title), for a failure's message: what the program's own idea of
# its windows hides.
process_windows() {
    local w found=
    for w in $(xdotool search --pid "$1" 2>/dev/null); do
        window_info "$w" || continue
        found=1
        echo "    window $w '$(xdotool getwindowname "$w" 2>/dev/null)' at $WIN_X,$WIN_Y ${WIN_WIDTH}x$WIN_HEIGHT, viewable $WIN_VIEWABLE"
    done
    [ -n "$found" ] || echo "    no window of process $1"
}
# no_clock_window <message>: fails with the message and what the clock's windows are.
no_clock_window() {
    fail "$1; the clock's windows:"
    process_windows "$CLOCK_PID"
}

shot() { [ -n "$SHOTS" ] && command -v import >/dev/null && mkdir -p "$SHOTS" && import -window root "$SHOTS/${SHOT_PREFIX:-}$LANGUAGE-$1.png"; }

# A real X display, and every folder the programs look at below WORK.
export QT_QPA_PLATFORM=xcb
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache XDG_RUNTIME_DIR=$WORK/run
export TYM_MACHINE_REGISTRY=$WORK/etc/registry.ini TYM_USER_REGISTRY=$WORK/home/.config/registry.ini
export TYM_COMMON_APPDATA=$WORK/etc TYM_TEST_RECEIVED_LOG=$WORK/received.log
mkdir -p "$XDG_CONFIG_HOME/tymclock" "$XDG_RUNTIME_DIR" "$WORK/etc" "$WORK/data"
chmod 700 "$XDG_RUNTIME_DIR"
DATA=$WORK/data
INI=$DATA/tymclock.ini
# The user's section of the main parameter file, and the value of the session's language.
USER_SECTION=$(id -un | tr '[:lower:]' '[:upper:]')
if [ "$LANGUAGE" = de ]; then LANGUAGE_VALUE=0; else LANGUAGE_VALUE=10000; fi
# new_user_language: a main parameter file that holds only the language, as a new user's.
new_user_language() {
    printf '[%s]\r\nLanguage=%s\r\n' "$USER_SECTION" "$LANGUAGE_VALUE" >"$XDG_CONFIG_HOME/tymclock/qor_main.ini"
}
# A value of the clock's parameter file, and whether the clock's start is over.
ini_value() { [ -f "$INI" ] && tr -d '\r' <"$INI" | sed -n "s/^$1=//p" | head -1; }
clock_started() { [ "$(ini_value FirstStartDone_Checked)" = True ]; }
