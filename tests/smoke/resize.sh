#!/usr/bin/env bash
# tests/smoke/resize.sh PROGRAM
# The editor in tmux while the terminal changes size under it: start at
# 80 by 25 with two windows, grow to 120 by 40, open a question, shrink
# to 60 by 15, to 10 by 2 (too small: a notice) and back to 80 by 25,
# all while a keyboard macro is being defined; then a listing's pause
# through a change of size.
# After each change the pane is compared with screens/resize-STEP (the
# rows as tmux prints them, trailing blanks dropped, then "cursor ROW
# COL"): rows, mode lines and message line in their places, the text
# where it was.  The question is answered at the end and the file it
# writes must hold the text whole.  With SMOKE_KEEP set to a directory,
# the screens seen are kept there.
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
screens=$here/screens

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: the smoke suite cannot run here"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-resize-XXXXXX")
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
{ printf 'XYXY'; cat "$work/edit/lines.txt"; } >"$work/expected.txt"

failures=0
deadline_seconds=10

seen_screen() {
    tmx capture-pane -p -t resize
    tmx display-message -p -t resize 'cursor #{cursor_y} #{cursor_x}'
}

expect_screen() {
    local step=$1 expected=$screens/resize-$1
    local end=$((SECONDS + deadline_seconds))
    while ((SECONDS < end)); do
        if seen_screen >"$work/seen" 2>/dev/null && cmp -s "$expected" "$work/seen"; then
            echo "ok: resize $step"
            return 0
        fi
        sleep 0.05
    done
    echo "FAILED: resize $step: the pane differs from $expected"
    diff -u "$expected" "$work/seen" || true
    if [[ -n ${SMOKE_KEEP:-} ]]; then cp "$work/seen" "$SMOKE_KEEP/resize-$step"; fi
    failures=$((failures + 1))
    return 1
}

resize_to() {
    tmx resize-window -t resize -x "$1" -y "$2"
}

tmx new-session -d -s resize -x 80 -y 25 \
    "cd '$work/edit' && env -u MIRL_IDLE_FD TERM=xterm '$program' lines.txt; echo \$? >'$work/status.new'; mv '$work/status.new' '$work/status'"
started_at=$SECONDS
until tmx capture-pane -p -t resize 2>/dev/null | grep -q '^line 01'; do
    if ((SECONDS - started_at > deadline_seconds)); then
        echo "FAILED: resize: the editor never showed the file"
        tmx capture-pane -p -t resize || true
        exit 1
    fi
    sleep 0.05
done

tmx send-keys -t resize C-x 2
# A keyboard macro being defined goes on through a change of size.
tmx send-keys -t resize C-x '('
tmx send-keys -t resize -l X
expect_screen 80x25 || true
resize_to 120 40
expect_screen 120x40 || true
tmx send-keys -t resize -l Y
tmx send-keys -t resize C-x ')' C-x e
# A question open on the message line stays open through the changes.
tmx send-keys -t resize C-x C-w
tmx send-keys -t resize -l saved
resize_to 60 15
expect_screen 60x15 || true
resize_to 10 2
expect_screen 10x2 || true
resize_to 80 25
expect_screen back-to-80x25 || true

tmx send-keys -t resize -l .txt
tmx send-keys -t resize Enter
end=$((SECONDS + deadline_seconds))
until [[ -e $work/edit/saved.txt ]] && cmp -s "$work/edit/saved.txt" "$work/expected.txt"; do
    if ((SECONDS >= end)); then
        echo "FAILED: resize: the text written is not the text typed"
        diff <(head -3 "$work/expected.txt") <(head -3 "$work/edit/saved.txt" 2>/dev/null) || true
        failures=$((failures + 1))
        break
    fi
    sleep 0.05
done
# A listing waiting at "--more--" is shown again at the new size, still
# waiting; a space goes on with it.
resize_to 40 8
expect_screen 40x8 || true
tmx send-keys -t resize C-x C-b
expect_screen more-at-40x8 || true
resize_to 60 12
expect_screen more-at-60x12 || true
tmx send-keys -t resize Space
tmx send-keys -t resize C-x C-c
end=$((SECONDS + deadline_seconds))
until [[ -e $work/status ]]; do
    if ((SECONDS >= end)); then
        echo "FAILED: resize: the editor did not end"
        tmx capture-pane -p -t resize
        exit 1
    fi
    sleep 0.05
done
status=$(<"$work/status")
if [[ $status != 0 ]]; then
    echo "FAILED: resize: exit status $status"
    failures=$((failures + 1))
fi
if [[ -e $work/edit/mirlswap ]]; then
    echo "FAILED: resize: mirlswap left behind"
    failures=$((failures + 1))
fi

((failures == 0))
