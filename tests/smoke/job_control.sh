#!/usr/bin/env bash
# tests/smoke/job_control.sh PROGRAM
# The editor as a job of an interactive shell in tmux.  Stopped from
# outside (kill -TSTP), it gives the shell its own screen and modes
# back, so the shell's report and prompt are written on a clean screen;
# brought back with fg, it draws its screen again.  Started in a
# terminal too small for it, it says so after putting the terminal's
# modes back, so the shell's prompt starts a line of its own.
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
screens=$here/screens

session=job
label=job
# shellcheck source=tests/smoke/tmux_session.sh
source "$here/tmux_session.sh"

# Polls the pane until the command given succeeds on its text.
wait_for() {
    local what=$1
    shift
    local end=$((SECONDS + deadline_seconds))
    until tmx capture-pane -p -t "$session" | "$@" >/dev/null 2>&1; do
        if ((SECONDS >= end)); then
            echo "FAILED: $label: $what"
            tmx capture-pane -p -t "$session"
            failures=$((failures + 1))
            return 1
        fi
        sleep 0.05
    done
    echo "ok: $label: $what"
}

start_shell() {
    tmx new-session -d -s "$session" -x "$1" -y "$2" \
        "cd '$work/edit' && env -u MIRL_IDLE_FD TERM=xterm PS1='$ ' bash --norc --noprofile -i"
    wait_for "the shell is ready" grep -q '^\$'
}

start_shell 80 25
tmx send-keys -t "$session" -l "'$program' lines.txt"
tmx send-keys -t "$session" Enter
wait_for "the editor shows the file" grep -q '^line 01'
shell_pid=$(tmx display-message -p -t "$session" '#{pane_pid}')
editor_pid=$(pgrep -P "$shell_pid")

kill -TSTP "$editor_pid"
wait_for "the shell reports the stop on its own screen" grep -q 'Stopped'
# The editor's screen went with the reset: no text of it is left.
if tmx capture-pane -p -t "$session" | grep -q '^line 01\|MIRL ('; then
    echo "FAILED: $label: the editor's screen is still there after the stop"
    tmx capture-pane -p -t "$session"
    failures=$((failures + 1))
fi
tmx send-keys -t "$session" -l "fg"
tmx send-keys -t "$session" Enter
wait_for "fg draws the editor's screen again" grep -q 'MIRL (SM)   Buffer: lines.txt'
wait_for "the file's text is back" grep -q '^line 01'
tmx send-keys -t "$session" C-x C-c
tmx send-keys -t "$session" -l 'echo "status $?"'
tmx send-keys -t "$session" Enter
wait_for "the editor ends with status 0" grep -q '^status 0'
tmx kill-session -t "$session"

# Too small: the complaint is a line of its own and the prompt starts
# the next one, at its first column.
start_shell 120 2
tmx send-keys -t "$session" -l "clear; '$program' lines.txt"
tmx send-keys -t "$session" Enter
wait_for "the too-small complaint is shown" grep -q 'it needs at least 3 rows'
wait_for "the prompt starts its own line" grep -qx '\$'
cursor=$(tmx display-message -p -t "$session" '#{cursor_x}')
if [[ $cursor != 2 ]]; then
    echo "FAILED: $label: the prompt ends at column $cursor, not 2"
    tmx capture-pane -p -t "$session"
    failures=$((failures + 1))
fi
if [[ -e $work/edit/mirlswap ]]; then
    echo "FAILED: $label: mirlswap left behind"
    failures=$((failures + 1))
fi

((failures == 0))
