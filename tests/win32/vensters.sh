#!/usr/bin/env bash
# The Windows windows of the real program under wine, in an X server of their
# own with a window manager: test_vensters drives the program. Prepares what
# its conversion case compares with: an input of example mapping lines, the
# example tables, and the output of omzetten for Linux on them.
#
#   vensters.sh TEST_VENSTERS.exe MAPPINGOMZETTER.exe LINUX_OMZETTEN [EMULATOR...]
#
# Clicks are real X input: test_vensters asks for one by writing "x y times
# ms" (ms between the clicks, 40 when left out) to the file klik in the
# folder MAPPING_KLIKMAP, and waits until it is gone; 0 times only moves the
# pointer there.
# Exits 77 (skipped) where Xvfb, openbox or xdotool are missing.
set -euo pipefail

driver=$(realpath "$1")
programma=$(realpath "$2")
linux=$(realpath "$3")
shift 3
emulator=("$@")
[[ ${#emulator[@]} -gt 0 ]] || emulator=(env WINEDEBUG=-all wine)
bron="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

for nodig in Xvfb openbox xdotool; do
    if ! command -v "$nodig" >/dev/null; then
        echo "overgeslagen: $nodig is niet geïnstalleerd"
        exit 77
    fi
done
source "$bron/tests/xscherm.sh"
source "$bron/tests/win32/eigenprefix.sh"
startxscherm || { echo "openbox kwam niet op"; exit 1; }
eigenprefix

# How wine writes a Unix path: drive Z:, backslashes.
alswindows() { printf 'Z:%s' "${1//\//\\}"; }

# The example's lines 13 000 times (4 MB): blocks enough for the threads
# and a bar of many widths; the test holds the run itself while it clicks.
conversie="$werk/conversie"
mkdir -p "$conversie"
cp "$bron/examples/convtabelbv.csv" "$bron/examples/convtabelez.csv" "$conversie/"
perl -e 'local $/; my $d = <STDIN>; print $d x 13000' <"$bron/examples/mapping.csv" >"$conversie/mapping.csv"
"$linux" --soort bv --tabellen "$conversie" "$conversie/mapping.csv" >/dev/null

klikker() {
    local x y keer tussen
    while :; do
        if [[ -f "$werk/klik" ]] && read -r x y keer tussen <"$werk/klik"; then
            # Not --sync: that waits forever when the pointer is there already.
            if [[ "$keer" -gt 0 ]]; then
                xdotool mousemove "$x" "$y" sleep 0.05 click --repeat "$keer" --delay "${tussen:-40}" 1
            else
                # Only there, arriving from beside it, so that it moves even
                # when it stood there already.
                xdotool mousemove "$((x + 4))" "$((y + 4))" sleep 0.05 mousemove "$x" "$y"
            fi
            rm -f "$werk/klik"
        fi
        sleep 0.01
    done
}
klikker &
pids+=($!)

export MAPPING_KLIKMAP="$(alswindows "$werk")"
export MAPPING_PROGRAMMA="$(alswindows "$programma")"
export MAPPING_CONVERSIE="$(alswindows "$conversie")"
export TMP="$(alswindows "$werk")" TEMP="$(alswindows "$werk")"
bash "$bron/tests/wijnstart.sh" "${wine[@]}" "$driver" ${MAPPING_VENSTERTESTS:+--gtest_filter="$MAPPING_VENSTERTESTS"}
