#!/bin/bash
# A restart answered "Absence" under every system region, under a window manager, driven by
# xdotool. For each of de_DE, en_US, en_GB and C (LANG and LC_ALL of the clock) the clock is
# started and ended, its stored end moved back as though it had stood still since then, and
# started again later the same day; the restart question is answered "Absence" with the keys
# a user types. Each region must give the same: one absence record in "Aktivitäten.log" from
# the stored end to the restart, on today's date in the stored form; the same minutes in the
# Away column of today's row of the month file; every date the clock stored in one form.
# A second restart of the day, after a short run, answered "Absence" again, books a second
# absence record and adds its minutes to the away time.
#
# Run inside an X session (x-display.sh or xvfb-run):
#   restart-absence.sh <tymclock> <screenshot folder>
# Every wait is on a condition, with a generous limit for a busy machine.

set -u
TYMCLOCK=$1
SHOTS=${2:-}
LANGUAGE=de
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
WM_PID=
OTHER_PIDS=()

SESSION_PIDS="CLOCK_PID OTHER_PIDS"

SHOT_PREFIX=restart-absence-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
new_user_language
export LC_ALL=C # the script's own tools

REGIONS=(de_DE.UTF-8 en_US.UTF-8 en_GB.UTF-8 C)
# A region the machine does not have would leave the clock in "C" and prove nothing.
for region in "${REGIONS[@]}"; do
    [ "$region" = C ] && continue
    if ! locale -a | grep -qix "${region%%.*}.utf8"; then
        echo "FAILED: the locale $region is not generated on this machine (scripts/install-deps.sh generates it)"
        exit 1
    fi
done

AWAY="Abwesend ..."
STORED_DATE='[0-9][0-9]\.[0-9][0-9]\.[0-9][0-9][0-9][0-9]'
minutes_of() { echo $((10#${1%%:*} * 60 + 10#${1##*:})); }
log_lines() { iconv -f WINDOWS-1252 -t UTF-8 "$DATA/Aktivitäten.log" 2>/dev/null | tr -d '\r'; }

# The programs the clock started beside itself (the client) belong to this session too.
note_other_programs() {
    local pid
    for pid in $(pgrep -u "$(id -u)" tymclient 2>/dev/null); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" || continue
        [[ " ${OTHER_PIDS[*]} " == *" $pid "* ]] || OTHER_PIDS+=("$pid")
    done
}

start_clock() {
    env LANG="$REGION" LC_ALL="$REGION" "$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
    CLOCK_PID=$!
}
# The clock runs: its window shows and its first show saved the day state (the stored end
# is cleared while it runs).
clock_running() {
    [ -n "$(ini_value lblLetzterStart_Tag)" ] && [ -z "$(ini_value lblProgEnde_Caption)" ] &&
        clock_window >/dev/null
}
clock_gone() { ! kill -0 "$CLOCK_PID" 2>/dev/null; }
# Ends the clock as the session's end does; it stores its end on the way.
end_clock() {
    note_other_programs
    kill -TERM "$CLOCK_PID"
    wait_for 60 clock_gone || { fail "$REGION: the clock did not end"; kill -KILL "$CLOCK_PID"; }
    wait "$CLOCK_PID" 2>/dev/null
    CLOCK_PID=
    # The client it started goes too: each region begins without one.
    local pid
    for pid in "${OTHER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null && wait_for 30 eval "! kill -0 $pid 2>/dev/null"
    done
    OTHER_PIDS=()
}
restart_question() { first_window --onlyvisible --pid "$CLOCK_PID" --name '^KVX:QORB Start$'; }
no_question() { ! restart_question >/dev/null; }

session_wm

SUMMARY=()
for REGION in "${REGIONS[@]}"; do
    step "$REGION"
    DATA=$WORK/data-${REGION%%.*}
    INI=$DATA/tymclock.ini
    mkdir -p "$DATA" && chmod 700 "$DATA"
    # A user who has been through the wizard and asked to be asked at a restart. This month's
    # archiving counts as done: its clean-up would take away the records of no length that a
    # quick session leaves.
    (umask 077 && printf '[Hauptfenster]\r\nFirstStartDone_Checked=True\r\n[Optionen]\r\nrbtnRestartAutomatisch_Checked=False\r\nrbtnRestartNachfrage_Checked=True\r\n[Aktivitaeten]\r\nlblArchiv_Caption=%s\r\n' \
        "$(date +%Y%m)" >"$INI")

    # Near midnight the standstill would begin on the day before: wait for the new day's
    # first minutes to pass.
    while [ $((10#$(date +%H) * 60 + 10#$(date +%M))) -lt 5 ]; do sleep 10; done
    since_midnight=$((10#$(date +%H) * 60 + 10#$(date +%M)))
    STANDSTILL=$((since_midnight - 2 < 40 ? since_midnight - 2 : 40))

    start_clock
    wait_for 60 clock_running || { fail "$REGION: the clock did not start"; exit 1; }
    end_clock
    ended=$(ini_value lblProgEnde_Caption)
    [[ $ended =~ ^$STORED_DATE\ [0-9][0-9]:[0-9][0-9]$ ]] || fail "$REGION: the end was stored as '$ended'"

    # The clock stood still since STANDSTILL minutes ago.
    TODAY=$(date +%d.%m.%Y)
    STOPPED=$(date -d "-$STANDSTILL min" +%H:%M)
    sed -i "s/^lblProgEnde_Caption=.*\r$/lblProgEnde_Caption=$TODAY $STOPPED\r/" "$INI"
    [ "$(ini_value lblProgEnde_Caption)" = "$TODAY $STOPPED" ] || { fail "$REGION: the end was not moved"; exit 1; }

    start_clock
    wait_for 60 restart_question >/dev/null || { fail "$REGION: no restart question"; shot "$REGION-no-question"; exit 1; }
    QUESTION=$(restart_question)
    activate "$QUESTION" || fail "$REGION: the restart question did not get the focus"
    # "Working time" has the focus: the arrow key moves on to "Absence", Enter starts.
    xdotool key Down
    shot "$REGION-question"
    type_into "$QUESTION" Return 30 no_question || fail "$REGION: the restart question stayed"
    wait_for 60 clock_running || { fail "$REGION: the clock did not start again"; exit 1; }
    end_clock

    # The log: one absence record, from the stored end to the restart, today.
    mapfile -t rows < <(log_lines | grep -F "$AWAY"$'\t')
    if [ "${#rows[@]}" -ne 1 ]; then
        fail "$REGION: ${#rows[@]} absence records, one expected; the log:"
        log_lines | sed 's/^/    /'
        continue
    fi
    IFS=$'\t' read -r _ date begin end _ <<<"${rows[0]}"
    [ "$date" = "$TODAY" ] || fail "$REGION: the absence is booked on '$date', not $TODAY"
    [ "$begin" = "$STOPPED" ] || fail "$REGION: the absence begins at '$begin', not at the stored end $STOPPED"
    length=$(($(minutes_of "$end") - $(minutes_of "$begin")))
    # The restart is booked to the nearest minute, a little after the end was moved.
    if [ "$length" -lt "$STANDSTILL" ] || [ "$length" -gt $((STANDSTILL + 3)) ]; then
        fail "$REGION: the absence lasts $length minutes ($begin to $end), about $STANDSTILL expected"
    fi
    bad_dates=$(log_lines | awk -F '\t' -v d="^$STORED_DATE\$" 'NR > 1 && $2 !~ d { print "    " $0 }')
    [ -z "$bad_dates" ] || fail "$REGION: records with a date not in the stored form:"$'\n'"$bad_dates"

    # The month file: today's row holds the same minutes as away time.
    MONTH=$DATA/$(date +%Y)/Arbeitszeit_$(date +%Y%m).txt
    row=$(iconv -f WINDOWS-1252 -t UTF-8 "$MONTH" 2>/dev/null | tr -d '\r' | sed -n "$((10#$(date +%d) + 1))p")
    away=$(cut -f5 <<<"$row")
    expected=$(printf '%d:%02d' $((length / 60)) $((length % 60)))
    [ "$away" = "$expected" ] || fail "$REGION: the month file's away time is '$away', $expected expected (row: $row)"
    [ "$(cut -f1 <<<"$row")" = "$TODAY" ] || fail "$REGION: today's row of the month file reads '$(cut -f1 <<<"$row")'"

    # The day state: the start and the current activity's begin in the stored form.
    [ "$(ini_value lblLetzterStart_Caption)" = "$TODAY" ] ||
        fail "$REGION: the last start was stored as '$(ini_value lblLetzterStart_Caption)'"
    [[ $(ini_value lblAktBeginn_Caption) =~ ^$STORED_DATE\ [0-9][0-9]:[0-9][0-9]:00$ ]] ||
        fail "$REGION: the activity's begin was stored as '$(ini_value lblAktBeginn_Caption)'"

    # A second restart the same day, answered "Absence" too, after a short run in which the
    # absence stayed the current activity (recording is off): the second standstill is an
    # absence as well, a record of its own, and the day's away time grows by it. The first
    # absence and the run are moved back in the log, so that the second standstill lasts
    # long enough to be seen.
    if [ "$STANDSTILL" -ge 8 ]; then
        hhmm() { printf '%02d:%02d' $(($1 / 60)) $(($1 % 60)); }
        MID=$(hhmm $(($(minutes_of "$STOPPED") + STANDSTILL / 4)))
        RUN_END=$(hhmm $(($(minutes_of "$STOPPED") + STANDSTILL / 4 + 2)))
        awk -F '\t' -v OFS='\t' -v away="$AWAY" -v stopped="$STOPPED" -v restart="$end" -v mid="$MID" -v runEnd="$RUN_END" '
            $1 == away && $3 == stopped { $4 = mid }
            $1 == "PROGRAMMLAUFZEIT" && $3 == restart { $3 = mid; $4 = runEnd }
            { print }' "$DATA/Aktivitäten.log" >"$WORK/log" && cat "$WORK/log" >"$DATA/Aktivitäten.log"
        sed -i "s/^lblProgEnde_Caption=.*\r$/lblProgEnde_Caption=$TODAY $RUN_END\r/" "$INI"
        away_before=$(minutes_of "$away")
        start_clock
        wait_for 60 restart_question >/dev/null || { fail "$REGION: no second restart question"; exit 1; }
        QUESTION=$(restart_question)
        activate "$QUESTION" || fail "$REGION: the second restart question did not get the focus"
        xdotool key Down
        type_into "$QUESTION" Return 30 no_question || fail "$REGION: the second restart question stayed"
        wait_for 60 clock_running || { fail "$REGION: the clock did not start a third time"; exit 1; }
        end_clock
        mapfile -t rows < <(log_lines | grep -F "$AWAY"$'\t')
        if [ "${#rows[@]}" -ne 2 ]; then
            fail "$REGION: after the second restart ${#rows[@]} absence records, two expected; the log:"
            log_lines | sed 's/^/    /'
            continue
        fi
        IFS=$'\t' read -r _ date2 begin2 end2 _ <<<"${rows[1]}"
        [ "$begin2" = "$RUN_END" ] || fail "$REGION: the second absence begins at '$begin2', not at $RUN_END"
        length2=$(($(minutes_of "$end2") - $(minutes_of "$begin2")))
        row=$(iconv -f WINDOWS-1252 -t UTF-8 "$MONTH" 2>/dev/null | tr -d '\r' | sed -n "$((10#$(date +%d) + 1))p")
        away2=$(cut -f5 <<<"$row")
        expected=$(printf '%d:%02d' $(((away_before + length2) / 60)) $(((away_before + length2) % 60)))
        [ "$away2" = "$expected" ] ||
            fail "$REGION: after the second restart the away time is '$away2', $expected expected (row: $row)"
        away="$away + $length2 min = $away2"
    fi

    SUMMARY+=("$(printf '%-12s %s | %s | %s to %s (%d min) | Away %s' "$REGION" "$AWAY" "$date" "$begin" "$end" "$length" "$away")")
done

echo "--- the absence of each region"
printf '  %s\n' "${SUMMARY[@]}"
if [ "$FAILED" = 0 ]; then
    echo "PASSED"
    exit 0
fi
exit 1
