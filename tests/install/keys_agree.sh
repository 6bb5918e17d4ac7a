#!/usr/bin/env bash
# tests/install/keys_agree.sh README PAGE
# The keys table of the README and the KEYS section of the manual page
# list the same keys in the same order, each with the same words.
set -euo pipefail

readme=$1
page=$2

# The README's rows: "| keys | action |" between "## Keys" and the next
# heading, the table's head and rule left out.
readme_keys() {
    sed -n '/^## Keys/,/^## /p' "$readme" |
        sed -n 's/^| \(.*\) | \(.*\) |$/\1	\2/p' |
        grep -v '^Keys	Action$' | grep -v '^---'
}

# The page's entries: ".TP", ".B keys", then the action's line, inside
# the KEYS section; the roff escapes for a leading period and a
# backslash turned back.
page_keys() {
    sed -n '/^\.SH KEYS/,/^\.SH /p' "$page" |
        awk '/^\.TP$/ { want = 1; next }
             want == 1 && /^\.B / { keys = substr($0, 4); want = 2; next }
             want == 2 { print keys "\t" $0; want = 0 }' |
        sed 's/\\&//g; s/\\e/\\/g; s/\\-/-/g'
}

if ! diff <(readme_keys) <(page_keys) >/dev/null; then
    echo "FAILED: the README's keys (<) and the manual page's (>) differ:"
    diff <(readme_keys) <(page_keys) || true
    exit 1
fi
if [[ $(readme_keys | wc -l) -eq 0 ]]; then
    echo "FAILED: no keys found in $readme"
    exit 1
fi
echo "ok: the README and the manual page list the same $(readme_keys | wc -l) keys"
