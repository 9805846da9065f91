#!/usr/bin/env bash
# scripts/run in a folder laid out like a fresh clone: it places the example
# tables beside the program when there are none, says so in one line, never
# replaces a table, and starts the program; with those tables a conversion of
# the example changes it. Building and installing are stood in for by stubs
# of cmake and dpkg-query on PATH, and the program by a script that reports.
#
#   test_run.sh BRONMAP OMZETTEN
set -euo pipefail

bron=$(realpath "$1")
omzetten=$(realpath "$2")
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT

fouten=0
fout() { echo "MISLUKT: $*"; fouten=$((fouten + 1)); }

# Stubs: every package installed, every build up to date.
mkdir "$werk/stubs"
printf '#!/bin/sh\nexit 0\n' >"$werk/stubs/cmake"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$werk/stubs/dpkg-query"
chmod +x "$werk/stubs/"*

# A clone as scripts/run sees it, with a build folder holding the program.
nieuwekloon() {
    local kloon=$werk/$1
    mkdir -p "$kloon/build/bin"
    cp -r "$bron/scripts" "$bron/examples" "$kloon/"
    : >"$kloon/build/CMakeCache.txt"
    cat >"$kloon/build/bin/mappingomzetter" <<'PROG'
#!/bin/sh
echo "gestart: $*"
PROG
    chmod +x "$kloon/build/bin/mappingomzetter"
    echo "$kloon"
}
# A display the stub program needs none of: scripts/run only asks whether one is named.
start() { PATH="$werk/stubs:$PATH" BOUWMAP= DISPLAY=:0 "$1/scripts/run" "${@:2}"; }

# A fresh clone: both tables placed, one line saying so, then the program.
kloon=$(nieuwekloon vers)
uit=$(start "$kloon" -- "een bestand.csv")
bin=$kloon/build/bin
regels=$(printf '%s\n' "$uit" | wc -l)
[[ $regels -eq 2 ]] || fout "twee regels verwacht (melding, start), kreeg: $uit"
[[ "$(printf '%s\n' "$uit" | head -n1)" == *"$bin/convtabelbv.csv"*convtabelez.csv* ]] ||
    fout "de eerste regel noemt de geplaatste tabellen niet: $uit"
[[ "$(printf '%s\n' "$uit" | tail -n1)" == "gestart: -- een bestand.csv" ]] ||
    fout "het programma is niet met de argumenten gestart: $uit"
for t in convtabelbv.csv convtabelez.csv; do
    cmp -s "$bin/$t" "$bron/examples/$t" || fout "$t is niet de voorbeeldtabel"
done

# With those tables the example is converted into a copy that differs from it.
cp "$bron/examples/mapping.csv" "$werk/mapping.csv"
for soort in bv ez; do
    rm -f "$werk/mapping OMGEZET.csv"
    "$omzetten" --soort "$soort" --tabellen "$bin" "$werk/mapping.csv" >/dev/null
    cmp -s "$werk/mapping OMGEZET.csv" "$werk/mapping.csv" && fout "omzetting $soort gelijk aan de invoer"
    [[ "$(grep -c 'NW\.' "$werk/mapping OMGEZET.csv")" -ge 7 ]] || fout "omzetting $soort zet te weinig regels om"
done
cmp -s "$werk/mapping.csv" "$bron/examples/mapping.csv" || fout "de invoer is veranderd"

# Started again, after the tables were edited: nothing said, nothing replaced.
printf 'eigen;tabel\r\n' >"$bin/convtabelbv.csv"
uit=$(start "$kloon")
[[ "$uit" == "gestart: " ]] || fout "tweede start zegt meer dan de start: $uit"
[[ "$(cat "$bin/convtabelbv.csv")" == $'eigen;tabel\r' ]] || fout "een bestaande tabel is vervangen"

# One table of the user's own, even empty: neither is placed.
kloon=$(nieuwekloon eentabel)
: >"$kloon/build/bin/convtabelez.csv"
uit=$(start "$kloon")
[[ "$uit" == "gestart: " ]] || fout "met een eigen tabel toch iets gezegd: $uit"
[[ ! -e "$kloon/build/bin/convtabelbv.csv" ]] || fout "naast een eigen tabel een voorbeeld geplaatst"
[[ ! -s "$kloon/build/bin/convtabelez.csv" ]] || fout "een lege eigen tabel is vervangen"

# Without a display: one line saying so and what to use instead, status 1,
# before anything is built or installed (cmake would say so here).
kloon=$(nieuwekloon zonderscherm)
printf '#!/bin/sh\necho "cmake gestart"\n' >"$werk/stubs/cmake"
status=0
uit=$(PATH="$werk/stubs:$PATH" BOUWMAP= env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$kloon/scripts/run" 2>&1) || status=$?
[[ $status -eq 1 ]] || fout "zonder scherm status $status in plaats van 1"
[[ "$uit" == *"geen grafisch scherm"*omzetten* && $(printf '%s\n' "$uit" | wc -l) -eq 1 ]] ||
    fout "zonder scherm niet die ene regel: $uit"

((fouten == 0)) && echo "geslaagd"
((fouten == 0))
