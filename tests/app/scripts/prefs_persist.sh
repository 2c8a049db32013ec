#!/bin/sh
# A preference written through the console is on disk at the next start; the log file is there.
set -e
game=$1
dir=$2/prefs_persist
rm -rf "$dir"
printf 'set prefs.int("k") 42\nquit\n' | "$game" --headless --prefs "$dir" --console >/dev/null
printf 'expect prefs.int("k") == 42\n' | "$game" --headless --prefs "$dir" --console
test -f "$dir/thumpalong.log"
test -f "$dir/prefs.db"
