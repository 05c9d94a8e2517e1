# Shared by the X session scripts: the report helpers, waiting on a condition, the
# screenshot and a private home for the programs. Sourced after WORK, LANGUAGE and SHOTS
# are set; SHOT_PREFIX names the pictures, WAIT_STEP is the time between two looks.

fail() { echo "FAILED: $*"; FAILED=1; }
step() { echo "--- $*"; }

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep "${WAIT_STEP:-0.2}"
    done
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
