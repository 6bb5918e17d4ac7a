#!/usr/bin/env bash
# tests/floors/includes_run_down.sh SOURCE_DIR ALLOWANCES
# The folders stand on floors, and a file includes only headers of its
# own floor and the floors below.  ALLOWANCES names the few files and
# includes that may do otherwise, each with its reason; an allowance
# that no longer matches an include fails too, so the list only shrinks.
set -euo pipefail

root=$1
allowances=$2

floors=(platform text display core extended edit search files)
declare -A rank
for i in "${!floors[@]}"; do
    rank[${floors[$i]}]=$i
done

# Allowances: "command FILE" may include up to core (the command
# machinery); "root FILE" may include any floor; "pending FILE HEADER"
# and "known FILE HEADER" allow one include each.
declare -A ceiling pair used
while read -r kind file header _; do
    case $kind in
        '' | '#'*) continue ;;
        command) ceiling[$file]=${rank[core]} ;;
        root) ceiling[$file]=$((${#floors[@]} - 1)) ;;
        pending | known) pair["$file $header"]=1 ;;
        *) echo "FAILED: $allowances: unknown allowance '$kind'"; exit 1 ;;
    esac
done < <(sed 's/#.*//' "$allowances")

failed=0
for floor in "${floors[@]}"; do
    [[ -d $root/$floor ]] || continue
    for path in "$root/$floor"/*.h "$root/$floor"/*.cpp; do
        [[ -e $path ]] || continue
        file=${path#"$root"/}
        limit=${ceiling[$file]:-${rank[$floor]}}
        [[ -n ${ceiling[$file]:-} ]] && used["ceiling $file"]=1
        while IFS= read -r header; do
            above=${header%%/*}
            [[ -n ${rank[$above]:-} ]] || continue
            (( ${rank[$above]} > limit )) || continue
            if [[ -n ${pair["$file $header"]:-} ]]; then
                used["$file $header"]=1
                continue
            fi
            echo "FAILED: $file (floor $floor) includes $header, a floor above it"
            failed=1
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$path")
    done
done

for entry in "${!pair[@]}"; do
    if [[ -z ${used[$entry]:-} ]]; then
        echo "FAILED: the allowance for '$entry' matches no upward include: remove it"
        failed=1
    fi
done
for file in "${!ceiling[@]}"; do
    if [[ -z ${used["ceiling $file"]:-} ]]; then
        echo "FAILED: the allowance for $file names no file of the tree: remove it"
        failed=1
    fi
done

exit $failed
