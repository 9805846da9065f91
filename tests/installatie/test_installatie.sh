#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
# links in bin/, tables beside the real executables, the manual pages and the
# help, the shell completion, the desktop entry and the metainfo, the icons,
# the desktop program opening a file from its menu entry's command line, and
# the Debian package's contents and lintian's verdict on it.
set -euo pipefail
bouwmap=$1
bron=$2
appid=nl.mappingomzetter.Mappingomzetter

source "$bron/tests/xscherm.sh"
prefix=$werk/prefix
fout() { echo "FOUT: $*" >&2; exit 1; }
overgeslagen() { echo "overgeslagen: $*"; }

cmake --install "$bouwmap" --prefix "$prefix" >/dev/null
app=$prefix/lib/mappingomzetter

# Relative links, so the installed tree can be moved as a whole.
[[ "$(readlink "$prefix/bin/omzetten")" == ../lib/mappingomzetter/omzetten ]] || fout "bin/omzetten wijst niet naar de programmamap"
[[ -x "$app/omzetten" ]] || fout "omzetten ontbreekt in de programmamap"

# The installed converter finds its tables beside the real executable.
cp "$bron/examples/convtabelbv.csv" "$bron/examples/convtabelez.csv" "$app/"
mkdir "$werk/mijn map"
cp "$bron/examples/mapping.csv" "$werk/mijn map/"
uit=$("$prefix/bin/omzetten" "$werk/mijn map/mapping.csv")
[[ "$uit" == "$werk/mijn map/mapping OMGEZET.csv" ]] || fout "onverwacht uitvoerpad: $uit"
cmp "$werk/mijn map/mapping OMGEZET.csv" "$bron/tests/installatie/verwacht-bv.csv" || fout "omzetting BV wijkt af"
"$prefix/bin/omzetten" --soort ez "$werk/mijn map/mapping.csv" >/dev/null
cmp "$werk/mijn map/mapping OMGEZET.csv" "$bron/tests/installatie/verwacht-ez.csv" || fout "omzetting EZ wijkt af"
# The installed converter checks its own tables and reports each line.
controle=$("$prefix/bin/omzetten" --controleer) || fout "--controleer vond iets in de voorbeeldtabellen: $controle"
[[ "$controle" == *"$app/convtabelbv.csv\": "*" ingangen, geen bevindingen."* ]] || fout "onverwachte controle: $controle"
"$prefix/bin/omzetten" --verslag "$werk/mijn map/verslag.csv" "$werk/mijn map/mapping.csv" >/dev/null 2>"$werk/verslag.log" ||
    fout "--verslag mislukt: $(cat "$werk/verslag.log")"
[[ $(wc -l <"$werk/mijn map/verslag.csv") == $(($(wc -l <"$werk/mijn map/mapping.csv") + 1)) ]] ||
    fout "het verslag heeft niet een rij per regel"
grep -q ' regels: [0-9]* omgezet, [0-9]* ongewijzigd$' "$werk/verslag.log" || fout "geen samenvatting van het verslag"
rm "$werk/mijn map/verslag.csv"
[[ ! -e "$prefix/bin/convtabelbv.csv" ]] || fout "tabel naast de link in bin/ gezocht"
# A table that is missing and cannot be made: the message names the example
# that the installation has.
mv "$app/convtabelez.csv" "$werk/convtabelez.csv.bewaard"
ln -s "$werk/nergens/convtabelez.csv" "$app/convtabelez.csv"
melding=$("$prefix/bin/omzetten" "$werk/mijn map/mapping.csv" 2>&1 >/dev/null) && fout "een ontbrekende tabel gaf geen waarschuwing"
[[ "$melding" == *"ontbreekt en kan niet worden aangemaakt"*"Een voorbeeld van deze tabel staat in \"$prefix/share/doc/mappingomzetter/voorbeelden/convtabelez.csv\"."* ]] ||
    fout "de melding van een ontbrekende tabel noemt het voorbeeld niet: $melding"
rm "$app/convtabelez.csv"
mv "$werk/convtabelez.csv.bewaard" "$app/convtabelez.csv"

if [[ -e "$app/mappingomzetter" ]]; then
    [[ "$(readlink "$prefix/bin/mappingomzetter")" == ../lib/mappingomzetter/mappingomzetter ]] || fout "bin/mappingomzetter wijst niet naar de programmamap"
    # Started through its link, the desktop program creates a missing table
    # in its own folder.
    rm "$app/convtabelez.csv"
    QT_QPA_PLATFORM=offscreen timeout -s TERM 5 "$prefix/bin/mappingomzetter" >/dev/null 2>&1 || true
    [[ -f "$app/convtabelez.csv" ]] || fout "mappingomzetter vond zijn programmamap niet"
    [[ ! -e "$prefix/bin/convtabelez.csv" ]] || fout "mappingomzetter zocht de tabellen in bin/"

    desktop=$prefix/share/applications/$appid.desktop
    [[ -f "$desktop" ]] || fout "bureaubladbestand ontbreekt"
    desktop-file-validate "$desktop" || fout "desktop-file-validate keurt $desktop af"
    [[ -f "$prefix/share/icons/hicolor/32x32/apps/$appid.png" ]] || fout "pictogram 32x32 ontbreekt"
    [[ -f "$prefix/share/icons/hicolor/scalable/apps/$appid.svg" ]] || fout "schaalbaar pictogram ontbreekt"
    [[ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/32x32/apps/$appid.png")" == 32x32 ]] || fout "pictogram is geen 32x32"
fi

# What cmake --install puts besides the programs.
for pad in share/man/man1/omzetten.1.gz share/bash-completion/completions/omzetten \
           share/doc/mappingomzetter/copyright share/doc/mappingomzetter/changelog.gz; do
    [[ -f "$prefix/$pad" ]] || fout "$pad ontbreekt na cmake --install"
done
if [[ -e "$app/mappingomzetter" ]]; then
    for pad in share/man/man1/mappingomzetter.1.gz share/metainfo/$appid.metainfo.xml; do
        [[ -f "$prefix/$pad" ]] || fout "$pad ontbreekt na cmake --install"
    done
fi

# The Debian package, unpacked: the rest is checked on what it ships.
cpack --config "$bouwmap/CPackConfig.cmake" -B "$werk/pakket" >/dev/null
deb=$(ls "$werk"/pakket/*.deb)
inhoud=$(dpkg-deb -c "$deb")
dpkg-deb -x "$deb" "$werk/deb"
usr=$werk/deb/usr
venster=
[[ -e "$app/mappingomzetter" ]] && venster=ja
programmas=(omzetten ${venster:+mappingomzetter})

for pad in ./usr/bin/omzetten ./usr/lib/mappingomzetter/omzetten \
           ./usr/share/man/man1/omzetten.1.gz ./usr/share/bash-completion/completions/omzetten \
           ./usr/share/doc/mappingomzetter/copyright ./usr/share/doc/mappingomzetter/changelog.gz; do
    grep -qF " $pad" <<<"$inhoud" || fout "$pad ontbreekt in het pakket"
done
if [[ -n "$venster" ]]; then
    for pad in ./usr/bin/mappingomzetter ./usr/lib/mappingomzetter/mappingomzetter \
               ./usr/share/applications/$appid.desktop \
               ./usr/share/metainfo/$appid.metainfo.xml \
               ./usr/share/man/man1/mappingomzetter.1.gz \
               ./usr/share/icons/hicolor/32x32/apps/$appid.png \
               ./usr/share/icons/hicolor/scalable/apps/$appid.svg; do
        grep -qF " $pad" <<<"$inhoud" || fout "$pad ontbreekt in het pakket"
    done
    afh=$(dpkg-deb -f "$deb" Depends)
    grep -q fonts-liberation <<<"$afh" || fout "fonts-liberation ontbreekt in Depends: $afh"
    grep -q libqt6widgets6 <<<"$afh" || fout "libqt6widgets6 ontbreekt in Depends: $afh"
fi
# Every shared library the converter needs is a dependency of the package.
if ldd "$app/omzetten" | grep -q liburing; then
    grep -q liburing <<<"$(dpkg-deb -f "$deb" Depends)" || fout "liburing ontbreekt in Depends"
fi
# The tables: the examples as configuration files in /etc, and in the
# program folder links to them.
for tabel in convtabelbv.csv convtabelez.csv; do
    [[ "$(readlink "$usr/lib/mappingomzetter/$tabel")" == "/etc/mappingomzetter/$tabel" ]] ||
        fout "$tabel in de programmamap wijst niet naar /etc/mappingomzetter"
    cmp "$werk/deb/etc/mappingomzetter/$tabel" "$bron/examples/$tabel" || fout "/etc/mappingomzetter/$tabel is niet het voorbeeld"
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx "/etc/mappingomzetter/$tabel" ||
        fout "/etc/mappingomzetter/$tabel is geen conffile"
done
grep -qF './usr/share/doc/mappingomzetter/voorbeelden/mapping.csv' <<<"$inhoud" || fout "de voorbeelden ontbreken in het pakket"
for programma in "${programmas[@]}"; do
    file -L "$usr/lib/mappingomzetter/$programma" | grep -q ', stripped' || fout "$programma is in het pakket niet gestript"
done
grep -q '^License: EUPL-1.2$' "$usr/share/doc/mappingomzetter/copyright" || fout "copyright noemt EUPL-1.2 niet"
onderhouder=$(dpkg-deb -f "$deb" Maintainer)
[[ "$onderhouder" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ && "$onderhouder" != *@localhost* ]] ||
    fout "onderhouder is geen naam met een adres: $onderhouder"

# Installed as an administrator does, in a root of its own (dpkg --root), so
# that the machine's packages and /etc stay as they are: a table changed
# there is kept when the package is installed again and when it is
# upgraded (where the package's other table, changed by the upgrade and not
# by the administrator, is replaced), and a purge removes both.
if [[ $(id -u) -eq 0 ]]; then
    wortel=$werk/wortel
    mkdir -p "$wortel/var/lib/dpkg/info" "$wortel/var/lib/dpkg/updates"
    touch "$wortel/var/lib/dpkg/status"
    dpkgw() { dpkg --root="$wortel" --force-depends --force-confold "$@" >>"$werk/dpkg.log" 2>&1 || { cat "$werk/dpkg.log" >&2; fout "dpkg $*"; }; }
    etc=$wortel/etc/mappingomzetter
    dpkgw -i "$deb"
    cmp "$etc/convtabelbv.csv" "$bron/examples/convtabelbv.csv" || fout "na installeren is /etc/mappingomzetter/convtabelbv.csv niet het voorbeeld"
    [[ "$(readlink "$wortel/usr/lib/mappingomzetter/convtabelbv.csv")" == /etc/mappingomzetter/convtabelbv.csv ]] ||
        fout "na installeren wijst de tabel in de programmamap niet naar /etc"
    printf 'OS.KAS;NW.1000.99\r\n' >>"$etc/convtabelbv.csv"
    eigen=$(cat "$etc/convtabelbv.csv")
    dpkgw -i "$deb"
    [[ "$(cat "$etc/convtabelbv.csv")" == "$eigen" ]] || fout "opnieuw installeren overschreef de aangepaste tabel"
    # The next version, with another example table for EZ.
    dpkg-deb -R "$deb" "$werk/nieuw"
    sed -i 's/^Version: .*/&.1/' "$werk/nieuw/DEBIAN/control"
    printf 'OS.KAS;NW.1000.01\r\n' >"$werk/nieuwez.csv"
    cp "$werk/nieuwez.csv" "$werk/nieuw/etc/mappingomzetter/convtabelez.csv"
    (cd "$werk/nieuw" && find etc usr -type f -exec md5sum {} + >DEBIAN/md5sums)
    dpkg-deb -b --root-owner-group "$werk/nieuw" "$werk/nieuw.deb" >/dev/null
    dpkgw -i "$werk/nieuw.deb"
    [[ "$(dpkg-query --admindir="$wortel/var/lib/dpkg" -W -f='${Version}' mappingomzetter)" == *.1 ]] || fout "niet bijgewerkt"
    [[ "$(cat "$etc/convtabelbv.csv")" == "$eigen" ]] || fout "bijwerken overschreef de aangepaste tabel"
    cmp "$etc/convtabelez.csv" "$werk/nieuwez.csv" || fout "bijwerken liet de ongewijzigde tabel van de vorige versie staan"
    dpkgw --purge mappingomzetter
    [[ ! -e "$etc" && ! -e "$wortel/usr/lib/mappingomzetter" ]] || fout "na purge staan er nog tabellen: $(ls -A "$etc" 2>&1)"
    echo "dpkg: installeren, aangepaste tabel behouden bij opnieuw installeren en bijwerken, weg na purge"
else
    overgeslagen "dpkg --root (alleen als root)"
fi

# Lintian: no error and no warning (informational tags may stay).
if command -v lintian >/dev/null; then
    wortel=()
    [[ $(id -u) -eq 0 ]] && wortel=(--allow-root)
    lintian "${wortel[@]}" --fail-on error,warning "$deb" >"$werk/lintian.log" 2>&1 ||
        { cat "$werk/lintian.log" >&2; fout "lintian keurt het pakket af"; }
    echo "lintian: geen fout en geen waarschuwing"
else
    overgeslagen "lintian is niet geïnstalleerd"
fi

# The manual pages: found by man, rendered by groff without a warning, and
# saying what --help says: the same options and the same exit statuses.
pagina() { # manual page; plain text at 80 columns, groff's warnings on stderr
    zcat "$1" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -rLL=80n -P-cbou
}
sectie() { sed -n "/^$1\$/,/^[A-Z]/p"; }
opties() { grep -oE -- '--[a-z]+( (bv|ez|MAP))?' | sort -u; }
for programma in "${programmas[@]}"; do
    bestand=$usr/share/man/man1/$programma.1.gz
    pagina "$bestand" >"$werk/pagina.txt" 2>"$werk/groff.log"
    [[ ! -s "$werk/groff.log" ]] || { cat "$werk/groff.log" >&2; fout "groff waarschuwt bij $programma(1)"; }
    grep -q "^NAAM$" "$werk/pagina.txt" || fout "$programma(1) is leeg of heeft geen NAAM"
    if command -v man >/dev/null; then
        [[ "$(MANPATH=$usr/share/man man -w "$programma")" == "$bestand" ]] || fout "man vindt $programma(1) niet"
    fi
    QT_QPA_PLATFORM=offscreen "$usr/bin/$programma" --help >"$werk/hulp.txt" || fout "$programma --help mislukt"
    hulpopties=$(grep -E '^ +--' "$werk/hulp.txt" | opties || true)
    paginaopties=$(sectie OPTIES <"$werk/pagina.txt" | grep -E '^ {7}--' | opties || true)
    [[ -n "$hulpopties" && "$hulpopties" == "$paginaopties" ]] ||
        fout "$programma --help en $programma(1) noemen andere opties: $(echo $hulpopties) / $(echo $paginaopties)"
    hulpstatus=$(sed -n '/^Afsluitstatus/,/^$/p' "$werk/hulp.txt" | grep -oE '^ +[0-9]+  ' | tr -d ' ' || true)
    paginastatus=$(sectie AFSLUITSTATUS <"$werk/pagina.txt" | grep -oE '^ {7}[0-9]+  ' | tr -d ' ' || true)
    [[ -n "$hulpstatus" && "$hulpstatus" == "$paginastatus" ]] ||
        fout "$programma --help en $programma(1) noemen een andere afsluitstatus: $(echo $hulpstatus) / $(echo $paginastatus)"
done

# Started with standard input, output and error closed, each program opens
# them on /dev/null before anything else, so --version has somewhere to go.
for programma in "${programmas[@]}"; do
    QT_QPA_PLATFORM=offscreen "$usr/bin/$programma" --version <&- >&- 2>&- ||
        fout "$programma met gesloten standaardstromen eindigt met $?"
done

# The shell completion, as bash calls it (here without bash-completion's helpers).
aanvulling() { # the words of the command line, the last one being completed
    (cd "$werk/aanvul" && bash -c 'source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _omzetten
                                  printf "%s\n" "${COMPREPLY[@]}"' \
        "$usr/share/bash-completion/completions/omzetten" "$@" | sort | tr '\n' ' ')
}
mkdir -p "$werk/aanvul/tabellen"
touch "$werk/aanvul/mapping.csv" "$werk/aanvul/-raar.csv"
"$usr/bin/omzetten" --help >"$werk/hulp.txt"
verwacht="$( (grep -E '^ +--' "$werk/hulp.txt" | grep -oE -- '^ +--[a-z]+' | tr -d ' '; echo --) | sort -u | tr '\n' ' ')"
[[ "$(aanvulling omzetten -)" == "$verwacht" ]] || fout "aanvulling van de opties: $(aanvulling omzetten -) (verwacht: $verwacht)"
[[ "$(aanvulling omzetten --soort '')" == "bv ez " ]] || fout "aanvulling na --soort: $(aanvulling omzetten --soort '')"
[[ "$(aanvulling omzetten --soort = e)" == "ez " ]] || fout "aanvulling na --soort=: $(aanvulling omzetten --soort = e)"
[[ "$(aanvulling omzetten --tabellen '')" == "tabellen " ]] || fout "aanvulling na --tabellen: $(aanvulling omzetten --tabellen '')"
[[ "$(aanvulling omzetten --soort ez m)" == "mapping.csv " ]] || fout "aanvulling van een bestand: $(aanvulling omzetten --soort ez m)"
[[ "$(aanvulling omzetten -- -)" == "-raar.csv " ]] || fout "aanvulling na --: $(aanvulling omzetten -- -)"

if [[ -n "$venster" ]]; then
    # The menu entry opens CSV files, and software centres list the program.
    desktop=$usr/share/applications/$appid.desktop
    desktop-file-validate "$desktop" || fout "desktop-file-validate keurt $desktop af"
    grep -qx 'MimeType=text/csv;' "$desktop" || fout "het menu-item noemt text/csv niet"
    opdracht=$(sed -n 's/^Exec=//p' "$desktop")
    [[ "$opdracht" == "mappingomzetter %f" ]] || fout "onverwachte Exec: $opdracht"
    metainfo=$usr/share/metainfo/$appid.metainfo.xml
    grep -qF "<id>$appid</id>" "$metainfo" || fout "de metainfo heeft een ander id dan het menu-item"
    grep -qF "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" ||
        fout "de metainfo start een ander menu-item"
    grep -qF '<project_license>EUPL-1.2</project_license>' "$metainfo" || fout "de metainfo noemt EUPL-1.2 niet"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net --pedantic "$metainfo" >"$werk/appstream.log" 2>&1 ||
            { cat "$werk/appstream.log" >&2; fout "appstreamcli keurt de metainfo af"; }
        echo "appstreamcli: metainfo in orde"
    else
        overgeslagen "appstreamcli is niet geïnstalleerd"
    fi

    # The usage errors of the desktop program.
    QT_QPA_PLATFORM=offscreen "$usr/bin/mappingomzetter" --onbekend >/dev/null 2>&1 && status=0 || status=$?
    [[ $status == 2 ]] || fout "mappingomzetter --onbekend eindigt met $status in plaats van 2"
    QT_QPA_PLATFORM=offscreen "$usr/bin/mappingomzetter" a.csv b.csv >/dev/null 2>&1 && status=0 || status=$?
    [[ $status == 2 ]] || fout "mappingomzetter met twee bestanden eindigt met $status in plaats van 2"

    # Opened from the file manager: the entry's command line with the file for
    # %f, under an X server with a window manager. After start-up one click on
    # "Converteren" converts it.
    ontbreekt=
    for nodig in Xvfb openbox xdotool xwininfo; do
        command -v "$nodig" >/dev/null || ontbreekt+=" $nodig"
    done
    if [[ -n "$ontbreekt" ]]; then
        overgeslagen "het programma onder X: niet geïnstalleerd:$ontbreekt"
    else
        startxscherm || fout "openbox kwam niet op"

        # The unpacked package's tables point into the machine's /etc: replaced here.
        rm -f "$usr/lib/mappingomzetter/convtabelbv.csv" "$usr/lib/mappingomzetter/convtabelez.csv"
        cp "$bron/examples/convtabelbv.csv" "$bron/examples/convtabelez.csv" "$usr/lib/mappingomzetter/"
        invoer="$werk/mijn map/mapping.csv"
        rm -f "$werk/mijn map/mapping OMGEZET.csv"
        read -ra woorden <<<"$opdracht"
        for i in "${!woorden[@]}"; do [[ ${woorden[i]} == %f ]] && woorden[i]=$invoer; done
        PATH="$usr/bin:$PATH" "${woorden[@]}" >"$werk/programma.log" 2>&1 &
        programma=$!
        pids+=($programma)

        wachtopvenster '^Form1$' 60 >/dev/null || fout "geen startscherm"
        wachttotweg '^Form1$' 60 || fout "het startscherm verdwijnt niet"
        hoofd=$(wachtopvenster '^Varnolt Merovast versie' 30) || fout "geen hoofdvenster"
        # Under X the desktop matches the window to its entry by its class.
        klasse=$(sed -n 's/^StartupWMClass=//p' "$desktop")
        xprop -id "$hoofd" WM_CLASS | grep -qF ", \"$klasse\"" ||
            fout "WM_CLASS past niet bij StartupWMClass=$klasse: $(xprop -id "$hoofd" WM_CLASS)"
        # Once the window manager has framed it and the program centred it
        # (a client 569 wide on a screen 1280 wide, its frame's sides even).
        geplaatst() {
            read -r hx hy hh < <(xwininfo -id "$hoofd" | awk '/Absolute upper-left X/ {x=$4}
                /Absolute upper-left Y/ {y=$4} /^ *Height:/ {h=$2} END {print x, y, h}')
            local d=$((2 * hx + 569 - 1280))
            ((d >= -20 && d <= 20 && hy > 0))
        }
        for _ in $(seq 600); do geplaatst && break; sleep 0.05; done
        geplaatst || fout "het hoofdvenster staat niet gecentreerd ($hx, $hy)"
        # The button's centre: 240 + 4095/2 by 3360 + 1095/2 twips, below the menu bar.
        xdotool mousemove $((hx + 152)) $((hy + hh - 558 + 260)) click 1
        box=$(wachtopvenster '^Bestand gereed\.\.\.$' 60) || fout "na een klik op Converteren geen slotmelding"
        cmp "$werk/mijn map/mapping OMGEZET.csv" "$bron/tests/installatie/verwacht-bv.csv" ||
            fout "het geopende bestand is anders omgezet dan verwacht"
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        xdotool key Return
        wachttotweg '^Bestand gereed\.\.\.$' 30 || fout "de slotmelding gaat niet dicht"
        xdotool windowactivate --sync "$hoofd" 2>/dev/null || true
        xdotool key alt+b
        # The menu open (a window of the program's that is a menu), then S.
        menuopen() {
            local w
            for w in $(xdotool search --onlyvisible --class mappingomzetter 2>/dev/null); do
                xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q MENU && return 0
            done
            return 1
        }
        for _ in $(seq 600); do menuopen && break; sleep 0.05; done
        xdotool key s
        for _ in $(seq 600); do kill -0 "$programma" 2>/dev/null || break; sleep 0.05; done
        wait "$programma" && status=0 || status=$?
        [[ $status == 0 ]] || fout "mappingomzetter eindigt met $status na Sluit programma"
        echo "onder X: geopend als vanuit de bestandsbeheerder, omgezet met één klik"
    fi
fi
echo "installatie in orde"
