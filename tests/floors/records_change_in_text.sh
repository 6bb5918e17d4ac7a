#!/usr/bin/env bash
# tests/floors/records_change_in_text.sh SOURCE_DIR
# Line records are linked, unlinked and given texts only in text/ (the
# door for text changes and the record allocator): anything else that
# did so would skip the bookkeeping the door does and the journal that
# listens to it.  Windows form a ring of their own, linked in
# display/window.cpp.
set -euo pipefail
root=$1
cd "$root"
failed=0
while IFS= read -r file; do
    case $file in
        text/* | tests/* | bench/* | build*) continue ;;
    esac
    if grep -nE 'text_address[[:space:]]*(\||&|\^)?=[^=]' "$file"; then
        echo "FAILED: $file gives a line record a text outside text/"
        failed=1
    fi
    if grep -nE '\b(NewLineAfter|AllocateLine)\(' "$file"; then
        echo "FAILED: $file takes line records outside text/"
        failed=1
    fi
    if [[ $file != display/window.cpp ]] && grep -nE -- '->(next|previous)[[:space:]]*=[^=]' "$file"; then
        echo "FAILED: $file links records outside text/"
        failed=1
    fi
done < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
exit $failed
