#!/usr/bin/env bash
# Screenshots of the three Windows windows under wine, in an X server of
# their own with openbox: the splash while it shows, the main window with a
# file chosen (its frame included), and the About window over it. Anyone can
# rerun it after scripts/windows:
#
#   tests/win32/schermafdrukken.sh build-windows/bin/mappingomzetter.exe docs
#
# (the wine prefix is WINEPREFIX with "-vensters" added, made when missing).
#
# Writes windows-laadconv.png, windows-hoofdscherm.png and windows-overprog.png
# in the folder given.
set -euo pipefail

programma=$(realpath "$1")
fotos=$(realpath "$2")
shift 2
emulator=("$@")
[[ ${#emulator[@]} -gt 0 ]] || emulator=(env WINEDEBUG=-all wine)
bron="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
for nodig in Xvfb openbox xdotool xwininfo xprop import; do
    command -v "$nodig" >/dev/null || { echo "$nodig is niet geïnstalleerd"; exit 77; }
done
source "$bron/tests/xscherm.sh"
source "$bron/tests/win32/eigenprefix.sh"
startxscherm || { echo "openbox kwam niet op"; exit 1; }
eigenprefix

# Client geometry of an X window: x y width height.
geometrie() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
foto() { # name, x, y, width, height
    mkdir -p "$fotos"
    import -window root -crop "$4x$5+$2+$3" +repage "$fotos/windows-$1.png"
    echo "$fotos/windows-$1.png: $4x$5 op $2,$3"
}

map="$werk/Mappingomzetter"
mkdir -p "$map"
cp "$programma" "$bron/examples/convtabelbv.csv" "$bron/examples/convtabelez.csv" "$map/"
cp "$bron/examples/mapping.csv" "$map/mapping oude stijl.csv"
(cd "$map" && "${wine[@]}" ./mappingomzetter.exe "mapping oude stijl.csv" >"$werk/programma.log" 2>&1) &
pids+=($!)

splash=$(wachtopvenster '^Form1$' 60)
sleep 0.3
read -r x y w h < <(geometrie "$splash")
foto laadconv "$x" "$y" "$w" "$h"

hoofd=$(wachtopvenster '^Varnolt Merovast versie' 30)
wachttotweg '^Form1$' 15
sleep 1
read -r x y w h < <(geometrie "$hoofd")
# With the window manager's frame: left right top bottom.
read -r rl rr rt rb < <(xprop -id "$hoofd" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | awk '{print $1+0, $2+0, $3+0, $4+0}')
foto hoofdscherm $((x - rl)) $((y - rt)) $((w + rl + rr)) $((h + rt + rb))

# "&Over" in the menu "&Over", by its access keys.
xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
xdotool key --window "$hoofd" alt+o
sleep 0.3
xdotool key Return
over=""
for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --classname mappingomzetter.exe 2>/dev/null); do
        read -r _ _ ww wh < <(geometrie "$w")
        [[ "$ww" == 363 && "$wh" == 259 ]] && over=$w
    done
    [[ -n "$over" ]] && break
    sleep 0.05
done
[[ -n "$over" ]] || { echo "het venster Over verscheen niet"; exit 1; }
sleep 0.3
read -r x y w h < <(geometrie "$over")
foto overprog "$x" "$y" "$w" "$h"
