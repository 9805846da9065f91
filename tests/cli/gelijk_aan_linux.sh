#!/usr/bin/env bash
# The Linux build's omzetten and omzetten.exe (under wine) on the same table
# of cases, each in a fresh folder: the same exit status, the same files
# afterwards (names and bytes: nothing else written, no temporary file left)
# and the same printed text, with the case's folder written as @ and "\" as
# "/" on the Windows side.
# Usage: gelijk_aan_linux.sh LINUX_OMZETTEN WINDOWS_OMZETTEN [EMULATOR...]
set -euo pipefail

linux="$1"
windows="$2"
shift 2
emulator=("$@")
[[ ${#emulator[@]} -gt 0 ]] || emulator=(env WINEDEBUG=-all wine)
bron="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
werk="$(mktemp -d "${TMPDIR:-/tmp}/gelijk-XXXXXX")"
trap 'rm -rf "$werk"' EXIT

# A case from the run's fuzz seeds: a flag byte (bit 0 EZ; bit 1 the input
# begins with 32760 'x'; bit 2 the next byte d puts 1 + 17 d bytes of the
# input past the first MiB, after filler lines), the table, "\n--8<--\n", the
# input. Writes the tables beside the program, mapping.csv and an older
# output; prints the --soort to use.
zaadgeval() {
    perl -e '
        use strict; my ($zaad, $map) = @ARGV;
        open(my $f, "<:raw", $zaad) or die; local $/; my $d = <$f>; close $f;
        my $vlag = ord(substr($d, 0, 1)); my $blok = ($vlag & 4) && length($d) > 1;
        my $afstand = $blok ? 1 + 17 * ord(substr($d, 1, 1)) : 0;
        my $rest = substr($d, $blok ? 2 : 1);
        my $p = index($rest, "\n--8<--\n");
        my ($tabel, $invoer) = $p < 0 ? ($rest, "") : (substr($rest, 0, $p), substr($rest, $p + 8));
        my $kop = "";
        if ($blok) {
            my $vulling = (1 << 20) - $afstand;
            for (; $vulling > 32002; $vulling -= 32002) { $kop .= ("f" x 32000) . "\r\n"; }
            $kop .= ("g" x ($vulling - 1)) . "\n" if $vulling > 0;
        }
        $kop .= "x" x 32760 if $vlag & 2;
        my %b = ("prog/convtabelbv.csv" => ($vlag & 1) ? "" : $tabel,
                 "prog/convtabelez.csv" => ($vlag & 1) ? $tabel : "",
                 "mapping.csv" => $kop . $invoer,
                 "mapping OMGEZET.csv" => "ouder resultaat dat weg moet of moet blijven\r\n");
        for my $n (keys %b) { open(my $u, ">:raw", "$map/$n") or die; print $u $b{$n}; close $u; }
        print(($vlag & 1) ? "ez" : "bv");
    ' "$1" "$2"
}

voorbeeldtabellen() { cp "$bron/examples/convtabelbv.csv" "$bron/examples/convtabelez.csv" "$1/prog/"; }

# The large input of the interrupted run, made once: 350 MB of mapping lines,
# long enough that Ctrl+C lands while it runs.
groot="$werk/groot.csv"
perl -e 'print "1000;Kas en bank;OS.KAS;" . ("1100 OS.BANK " x 8) . "\r\n" for 1 .. 3_000_000' >"$groot"

# Each case: its name, then the words of its setup and arguments; "@" in an
# argument is the case's folder. Cases are set up by opzet() below.
gevallen=()
for zaad in "$bron"/fuzz/corpus/omzetting/*; do gevallen+=("zaad:$(basename "$zaad")"); done
gevallen+=(voorbeeld-bv voorbeeld-ez namen fout-tussendoor invoer-is-map uitvoer-is-map
    tabellen-ontbreken tabellen-map-buiten-ascii gebruik-zonder-bestand gebruik-soort
    gebruik-optie gebruik-tabellen hulp versie onderbroken verslag controleer)

# Sets up case $1 in folder $2 (with prog/ holding the program) and prints
# the arguments, one a line.
opzet() {
    local geval="$1" map="$2"
    case "$geval" in
    zaad:*)
        printf -- '--soort\n%s\nmapping.csv\n' "$(zaadgeval "$bron/fuzz/corpus/omzetting/${geval#zaad:}" "$map")" ;;
    voorbeeld-bv | voorbeeld-ez)
        voorbeeldtabellen "$map"
        cp "$bron/examples/mapping.csv" "$map/"
        printf -- '--soort\n%s\n%s\n' "${geval#voorbeeld-}" "@/mapping.csv" ;;
    namen)
        voorbeeldtabellen "$map"
        mkdir "$map/map één"
        local n
        for n in "rekening€.ab" "lijst-ëï.csv" "€€€€€" "ab" "map één/één.txt"; do
            cp "$bron/examples/mapping.csv" "$map/$n"
            printf '%s\n' "$n"
        done ;;
    fout-tussendoor)
        voorbeeldtabellen "$map"
        cp "$bron/examples/mapping.csv" "$map/a.csv"
        cp "$bron/examples/mapping.csv" "$map/c.csv"
        printf 'a.csv\nweg-ë.csv\nc.csv\n' ;;
    invoer-is-map)
        voorbeeldtabellen "$map"
        mkdir "$map/m.csv"
        printf 'm.csv\n' ;;
    uitvoer-is-map)
        voorbeeldtabellen "$map"
        cp "$bron/examples/mapping.csv" "$map/m.csv"
        mkdir "$map/m OMGEZET.csv"
        printf 'm.csv\n' ;;
    tabellen-ontbreken)
        # Created beside the program, wherever it is started from.
        mkdir "$map/elders"
        cp "$bron/examples/mapping.csv" "$map/elders/m.csv"
        printf 'elders/m.csv\n' ;;
    tabellen-map-buiten-ascii)
        mkdir "$map/tabellen €"
        cp "$bron/examples/convtabelbv.csv" "$map/tabellen €/"
        cp "$bron/examples/mapping.csv" "$map/m.csv"
        printf -- '--tabellen=tabellen €\nm.csv\n' ;;
    gebruik-zonder-bestand) ;;
    gebruik-soort) printf -- '--soort\nxy\nm.csv\n' ;;
    gebruik-optie) printf -- '--onbekend\nm.csv\n' ;;
    gebruik-tabellen) printf -- '--tabellen\n' ;;
    onderbroken)
        # Ctrl+C (wine turns SIGINT into it) while the large first file is
        # written: its older output stays, no temporary file remains, and
        # the second file is not started.
        voorbeeldtabellen "$map"
        ln "$groot" "$map/groot.csv"
        printf 'ouder resultaat\r\n' >"$map/groot OMGEZET.csv"
        cp "$bron/examples/mapping.csv" "$map/c.csv"
        printf 'groot.csv\nc.csv\n' ;;
    verslag)
        # The report's rows in Windows-1252 (a name outside ASCII among them),
        # the totals and the table lines no line used.
        voorbeeldtabellen "$map"
        cp "$bron/examples/mapping.csv" "$map/a.csv"
        cp "$bron/examples/mapping.csv" "$map/lijst-ëï.csv"
        printf -- '--verslag\nverslag.csv\na.csv\nlijst-ëï.csv\n' ;;
    controleer)
        # A finding of each kind in one table; the other is missing, and
        # stays so.
        printf 'OS.KAS;NW.1000.00\r\nOS.KASSA;NW.1010.00\r\nOS.BANK;NW.1100.00\nOS.KAS;dubbel\r\na;b;c\r\nzonder\r\n caf\351 ;x\r\n;leeg\r\nstaart' \
            >"$map/prog/convtabelbv.csv"
        printf -- '--controleer\n' ;;
    hulp) printf -- '--help\n' ;;
    versie) printf -- '--version\n' ;;
    *) echo "onbekend geval $geval" >&2; return 1 ;;
    esac
}

# Runs case $1 with program $2 (and emulator) in folder $3; writes what came
# out as one text: status, files, standard output and error.
draai() {
    local geval="$1" programma="$2" map="$3"
    shift 3
    mkdir -p "$map/prog"
    ln "$programma" "$map/prog/" 2>/dev/null || cp "$programma" "$map/prog/"
    local naam
    naam="$(basename "$programma")"
    local args=() a
    while IFS= read -r a; do args+=("${a//@/$map}"); done < <(opzet "$geval" "$map")
    local status=0
    if [[ "$geval" == onderbroken ]]; then
        cd "$map"
        # Started in the background, where the shell would ignore SIGINT
        # for it: back to the default first.
        perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' -- "$@" "prog/$naam" "${args[@]}" \
            >"$werk/uit" 2>"$werk/fout" &
        local pid=$! tijdelijk=()
        cd - >/dev/null
        # Ctrl+C once its temporary file is there, looked for every
        # millisecond (a read that times out: no process started for it).
        rm -f "$werk/wachtpijp"
        mkfifo "$werk/wachtpijp"
        exec {wachten}<>"$werk/wachtpijp"
        while kill -0 "$pid" 2>/dev/null; do
            tijdelijk=("$map"/~*.tmp)
            [[ -e "${tijdelijk[0]}" ]] && break
            read -r -t 0.001 -u "$wachten" || true
        done
        exec {wachten}<&-
        kill -INT "$pid" 2>/dev/null || true
        wait "$pid" || status=$?
    else
        (cd "$map" && "$@" "prog/$naam" "${args[@]}" >"$werk/uit" 2>"$werk/fout") || status=$?
    fi
    rm "$map/prog/$naam"
    # Ended by Ctrl+C: on Linux by the signal itself (128 + SIGINT), on
    # Windows with STATUS_CONTROL_C_EXIT (0xC000013A, of which wine passes on
    # the low byte).
    if [[ $# -eq 0 && $status -eq 130 || $# -gt 0 && $status -eq 58 ]]; then status="Ctrl+C"; fi
    echo "status $status"
    (cd "$map" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r n; do
        if [[ -d "$n" ]]; then echo "map $n"; else echo "bestand $n $(sha256sum <"$n" | cut -c1-16)"; fi
    done)
    echo "-- uitvoer"
    cat "$werk/uit"
    echo "-- fouten"
    # What wine itself says when a program it runs ends by Ctrl+C (its
    # server connection gone: "wine client error:…", "sendmsg: …") is not
    # the program's.
    if [[ $# -gt 0 ]]; then
        grep -avE '^(wine client error:|sendmsg: )' "$werk/fout" || true
    else
        cat "$werk/fout"
    fi
}

# How wine writes a Unix folder: drive Z:, backslashes.
alswindows() { printf 'Z:%s' "${1//\//\\}"; }

fouten=0
for geval in "${gevallen[@]}"; do
    l="$werk/l-${geval//[:\/]/-}"
    w="$werk/w-${geval//[:\/]/-}"
    mkdir "$l" "$w"
    draai "$geval" "$linux" "$l" >"$werk/linux.txt"
    draai "$geval" "$windows" "$w" "${emulator[@]}" >"$werk/windows.txt"
    # The folder as @; on the Windows side every "\" a "/" (no case's name
    # holds one).
    lw="$(alswindows "$w")"
    perl -pe 'BEGIN { $m = shift } s/\Q$m\E/@/g' "$l" "$werk/linux.txt" >"$werk/l.txt"
    perl -pe 'BEGIN { $m = shift } s/\Q$m\E/@/g; s{\\}{/}g' "$lw" "$werk/windows.txt" >"$werk/w.txt"
    if [[ "$geval" == onderbroken ]] && ! { grep -qx 'status Ctrl+C' "$werk/l.txt" &&
        grep -qF 'afgebroken; "@/groot OMGEZET.csv" is niet geschreven' "$werk/l.txt"; }; then
        echo "FOUT: $geval: niet tijdens de run door Ctrl+C beëindigd"
        cat "$werk/l.txt"
        fouten=$((fouten + 1))
    elif cmp -s "$werk/l.txt" "$werk/w.txt"; then
        echo "gelijk: $geval ($(head -n1 "$werk/l.txt"))"
    else
        echo "VERSCHIL: $geval"
        diff -u --label linux --label windows "$werk/l.txt" "$werk/w.txt" | head -n 40 || true
        fouten=$((fouten + 1))
    fi
done
echo "${#gevallen[@]} gevallen, $fouten verschillend"
[[ $fouten -eq 0 ]]
