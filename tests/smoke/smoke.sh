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

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: the smoke suite cannot run here"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-smoke-XXXXXX")
# A server of our own, on a socket in our own directory, with no
# status line, so the pane is the whole terminal from the first byte.
socket=$work/tmux.socket
printf 'set -g status off\nset -g remain-on-exit on\n' >"$work/tmux.conf"
tmx() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
finish() {
    tmx kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT

mkdir "$work/edit"
for n in $(seq 1 60); do printf 'line %02d\n' "$n"; done >"$work/edit/lines.txt"
cp "$work/edit/lines.txt" "$work/original.txt"

failures=0
deadline_seconds=10

seen_screen() {
    tmx capture-pane -p -t smoke
    tmx display-message -p -t smoke 'cursor #{cursor_y} #{cursor_x}'
}

# Polls until the pane shows the expected screen; shows the difference
# when the deadline passes.
expect_screen() {
    local step=$1 expected=$screens/$size-$1
    local end=$((SECONDS + deadline_seconds))
    while ((SECONDS < end)); do
        if seen_screen >"$work/seen" 2>/dev/null && cmp -s "$expected" "$work/seen"; then
            echo "ok: $size $step"
            return 0
        fi
        sleep 0.05
    done
    echo "FAILED: $size $step: the pane differs from $expected"
    diff -u "$expected" "$work/seen" || true
    failures=$((failures + 1))
    return 1
}

# The editor's own size must come from the terminal, so the session is
# made at the size before the editor starts.
tmx new-session -d -s smoke -x "$columns" -y "$rows" \
    "cd '$work/edit' && env -u MIRL_IDLE_FD '$program' lines.txt; echo \$? >'$work/status.new'; mv '$work/status.new' '$work/status'"
started_at=$SECONDS

# The first screen: the file's first line shows once it is read.
until tmx capture-pane -p -t smoke 2>/dev/null | grep -q '^line 01'; do
    if ((SECONDS - started_at > deadline_seconds)); then
        echo "FAILED: $size: the editor never showed the file"
        tmx capture-pane -p -t smoke || true
        exit 1
    fi
    sleep 0.05
done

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
# The shell of the pane records the editor's exit status.
end=$((SECONDS + deadline_seconds))
until [[ -e $work/status ]]; do
    if ((SECONDS >= end)); then
        echo "FAILED: $size: the editor did not end"
        tmx capture-pane -p -t smoke
        exit 1
    fi
    sleep 0.05
done
status=$(<"$work/status")
if [[ $status != 0 ]]; then
    echo "FAILED: $size: exit status $status"
    failures=$((failures + 1))
fi
if [[ -e $work/edit/mirlswap ]]; then
    echo "FAILED: $size: mirlswap left behind"
    failures=$((failures + 1))
fi
if ! cmp -s "$work/edit/lines.txt" "$work/original.txt"; then
    echo "FAILED: $size: the file changed though it was not written"
    failures=$((failures + 1))
fi

((failures == 0))
