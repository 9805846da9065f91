#!/usr/bin/env bash
# Runs a Windows program under wine for a test: the words given are the
# command (env ... wine PROGRAM ARGS). In a new prefix, with many programs
# starting at once, wine now and then fails to start one at all: it ends at
# once with a failing status, nothing on standard output, and on standard
# error nothing or only wine's own loader lines ("wine: ...", "wine client
# error"). Only such a start is tried again (at most three starts in all),
# and a line on standard error says so. Whatever the program did once it
# ran, a failing test among it, counts the first time.
set -uo pipefail

werk="$(mktemp -d)"
trap 'rm -rf "$werk"' EXIT

nietgestart() {
    [[ ! -s "$werk/uit" ]] || return 1
    # Every line, if any, is wine's own.
    ! grep -qvE '^(wine: |wine client error|$)' "$werk/fout"
}

for poging in 1 2 3; do
    "$@" >"$werk/uit" 2>"$werk/fout"
    status=$?
    cat "$werk/uit"
    cat "$werk/fout" >&2
    if [[ $status -eq 0 ]] || ! nietgestart || [[ $poging -eq 3 ]]; then
        exit "$status"
    fi
    echo "wijnstart: wine startte het programma niet (status $status, geen uitvoer); poging $((poging + 1)) van 3: $*" >&2
done
