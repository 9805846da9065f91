# Sourced by the scripts that show windows under wine, after startxscherm:
# a wine prefix of their own beside the build's (WINEPREFIX with "-vensters"
# added, from the emulator's words in `emulator` or the environment), with a
# wineserver of their own. The first window program of a wineserver starts
# wine's desktop on the display it has; one shared with the tests that need
# no display would put every window on none. Sets `wine` to the command that
# runs a program there; the wineserver is ended at exit.

eigenprefix() {
    local w basis="${WINEPREFIX:-$HOME/.wine}" programma=wine
    for w in "${emulator[@]}"; do
        case "$w" in
        WINEPREFIX=*) basis="${w#WINEPREFIX=}" ;;
        */wine | wine) programma="$w" ;;
        esac
    done
    export WINEPREFIX="$basis-vensters" WINEDEBUG=-all
    wine=(env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all "$programma")
    # A wineserver left from before would keep its desktop on an old display.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        timeout 300 env DISPLAY= wineboot -i >"$werk/wineboot.log" 2>&1 || true
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    trap 'wineserver -k 2>/dev/null || true; opruimen' EXIT
}
