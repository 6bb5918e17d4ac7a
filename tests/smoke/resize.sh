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

session=resize
label=resize
# shellcheck source=tests/smoke/tmux_session.sh
source "$here/tmux_session.sh"
{ printf 'XYXY'; cat "$work/edit/lines.txt"; } >"$work/expected.txt"

resize_to() {
    tmx resize-window -t resize -x "$1" -y "$2"
}

start_editor 80 25 TERM=xterm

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
expect_clean_end

((failures == 0))
