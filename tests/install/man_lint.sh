#!/usr/bin/env bash
# tests/install/man_lint.sh PAGE
# The manual page renders without a warning: groff with every warning
# on, or mandoc's lint where groff is missing.  Skipped (77) with
# neither.
set -euo pipefail

page=$1
if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -ww -z -man "$page" 2>&1)
elif command -v mandoc >/dev/null 2>&1; then
    warnings=$(mandoc -T lint "$page" 2>&1 || true)
else
    echo "neither groff nor mandoc is installed: the manual page cannot be checked here"
    exit 77
fi
if [[ -n $warnings ]]; then
    echo "FAILED: the manual page has warnings:"
    echo "$warnings"
    exit 1
fi
echo "ok: $page renders without warnings"
