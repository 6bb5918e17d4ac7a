#!/usr/bin/env bash
# tests/smoke/cells.sh PROGRAM
# The screen of UTF-8 text in a real terminal (tmux), from a table: each
# directory of cells/ is one case, run in a UTF-8 locale at every size
# its `sizes` file names.  The case's `text` is the file edited, under
# the name its `name` file gives (else "text"); its `keys` are sent line
# by line:
#   screen STEP   the pane must show CASE/SIZE-STEP (the rows as tmux
#                 prints them, trailing blanks dropped, then "cursor ROW
#                 COL"), polled until it does or a deadline passes
#   type TEXT     TEXT typed as it stands (characters beyond ASCII too)
#   anything else tmux key names, as for send-keys
# and blank lines and lines starting with '#' are skipped.  The keys end
# by leaving the editor; when the case has an `out` file, the edited
# file must then hold exactly its bytes.  With SMOKE_KEEP set to a
# directory, a screen that differs is kept there as CASE-SIZE-STEP.
set -euo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
table=$here/cells

# tmux itself must read and print UTF-8, whatever the caller's locale.
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8

session=cells
label=cells
# shellcheck source=tests/smoke/tmux_session.sh
source "$here/tmux_session.sh"

# The editor on the case's text in a session of that size; waits until
# the mode line shows.
start_on_text() {
    local columns=$1 rows=$2
    rm -f "$work/status"
    rm -rf "$work/edit"
    mkdir "$work/edit"
    cp "$case/text" "$work/edit/$file"
    start_editor_on "$columns" "$rows" "$file" 'MIRL (' -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 TERM=xterm
}

for case in "$table"/*/; do
    case=${case%/}
    name=$(basename "$case")
    file=text
    if [[ -e $case/name ]]; then file=$(<"$case/name"); fi
    for size in $(<"$case/sizes"); do
        session=cells-$name-$size
        # expect_screen reads screens/label-STEP.
        screens=$case
        label=$size
        start_on_text "${size%x*}" "${size#*x}"
        while IFS= read -r line || [[ -n $line ]]; do
            case $line in
            '' | '#'*) ;;
            'screen '*)
                step=${line#screen }
                if ! expect_screen "$step" >"$work/report"; then
                    sed "s|^FAILED: $size|FAILED: $name $size|" "$work/report"
                    if [[ -n ${SMOKE_KEEP:-} ]]; then mv "$SMOKE_KEEP/$size-$step" "$SMOKE_KEEP/$name-$size-$step"; fi
                else
                    echo "ok: $name $size $step"
                fi
                ;;
            'type '*) tmx send-keys -t "$session" -l "${line#type }" ;;
            *)
                read -r -a words <<<"$line"
                tmx send-keys -t "$session" "${words[@]}"
                ;;
            esac
        done <"$case/keys"
        label="$name $size"
        expect_clean_end
        if [[ -e $case/out ]] && ! cmp -s "$case/out" "$work/edit/$file"; then
            echo "FAILED: $name $size: the file does not hold the bytes of $case/out"
            od -c "$work/edit/$file" | head -20
            failures=$((failures + 1))
        fi
        tmx kill-session -t "$session" >/dev/null 2>&1 || true
    done
done

((failures == 0))
