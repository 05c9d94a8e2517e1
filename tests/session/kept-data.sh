#!/bin/bash
# A user's data folder written by an earlier build of tymclock (tests/fixtures/kept-data-folder/)
# is taken up by this one unchanged, under a window manager, driven by xdotool: each window
# the user had moved and sized opens where and as large as it was kept; the windows are closed
# (the options with OK, so every value they show is written back) and the program ends; then
# every key of the ini files holds the value it had, no key or file was added, and every other
# file is the same byte for byte, but for what the date and the language of the run must change
# (each is listed below with its reason): the test passes on any day after the fixture's.
#
# A window that looked for its position, its column widths or a setting under another name
# than the stored one shows the default instead and writes it back on close (under its new
# name): the place it opens at, a changed value or a key that was not there before shows it.
# Not seen here: a stored property whose component was renamed in the window finds nothing
# and is neither read nor written, so the file keeps its value and only the window shows the
# default; the object-name record of the StoredNames suite guards those names.
#
# Run inside an X session of 1280x800 (the fixture's screen; x-display.sh or xvfb-run):
#   kept-data.sh <tymclock> <de|en> <fixture folder> <screenshot folder>

set -u
TYMCLOCK=$1
LANGUAGE=$2
FIXTURE=$3
SHOTS=${4:-}
WORK=$(mktemp -d)
FAILED=0
CLOCK_PID=
WM_PID=

SESSION_PIDS="CLOCK_PID"

SHOT_PREFIX=kept-
WAIT_STEP=0.2
source "$(dirname "$0")/common.sh"
# The fixture was written with everything below /tmp/tymclock-user/ (the data folder in data/,
# the backup folder beside it): the paths the settings hold move with it to this run's folder,
# in the copy the program starts on and in the copy the result is compared with.
ORIGIN=/tmp/tymclock-user
KEPT=$WORK/kept
MAIN_INI=$XDG_CONFIG_HOME/tymclock/qor_main.ini
mkdir -p "$KEPT"
cp -r "$FIXTURE/data" "$KEPT/data"
# The main parameter file keeps its values under the user's name, and the language this run
# is in.
LC_ALL=C sed -e "s/^\[ROOT\]/[$USER_SECTION]/" -e "s/^Language=.*/Language=$LANGUAGE_VALUE\r/" \
    "$FIXTURE/qor_main.ini" >"$KEPT/qor_main.ini"
find "$KEPT" -name '*.ini' -exec env LC_ALL=C sed -i "s|$ORIGIN/|$WORK/|g" {} +
# The user's folder as the program keeps it: owner-only (git keeps no permissions).
cp -r "$KEPT/data/." "$DATA/"
cp "$KEPT/qor_main.ini" "$MAIN_INI"
find "$DATA" -type d -exec chmod 700 {} + && find "$DATA" "$MAIN_INI" -type f -exec chmod 600 {} +
POS=$(cd "$KEPT/data" && ls Pos_*.ini)
[ -n "$POS" ] || { echo "the fixture has no position file"; exit 1; }

# ini_lines <file>: "[section] key=value", one a line, in the file's order, as the program
# reads them: without the blanks around a name or a value (a time kept as "   0:00" is read,
# and written back, as "0:00").
ini_lines() {
    LC_ALL=C awk '{ sub(/\r$/, "") }
        /^[ \t]*\[/ { section = $0; gsub(/^[ \t]+|[ \t]+$/, "", section); next }
        /=/ { key = substr($0, 1, index($0, "=") - 1); value = substr($0, index($0, "=") + 1)
              gsub(/^[ \t]+|[ \t]+$/, "", key); gsub(/^[ \t]+|[ \t]+$/, "", value)
              print section " " key "=" value }' "$1"
}
# kept_value <section> <key>: the value the fixture's position file holds.
kept_value() { ini_lines "$KEPT/data/$POS" | LC_ALL=C sed -n "s/^\[$1\] $2=//p" | head -1; }

session_wm

step "start"
FIRST_DAY=$(date +%d.%m.%Y)
"$TYMCLOCK" "/U=$DATA/" "/I=$INI" &
CLOCK_PID=$!
shown() { xdotool search --onlyvisible --pid "$CLOCK_PID" 2>/dev/null; }
# windows: the shown windows of the clock besides its own, but for its notices. A notice
# ("work ended at ...", at once on a day without planned work) is a small tool window on top
# of the others, which none of the windows opened here is; it may come at any minute of the
# run, the first one among them.
windows() {
    local w
    for w in $(shown); do
        [ "$w" = "$CLOCK" ] && continue
        [[ $(xprop -id "$w" _NET_WM_WINDOW_TYPE _NET_WM_STATE 2>/dev/null | tr -d '\n') == *_UTILITY*_ABOVE* ]] || echo "$w"
    done
}
# the_clock: the clock's own window, by the role the client bar finds it with (a notice is as
# small as the clock).
the_clock() {
    local w
    for w in $(shown); do
        [[ $(xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null) == *'"tymclock-clock"' ]] && echo "$w" && return 0
    done
    return 1
}
# The splash rolls itself up after its countdown: the clock's own window is left.
only_clock() { CLOCK=$(the_clock) && [ -z "$(windows)" ]; }
wait_for 90 only_clock || { shot 0-start; echo "the clock did not come up alone: $(shown | wc -l) windows"; exit 1; }
shot 1-started

# other_window: the one such window.
other_window() {
    local w
    w=$(windows)
    [ -n "$w" ] && [ "$(echo "$w" | wc -l)" -eq 1 ] && echo "$w"
}
# placed <window> <left> <top> <width> <height>: the window manager has taken the window over
# and its client area lies where the position file says.
placed() {
    [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]] && window_info "$1" &&
        [ "$WIN_X $WIN_Y $WIN_WIDTH $WIN_HEIGHT" = "$2 $3 $4 $5" ]
}
no_other_window() { [ -z "$(windows)" ]; }

# The windows the user had moved and sized, by the command that opens them and the section
# of the position file they are kept in.
WINDOWS=(
    OPTIONS:TfrmOptionen
    TIMEKEEPING:Protokoll
    ACTIVITIES:Aktivitaeten
    ABSENCES:Abwesenheiten
    WEEKLY-OVERVIEW:Woche
    EXPORT:Export
)
for entry in "${WINDOWS[@]}"; do
    keyword=${entry%%:*} section=${entry#*:}
    step "$keyword"
    left=$(kept_value "$section" Left) top=$(kept_value "$section" Top)
    width=$(kept_value "$section" Width) height=$(kept_value "$section" Height)
    [ -n "$left" ] && [ -n "$top" ] && [ -n "$width" ] && [ -n "$height" ] ||
        { fail "the fixture keeps no place of [$section]"; continue; }
    [ "$keyword" = ABSENCES ] && ABSENCES_MONTH=$(date +%-m)
    "$TYMCLOCK" "OPEN=$keyword"
    wait_for 30 other_window >/dev/null || { fail "OPEN=$keyword showed no window"; continue; }
    WINDOW=$(other_window)
    if ! wait_for 10 placed "$WINDOW" "$left" "$top" "$width" "$height"; then
        window_info "$WINDOW"
        fail "$keyword opened at $WIN_X,$WIN_Y ${WIN_WIDTH}x$WIN_HEIGHT, kept at $left,$top ${width}x$height"
        # What the window may have moved clear of: the work area and every window shown.
        xprop -root _NET_WORKAREA
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            window_info "$w" && echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' at $WIN_X,$WIN_Y ${WIN_WIDTH}x$WIN_HEIGHT"
        done
    fi
    shot "2-$keyword"
    if [ "$keyword" = OPTIONS ]; then
        # OK writes back every value the options show: one read under another name than it
        # is kept under comes back as its default.
        activate "$WINDOW" || fail "the options did not take the focus"
        xdotool key alt+o
    else
        "$TYMCLOCK" "CLOSE=$keyword"
    fi
    wait_for 20 no_other_window || fail "$keyword did not close"
done

step "end"
kill -TERM "$CLOCK_PID"
wait "$CLOCK_PID"
RC=$?
CLOCK_PID=
[ "$RC" -eq 0 ] || fail "the clock ended with $RC"

# ---- what the data folder holds now ----
step "compare"
# The keys whose value follows the run, not what the user chose or set up.
CHANGING=(
    "[Hauptfenster] lblProgEnde_Caption"     # when the program ended
    "[Hauptfenster] lblLetzterStart_Caption" # the day of the last start
    "[Hauptfenster] lblLetzterStart_Tag"     # the same as a day number
    "[Hauptfenster] edtArbeitsbeginn_Text"   # the begin of today's work: a new day begins at the start
    "[Hauptfenster] edtPlanArbeitszeit_Text" # today's planned work, the plan of its weekday
    "[Hauptfenster] edtPause_Text"           # today's break: none on a day without planned work
    "[Hauptfenster] lblErinnerung_Caption"   # the day the preview of the coming days was last shown
    "[Aktivitaeten] lblArchiv_Caption"       # the month the activity log was last tidied: the run's
)
# The export keeps the columns the user chose by the names it shows them with: in the other
# language they come back translated.
if [ "$LANGUAGE" != de ]; then
    CHANGING+=("[Export] lbxAbwesendAuswahl_Items" "[Export] lbxArbeitAuswahl_Items"
               "[Export] lbxAktivitaetAuswahl_Items" "[Export] lbxUeberzeitAuswahl_Items")
fi
# The team calendar shows months before today back to January of this year at the most: in
# January a kept "one month before" comes back as none.
before=$(ini_lines "$KEPT/data/tymclock.ini" | LC_ALL=C sed -n 's/^\[Abwesenheiten\] edtStartDatum_Value=//p')
if [ -n "$before" ] && [ -n "${ABSENCES_MONTH:-}" ] && [ "$before" -lt $((1 - ABSENCES_MONTH)) ]; then
    LC_ALL=C sed -i "s/^edtStartDatum_Value=.*/edtStartDatum_Value=$((1 - ABSENCES_MONTH))\r/" "$KEPT/data/tymclock.ini"
fi
# The keys a run writes where the kept folder has none, each with its reason: left out on both
# sides.
WRITTEN=(
    "[Hauptfenster] lblVersion_Hint" # the position file names the version that wrote it
)
# masked_lines <file>: its ini lines, each value of a changing key as a mark.
masked_lines() {
    ini_lines "$1" | LC_ALL=C awk -v list="$(printf '%s\n' "${CHANGING[@]}")" \
        -v written="$(printf '%s\n' "${WRITTEN[@]}")" '
        BEGIN { n = split(list, keys, "\n"); for (i = 1; i <= n; i++) changing[keys[i]] = 1
                n = split(written, keys, "\n"); for (i = 1; i <= n; i++) added[keys[i]] = 1 }
        { key = substr($0, 1, index($0, "=") - 1)
          if (key in added) next
          if (key in changing) print key "=<this run>"; else print }'
}
# differences <command> <kept> <now>: what the command makes of each, line by line: "-" only
# in the fixture, "+" only now.
differences() { diff <("$1" "$2") <("$1" "$3") | LC_ALL=C sed -n 's/^< /- /p; s/^> /+ /p'; }
# compare_ini <name> <kept> <now>: every key keeps its value and none is added.
compare_ini() {
    local found
    found=$(differences masked_lines "$2" "$3")
    [ -z "$found" ] || fail "$1 changed:
$found"
}
# The days of this run (two when it ran over midnight): their rows of the month files are the
# run's.
LAST_DAY=$(date +%d.%m.%Y)
# recorded_days <month file>: the rows of every other day, with what was recorded on it
# (begin, pause, absence, end, work time, plan, note, kind of day). Left out are the name of
# the weekday, written in the language of the program, and the overtime, which the program
# fills in once the day is over.
recorded_days() {
    LC_ALL=C grep -a '^[0-9][0-9]\.[0-9][0-9]\.[0-9]\{4\}	' "$1" |
        LC_ALL=C grep -av -e "^$FIRST_DAY	" -e "^$LAST_DAY	" | tr -d '\r' | cut -f1,3-8,10-
}
# activities <log...>: the activities recorded, each with its day, in their order (the heading
# is in the language of the program); the rows of the program's own running time are left
# out: the log's tidying at a new month drops them.
activities() {
    cat "$@" | tr -d '\r' | LC_ALL=C awk -F '\t' '$2 ~ /^[0-9][0-9]\.[0-9][0-9]\.[0-9][0-9][0-9][0-9]$/ &&
        $1 != "PROGRAMMLAUFZEIT" && $1 != "PROGRAM_DURATION" { print $1 "\t" $2 }'
}
# At a new year the log's rows of the years before go into the archive of their year.
ARCHIVES=$(cd "$DATA" && find . -path './[0-9][0-9][0-9][0-9]/Aktivitäten_[0-9][0-9][0-9][0-9].log' | sed 's|^\./||' | LC_ALL=C sort)

while IFS= read -r file; do
    kept=$KEPT/data/$file now=$DATA/$file
    if [ ! -f "$now" ]; then
        fail "$file is gone"
        continue
    fi
    case $file in
        *.ini) compare_ini "$file" "$kept" "$now" ;;
        */Arbeitszeit_*.txt)
            found=$(differences recorded_days "$kept" "$now")
            [ -z "$found" ] || fail "$file: the days changed:
$found" ;;
        */Arbeitszeit_*.alt)
            # The state of the month file before its last save: the fixture's one, or the
            # fixture's month file itself once this run saved it.
            [ -z "$(differences recorded_days "$kept" "$now")" ] ||
                [ -z "$(differences recorded_days "${kept%.alt}.txt" "$now")" ] ||
                fail "$file: the days changed: $(differences recorded_days "$kept" "$now")" ;;
        Aktivitäten.log)
            # The recorded activities are in the archives of their years or still in the
            # log, and the run's come after them.
            recorded=$(cd "$DATA" && activities $ARCHIVES "$file")
            [ "$(head -n "$(activities "$kept" | wc -l)" <<<"$recorded")" = "$(activities "$kept")" ] ||
                fail "$file: the recorded activities changed: $(diff <(activities "$kept") <(echo "$recorded"))" ;;
        *) cmp -s "$kept" "$now" || fail "$file changed" ;;
    esac
done < <(cd "$KEPT/data" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
compare_ini qor_main.ini "$KEPT/qor_main.ini" "$MAIN_INI"

# A file the fixture does not have: the month files of the run's days and the activity
# archives, nothing else (a file kept under another name than before shows here).
RUN_MONTHS=$(for day in "$FIRST_DAY" "$LAST_DAY"; do
    IFS=. read -r _ month year <<<"$day"
    echo "$year/Arbeitszeit_$year$month.txt"
    echo "$year/Arbeitszeit_$year$month.alt"
done)
while IFS= read -r file; do
    [ -f "$KEPT/data/$file" ] || grep -qxF -- "$file" <<<"$RUN_MONTHS"$'\n'"$ARCHIVES" || fail "a new file: $file"
done < <(cd "$DATA" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)

[ $FAILED -eq 0 ] && echo "PASSED ($LANGUAGE)"
exit $FAILED
