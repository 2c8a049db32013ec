#!/bin/sh
# The autoplay demo as scripts/play starts it without a display. Without --prefs it plays in a
# temporary folder and removes it: a returning player's own saved data stays byte-identical. With
# --prefs DIR it keeps DIR. Both end with the summary, and the terminal shows only what a player
# needs (here: that the online table does not answer), while the log file has the game's lines.
# usage: demo_folder.sh GAME WORKDIR SETUP_SCRIPT
game=$1
work=$2/demo_folder
rm -rf "$work"
mkdir -p "$work/tmp" "$work/xdg"
fail() { echo "FAIL: $*"; exit 1; }
# Port 9 (discard) refuses connections: no high-score server, as on a player's first start.
export THUMPALONG_HS_URL=http://127.0.0.1:9 TMPDIR="$work/tmp" XDG_DATA_HOME="$work/xdg" HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY

own="$work/xdg/thumpalong"
"$game" --headless --seed 1 --script "$3" >/dev/null || fail "the returning player's set-up failed"
test -f "$own/prefs.db" || fail "the set-up wrote no saved data in $own"
before=$(cd "$own" && find . -type f | sort | xargs md5sum)

"$game" --headless --autoplay --seconds 20 --seed 1 >"$work/temp.out" 2>"$work/temp.err" || fail "demo exit status $?"
cat "$work/temp.out"
after=$(cd "$own" && find . -type f | sort | xargs md5sum)
[ "$before" = "$after" ] || fail "the player's own folder changed"
# (Sound libraries may leave their own pulse-* folders in TMPDIR: not ours.)
left() { ls -A "$work/tmp" | grep '^thumpalong-'; }
[ -z "$(left)" ] || fail "the temporary folder was left behind: $(left)"
grep -q '^Demo over: 1 run, best score [0-9]*$' "$work/temp.out" || fail "no summary"
grep -q '^  still running when the demo stopped: 1$' "$work/temp.out" || fail "no cause in plain words"
grep -q 'temporary folder, now removed' "$work/temp.out" || fail "the summary does not say where the data went"
grep -v '^Online high-score table: no answer from http://127.0.0.1:9;' "$work/temp.err" && fail "noise on stderr (above)"

kept="$work/kept"
"$game" --headless --autoplay --seconds 20 --seed 1 --prefs "$kept" >"$work/kept.out" 2>"$work/kept.err" || fail "demo with --prefs exit status $?"
test -f "$kept/prefs.db" || fail "--prefs folder has no saved data"
grep -qx 'Authentication successful' "$kept/thumpalong.log" || fail "the log file lacks the game's own lines"
grep -q '^Online high-score table: the table could not be loaded (' "$kept/thumpalong.log" || fail "the log file lacks the online table's line"
grep -q '^Demo over: 1 run' "$work/kept.out" || fail "no summary with --prefs"
grep -q 'now removed' "$work/kept.out" && fail "--prefs folder reported as removed"
[ -z "$(left)" ] || fail "a temporary folder was made although --prefs was given"
echo "demo folder checks passed"
