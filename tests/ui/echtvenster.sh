#!/usr/bin/env bash
# The built program in a real X server with a window manager: the splash shows
# centred and hides no sooner than 3 s after the start; the main window is then centred
# with its caption and client size; Ctrl+O opens the file dialog; the About
# window is centred over it, stays open on Escape and hides on a click; a
# double-click through it onto "Converteren" starts no run, while a click after
# the double-click time and Enter on the focused button do; the close box ends
# the program.
#
#   MAPPING_VERSIE=X.Y echtvenster.sh PROGRAM [FOLDER]
#
# MAPPING_VERSIE is the project's version, which the title must carry.
# Every wait is for an event, with a generous limit, except the two pauses
# before looking for what must NOT happen (Escape, the double-click): a busy
# machine can only make those miss a fault, never fail a sound program.
# With FOLDER (or MAPPING_SCHERMAFDRUKKEN) it also saves screenshots of the
# three windows there. Exits 77 (skipped) where Xvfb, openbox or xdotool are
# missing.
set -euo pipefail

programma=$(realpath "$1")
fotos=${2:-${MAPPING_SCHERMAFDRUKKEN:-}}
versie=${MAPPING_VERSIE:?MAPPING_VERSIE ontbreekt: de versie die de titel moet dragen}

for nodig in Xvfb openbox xdotool xwininfo xprop ${fotos:+import convert}; do
    if ! command -v "$nodig" >/dev/null; then
        echo "overgeslagen: $nodig is niet geïnstalleerd"
        exit 77
    fi
done

source "$(dirname "${BASH_SOURCE[0]}")/../xscherm.sh"

mislukt=0
goed=0
controleer() { # description, then a test command
    local wat=$1
    shift
    if "$@"; then
        echo "ok: $wat"
        goed=$((goed + 1))
    else
        echo "MISLUKT: $wat"
        mislukt=$((mislukt + 1))
    fi
}
binnen() { # value, expected, tolerance
    local d=$(($1 - $2))
    ((d < 0)) && d=$((-d))
    ((d <= $3))
}
# Client geometry of a window: x y width height.
geometrie() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
# The frame the window manager put around it: left right top bottom.
randen() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | awk '{print $1+0, $2+0, $3+0, $4+0}'
}
# Polls a test command every 50 ms until it holds, for up to $1 seconds.
wachttot() {
    local eind=$(($(nu_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(nu_ms) < eind)) || return 1
        sleep 0.05
    done
}
# A menu of the program is open.
menuopen() {
    local w
    for w in $(xdotool search --onlyvisible --class "$(basename "$programma")" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q 'MENU' && return 0
    done
    return 1
}
foto() { # name, x, y, width, height
    [[ -n "$fotos" ]] || return 0
    mkdir -p "$fotos"
    import -window root -crop "$4x$5+$2+$3" +repage "$fotos/$1.png"
}

startxscherm || { echo "openbox kwam niet op"; exit 1; }

# The program in a folder of its own, so that its tables are made there, with
# a mapping file named on the command line: "Converteren" is enabled.
mkdir "$werk/programma" "$werk/map"
cp "$programma" "$werk/programma/"
printf '1000;Kas;OS.KAS\r\n' >"$werk/map/mapping.csv"
kopie="$werk/map/mapping OMGEZET.csv"
gestart=$(nu_ms)
(cd "$werk/programma" && exec ./"$(basename "$programma")" "$werk/map/mapping.csv") >"$werk/programma.log" 2>&1 &
app=$!
pids+=($app)

# The splash window.
splash=$(wachtopvenster '^Form1$' 60) || { echo "MISLUKT: geen splash"; exit 1; }
# Placed by the window manager soon after it maps.
splashop() {
    read -r sx sy sw sh < <(geometrie "$splash")
    [[ "$sw $sh" == "340 202" ]] && binnen "$sx" 470 1 && binnen "$sy" 411 1
}
wachttot 10 splashop || true
read -r sx sy sw sh < <(geometrie "$splash")
controleer "splash 340 x 202" test "$sw $sh" = "340 202"
controleer "splash gecentreerd ($sx, $sy)" binnen "$sx" 470 1
controleer "splash gecentreerd ($sx, $sy)" binnen "$sy" 411 1
foto laadconv "$sx" "$sy" "$sw" "$sh"
wachttotweg '^Form1$' 60 || true
# The timer's 3000 ms begin after the loading, after the start: a busy
# machine makes it later, never sooner.
duur=$(($(nu_ms) - gestart))
controleer "splash verborgen ${duur} ms na de start" test "$duur" -ge 3000

# The main window, centred with its outer frame.
hoofd=$(wachtopvenster '^Varnolt Merovast versie 1\.0$' 30) || { echo "MISLUKT: geen hoofdvenster"; exit 1; }
hoofdop() {
    read -r hx hy hw hh < <(geometrie "$hoofd")
    read -r rl rr rt rb < <(randen "$hoofd")
    bx=$((hx - rl)); by=$((hy - rt)); bw=$((hw + rl + rr)); bh=$((hh + rt + rb))
    binnen $((2 * bx + bw)) 1280 2 && binnen $((2 * by + bh)) 1024 2 && ((rt > 0))
}
wachttot 10 hoofdop || true
controleer "titel exact" test "$(xdotool getwindowname "$hoofd")" = "Varnolt Merovast versie $versie"
controleer "clientbreedte 569" test "$hw" = 569
controleer "clienthoogte 558 onder de menubalk ($hh)" test "$hh" -gt 558 -a "$hh" -lt 600
controleer "hoofdvenster horizontaal gecentreerd ($bx, $bw)" binnen $((2 * bx + bw)) 1280 2
controleer "hoofdvenster verticaal gecentreerd ($by, $bh)" binnen $((2 * by + bh)) 1024 2
# No minimise or maximise decoration or function asked of the window manager.
read -r _ functies decoraties _ < <(xprop -id "$hoofd" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ',')
controleer "geen minimaliseer- of maximaliseerknop" test $((decoraties & 0x61)) -eq 0 -a $((functies & 0x19)) -eq 0
controleer "pictogram 32 x 32" bash -c "xprop -id $hoofd _NET_WM_ICON | grep -q 'Icon (32 x 32)'"
foto hoofdscherm "$bx" "$by" "$bw" "$bh"

# Ctrl+O: the file dialog; cancelled, the failure box.
xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
xdotool key ctrl+o
dialoog=$(wachtopvenster '^Open CSV bestand\.\.\.$' 30) || dialoog=
controleer "Ctrl+O opent de bestandsdialoog" test -n "$dialoog"
if [[ -n "$dialoog" ]]; then
    xdotool windowactivate --sync "$dialoog" 2>/dev/null || true
    xdotool key Escape
    box=$(wachtopvenster '^Varnolt Merovast$' 30) || box=
    controleer "annuleren toont 'Openen bestand is mislukt!'" test -n "$box"
    [[ -n "$box" ]] && { xdotool windowactivate --sync "$box" 2>/dev/null || true; xdotool key Return; }
    wachttotweg '^Varnolt Merovast$' 30 || true
fi

# The About window: menu "Over", item "Over". Centred over the main window's
# frame; Escape leaves it open, a click hides it. Its title is empty, so it is
# found as the program's visible window of its size.
overvenster() {
    local w
    for w in $(xdotool search --onlyvisible --class "$(basename "$programma")" 2>/dev/null); do
        read -r _ _ ww wh < <(geometrie "$w")
        [[ "$ww $wh" == "363 259" ]] && { echo "$w"; return 0; }
    done
    return 1
}
overopen() { overvenster >/dev/null; }
xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
xdotool key alt+o
wachttot 30 menuopen || true
xdotool key Return
over=
wachttot 30 eval 'over=$(overvenster)' || true
controleer "Over toont het venster" test -n "$over"
if [[ -n "$over" ]]; then
    overop() {
        read -r ox oy ow oh < <(geometrie "$over")
        binnen $((2 * ox + ow)) $((2 * bx + bw)) 1 && binnen $((2 * oy + oh)) $((2 * by + bh)) 1
    }
    wachttot 10 overop || true
    # Doubled, so that 1 is the half pixel an odd difference of sizes leaves.
    controleer "Over horizontaal gecentreerd op het hoofdvenster ($ox)" binnen $((2 * ox + ow)) $((2 * bx + bw)) 1
    controleer "Over verticaal gecentreerd op het hoofdvenster ($oy)" binnen $((2 * oy + oh)) $((2 * by + bh)) 1
    xdotool key Escape
    sleep 0.5
    controleer "Escape laat Over open" overopen
    foto overprog "$ox" "$oy" "$ow" "$oh"
    xdotool mousemove $((ox + 20)) $((oy + 140)) click 1
    wachttot 30 bash -c "! xwininfo -id $over | grep -q IsViewable" || true
    controleer "een klik verbergt Over" bash -c "! xwininfo -id $over | grep -q IsViewable"

    # A double-click where About covers "Converteren": the first press hides
    # the panel, the rest reaches no window. A click after the double-click
    # time runs the conversion, and so does Enter on the focused button.
    xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
    xdotool key alt+o
    wachttot 30 menuopen || true
    xdotool key Return
    wachttot 30 overopen || true
    knopx=$((ox + 40)) knopy=$((hy + hh - 558 + 260))
    xdotool mousemove "$knopx" "$knopy" click --repeat 2 --delay 120 1
    sleep 1
    controleer "dubbelklik door Over start geen omzetting" \
        bash -c "[[ ! -e '$kopie' ]] && ! xdotool search --onlyvisible --name '^Bestand gereed' >/dev/null"
    xdotool click 1
    box=$(wachtopvenster '^Bestand gereed\.\.\.$' 30) || box=
    controleer "een klik daarna zet om" test -n "$box" -a -e "$kopie"
    if [[ -n "$box" ]]; then
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        xdotool key Return
        wachttotweg '^Bestand gereed\.\.\.$' 30 || true
        rm -f "$kopie"
        xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
        xdotool key Return
        box=$(wachtopvenster '^Bestand gereed\.\.\.$' 30) || box=
        controleer "Enter op de knop zet om" test -n "$box" -a -e "$kopie"
        [[ -n "$box" ]] && { xdotool windowactivate --sync "$box" 2>/dev/null || true; xdotool key Return; }
        wachttotweg '^Bestand gereed\.\.\.$' 30 || true
    fi
fi

# The close box at the frame's top right ends the program.
xdotool mousemove $((bx + bw - rr - 8)) $((by + rt / 2)) click 1
wachttot 30 bash -c "! kill -0 $app 2>/dev/null" || true
if kill -0 "$app" 2>/dev/null; then
    controleer "sluitknop beëindigt het programma" false
else
    wait "$app" && rc=0 || rc=$?
    controleer "sluitknop beëindigt het programma (code $rc)" test "$rc" = 0
fi

echo "$goed passed, $mislukt failed"
((mislukt == 0))
