# Sourced by the shell tests that drive the programs under a real X server: a
# scratch folder `werk` and the processes in `pids`, both cleared at exit,
# waiting for windows by their name, and a display of its own with openbox
# ready before a program starts.

werk=$(mktemp -d)
pids=()
opruimen() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$werk"
}
trap opruimen EXIT

nu_ms() { date +%s%3N; }

# Waits up to $2 seconds for a visible window whose name matches $1; prints its id.
wachtopvenster() {
    local eind=$(($(nu_ms) + $2 * 1000)) id
    while (($(nu_ms) < eind)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
wachttotweg() {
    local eind=$(($(nu_ms) + $2 * 1000))
    while (($(nu_ms) < eind)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}

# Xvfb and openbox, DISPLAY exported and the toolkit's scaling left at its
# defaults; fails when openbox did not come up. openbox says when it is ready:
# a program started before that may never be activated.
startxscherm() {
    exec 3>"$werk/scherm"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$werk/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 600); do [[ -s "$werk/scherm" ]] && break; sleep 0.05; done
    export DISPLAY=":$(head -1 "$werk/scherm")"
    unset QT_QPA_PLATFORM QT_FONT_DPI QT_SCALE_FACTOR
    openbox --startup "touch $werk/wmklaar" >"$werk/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1200); do [[ -e "$werk/wmklaar" ]] && break; sleep 0.05; done
    [[ -e "$werk/wmklaar" ]]
}
