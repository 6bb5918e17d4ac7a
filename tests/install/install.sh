#!/usr/bin/env bash
# tests/install/install.sh BUILD_DIRECTORY
# Installs the build into a temporary prefix, as a user would with
# --prefix, and checks what lands there: the program, which runs, and
# its manual page.
set -euo pipefail

build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/mirl-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
    cat "$prefix.log"
    rm -f "$prefix.log"
    echo "FAILED: cmake --install"
    exit 1
}
rm -f "$prefix.log"

failures=0
if [[ ! -x $prefix/bin/mirl ]]; then
    echo "FAILED: bin/mirl is not installed"
    failures=$((failures + 1))
elif ! "$prefix/bin/mirl" --version | grep -q '^mirl '; then
    echo "FAILED: the installed bin/mirl does not answer --version"
    failures=$((failures + 1))
fi
if [[ ! -f $prefix/share/man/man1/mirl.1 ]]; then
    echo "FAILED: share/man/man1/mirl.1 is not installed"
    failures=$((failures + 1))
fi
((failures == 0)) && echo "ok: installed bin/mirl and share/man/man1/mirl.1"
((failures == 0))
