#!/usr/bin/env bash
# The program started where it cannot show a window: no display named, a
# display that is not there, a platform that cannot start. Each time one
# Dutch line on standard error that points to omzetten, status 1, no abort.
#
#   zonderscherm.sh MAPPINGOMZETTER
set -uo pipefail
programma=$1
fouten=0
fout() { echo "MISLUKT: $*"; fouten=$((fouten + 1)); }
verwacht="mappingomzetter: er is geen grafisch scherm om het venster op te tonen; gebruik zonder scherm omzetten (zie omzetten --help)."

geval() { # name, then the environment for env
    local naam=$1 status=0 uit
    shift
    uit=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$programma" 2>&1 </dev/null) || status=$?
    [[ $status -eq 1 ]] || fout "$naam: status $status in plaats van 1"
    [[ "$uit" == "$verwacht" ]] || fout "$naam: niet die ene regel: $uit"
}
geval "geen display"
geval "leeg display" DISPLAY=
# An X display number that no server holds here: /tmp/.X11-unix has no such socket.
geval "display zonder server" DISPLAY=:"$(( 500 + RANDOM % 400 ))"
geval "onbekend platform" QT_QPA_PLATFORM=bestaatniet

# --help and --version need no screen.
env -u DISPLAY -u WAYLAND_DISPLAY "$programma" --version >/dev/null || fout "--version zonder scherm"
env -u DISPLAY -u WAYLAND_DISPLAY "$programma" --help | grep -q '^  1  ' || fout "--help noemt status 1 niet"

((fouten == 0)) && echo "geslaagd"
((fouten == 0))
