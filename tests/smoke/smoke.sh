#!/usr/bin/env bash
# tests/smoke/smoke.sh PROGRAM COLUMNS ROWS
# The editor in a real terminal emulator (tmux), through the driver it
# picks for an ordinary terminal: type text, split the window, page the
# lower window, leave.  After each step the pane is compared with
# screens/COLUMNSxROWS-STEP (the rows as tmux prints them, trailing
# blanks dropped, then "cursor ROW COL").  tmux draws asynchronously, so
# each comparison polls the pane until it matches or a deadline passes.
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
columns=$2
rows=$3
here=$(cd "$(dirname "$0")" && pwd)
screens=$here/screens
size=${columns}x${rows}

session=smoke
label=$size
# shellcheck source=tests/smoke/tmux_session.sh
source "$here/tmux_session.sh"
cp "$work/edit/lines.txt" "$work/original.txt"

start_editor "$columns" "$rows"

tmx send-keys -t smoke -l X
expect_screen typed || true
tmx send-keys -t smoke C-x 2
expect_screen split || true
tmx send-keys -t smoke C-v
expect_screen paged || true

# At 80 by 25 the ANSI driver must show what the H19 driver shows: the
# same session run on the H19 by the case runner expects this screen.
if [[ $size == 80x25 ]]; then
    h19_screen=$here/../cases/display/same-screen-as-the-ansi-terminal/screen
    if ! { sed -n '1,25{s/^|//;s/|$//;s/ *$//;p;}' "$h19_screen"; grep '^cursor' "$h19_screen"; } |
        cmp -s - "$screens/80x25-paged"; then
        echo "FAILED: $size: the H19 case $h19_screen expects another screen than $screens/80x25-paged"
        failures=$((failures + 1))
    else
        echo "ok: $size paged is the H19's screen"
    fi
fi

# Leaving with a modified buffer asks once; the file stays as it was.
tmx send-keys -t smoke C-x C-c
end=$((SECONDS + deadline_seconds))
until tmx capture-pane -p -t smoke | grep -q 'Leave anyway?'; do
    if ((SECONDS >= end)); then
        echo "FAILED: $size: no question on leaving"
        tmx capture-pane -p -t smoke
        exit 1
    fi
    sleep 0.05
done
tmx send-keys -t smoke y Enter
expect_clean_end
if ! cmp -s "$work/edit/lines.txt" "$work/original.txt"; then
    echo "FAILED: $size: the file changed though it was not written"
    failures=$((failures + 1))
fi

((failures == 0))
