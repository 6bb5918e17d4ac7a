# tests/smoke/tmux_session.sh, sourced by the smoke scripts
# The editor in a tmux server of our own, on a socket in our own
# directory, with no status line, so the pane is the whole terminal from
# the first byte.  Before sourcing, set: program (the editor), screens
# (the directory of expected screens), session (the tmux session's
# name) and label (the name of the run in messages, and the start of the
# names of its expected screens).  Gives work (a private directory,
# removed at the end, with edit/lines.txt of 60 lines) and failures.

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: the smoke suite cannot run here"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-$session-XXXXXX")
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

failures=0
deadline_seconds=10

# The rows as tmux prints them, trailing blanks dropped, then the cursor.
seen_screen() {
    tmx capture-pane -p -t "$session"
    tmx display-message -p -t "$session" 'cursor #{cursor_y} #{cursor_x}'
}

# tmux draws asynchronously: polls until the pane shows the expected
# screen, screens/LABEL-STEP; shows the difference when the deadline
# passes.  With SMOKE_KEEP set to a directory, a screen that differs is
# kept there.
expect_screen() {
    local step=$1 expected=$screens/$label-$1
    local end=$((SECONDS + deadline_seconds))
    while ((SECONDS < end)); do
        if seen_screen >"$work/seen" 2>/dev/null && cmp -s "$expected" "$work/seen"; then
            echo "ok: $label $step"
            return 0
        fi
        sleep 0.05
    done
    echo "FAILED: $label $step: the pane differs from $expected"
    diff -u "$expected" "$work/seen" || true
    if [[ -n ${SMOKE_KEEP:-} ]]; then cp "$work/seen" "$SMOKE_KEEP/$label-$step"; fi
    failures=$((failures + 1))
    return 1
}

# start_editor COLUMNS ROWS [NAME=VALUE...]: the editor on lines.txt in
# a session made at that size before it starts (its own size must come
# from the terminal), with those variables set; waits for the file's
# first line to show.  The pane's shell records the exit status.
start_editor() {
    local columns=$1 rows=$2
    shift 2
    start_editor_on "$columns" "$rows" lines.txt '^line 01' "$@"
}

# start_editor_on COLUMNS ROWS FILE PATTERN [NAME=VALUE...]: the same on
# FILE of $work/edit, waiting until the screen holds a line PATTERN
# matches.
start_editor_on() {
    local columns=$1 rows=$2 file=$3 pattern=$4
    shift 4
    tmx new-session -d -s "$session" -x "$columns" -y "$rows" \
        "cd '$work/edit' && env -u MIRL_IDLE_FD $* '$program' '$file'; echo \$? >'$work/status.new'; mv '$work/status.new' '$work/status'"
    local started_at=$SECONDS
    until tmx capture-pane -p -t "$session" 2>/dev/null | grep -q "$pattern"; do
        if ((SECONDS - started_at > deadline_seconds)); then
            echo "FAILED: $label: the editor never showed the file"
            tmx capture-pane -p -t "$session" || true
            exit 1
        fi
        sleep 0.05
    done
}

# Once the editor was told to leave: it ends with status 0 and leaves no
# swap file behind.
expect_clean_end() {
    local end=$((SECONDS + deadline_seconds))
    until [[ -e $work/status ]]; do
        if ((SECONDS >= end)); then
            echo "FAILED: $label: the editor did not end"
            tmx capture-pane -p -t "$session"
            exit 1
        fi
        sleep 0.05
    done
    local status
    status=$(<"$work/status")
    if [[ $status != 0 ]]; then
        echo "FAILED: $label: exit status $status"
        failures=$((failures + 1))
    fi
    if [[ -e $work/edit/mirlswap ]]; then
        echo "FAILED: $label: mirlswap left behind"
        failures=$((failures + 1))
    fi
}
