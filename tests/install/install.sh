#!/bin/bash
# `cmake --install` into an empty prefix: the programs lie side by side in bin/, each with a
# desktop entry that names an installed program and an icon of the hicolor theme; the
# entries pass desktop-file-validate where it is installed; the installed clock starts
# from there and offers its client (it reads the texts and sounds built into it).
#
# install.sh <cmake> <build folder>
set -u
CMAKE=$1
BUILD=$2
PREFIX=$(mktemp -d)
CLOCK_PID=
cleanup() {
    [ -n "$CLOCK_PID" ] && kill "$CLOCK_PID" 2>/dev/null && wait "$CLOCK_PID" 2>/dev/null
    rm -rf "$PREFIX"
}
trap cleanup EXIT
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >/dev/null || { echo "cmake --install failed"; exit 1; }

for program in tymclock tymclient; do
    [ -x "$PREFIX/bin/$program" ] || fail "bin/$program is missing"
    entry="$PREFIX/share/applications/$program.desktop"
    [ -f "$entry" ] || { fail "no desktop entry for $program"; continue; }
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$PREFIX/bin/$exec_name" ] || fail "$program.desktop starts '$exec_name', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$PREFIX/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon '$icon' for $program"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "$program.desktop is not valid"
    fi
done

# The installed clock, offscreen, with "start the client too" set: it starts from there and
# starts the client lying beside it. Every folder the programs write to lies below PREFIX (the
# machine-wide settings are read from /etc/xdg, where they are missing).
WORK="$PREFIX/work"
export QT_QPA_PLATFORM=offscreen
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache XDG_RUNTIME_DIR=$WORK/run
# The test hooks are for the test copies only: the installed programs must ignore them.
export TYM_TEST_RECEIVED_LOG=$WORK/received.log TYM_TEST_EVENT_LOG=$WORK/events.log
mkdir -p "$XDG_CONFIG_HOME/tymclock" "$XDG_RUNTIME_DIR" "$WORK/etc" "$WORK/data"
chmod 700 "$XDG_RUNTIME_DIR"
INI=$WORK/data/tymclock.ini
printf '[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n[Optionen]\r\ncbxClientStart_Checked=True\r\n' >"$INI"
"$PREFIX/bin/tymclock" "/U=$WORK/data/" "/I=$INI" >"$WORK/clock.log" 2>&1 &
CLOCK_PID=$!
client_pids() { pgrep -f "^$PREFIX/bin/tymclient" 2>/dev/null; }
for _ in $(seq 1 300); do
    [ -n "$(client_pids)" ] && break
    kill -0 "$CLOCK_PID" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$(client_pids)" ]; then
    fail "the installed tymclock did not start its client"
    cat "$WORK/clock.log"
fi
for pid in $(client_pids); do kill "$pid"; done
for log in received.log events.log; do
    [ -e "$WORK/$log" ] && fail "the installed programs took a test hook: they wrote $log"
done
[ $FAILED -eq 0 ] && echo "installed into a prefix: programs, entries and icons in place; the clock starts its client"
exit $FAILED
