#!/usr/bin/env bash
# The Windows Installer package under wine, in a prefix made fresh for this
# run, as an office deploys it: a silent install, what it put where (files,
# Start menu, list of installed programs, "Openen met", PATH), the installed
# omzetten.exe against Linux's omzetten, the desktop program opened on a file
# as Explorer's "Openen met" starts it, an upgrade and a rebuild of the same
# version over a changed table, a refused downgrade, and a silent uninstall
# that leaves only the tables. msiexec's logs stay in the build folder.
#
# Usage: test_installatie.sh BOUWMAP BRON LINUX_OMZETTEN
set -euo pipefail
bouwmap=$(realpath "$1")
bron=$(realpath "$2")
linux=$(realpath "$3")

fout() { echo "FOUT: $*" >&2; exit 1; }
overgeslagen() { echo "overgeslagen: $*"; }
source "$bron/tests/xscherm.sh"

inhoud=$bouwmap/msi/inhoud
versie=$(sed -n 's/^#define MAPPING_VERSIE "\(.*\)"/\1/p' "$bouwmap/gegenereerd/core/versie.h")
pakket=$bouwmap/pakket/mappingomzetter-$versie-x64.msi
[[ -f "$pakket" ]] || fout "$pakket ontbreekt"
bureaublad=nee
[[ -f "$inhoud/mappingomzetter.exe" ]] && bureaublad=ja

# A fresh prefix of its own; winemenubuilder off, so that shortcuts and file
# types do not reach this machine's own menus and MIME types.
export WINEPREFIX=$bouwmap/installatie-wine WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
timeout 300 wineboot -i >"$werk/wineboot.log" 2>&1 || { cat "$werk/wineboot.log"; fout "wine-prefix niet gemaakt"; }
# One wineserver for the whole run, started after wineboot's own has ended.
wineserver -w
wineserver -p
# The prefix (about 700 MB) goes when the run passed; after a failure it
# stays to be looked at until the next run.
stopwine() {
    local status=$?
    wineserver -k 2>/dev/null || true
    opruimen
    [[ $status -ne 0 ]] || rm -rf "$WINEPREFIX"
}
trap stopwine EXIT

# A Windows program's printed line, without the CR.
winuit() { timeout 120 wine "$@" | tr -d '\r'; }
# The data of value $2 of key $1 ("" for the default value); fails when the
# key or value is not there.
regwaarde() {
    local uit
    if [[ -z "$2" ]]; then uit=$(winuit reg query "$1" /ve 2>/dev/null) || return 1
    else uit=$(winuit reg query "$1" /v "$2" 2>/dev/null) || return 1; fi
    # "    NAME    REG_SZ    DATA"; an empty REG_SZ ends after the type.
    # reg shows a default value that is not there as "(value not set)".
    awk -F'    ' 'NF >= 3 && $3 ~ /^REG_/ && !($2 == "(Default)" && $4 == "(value not set)") { print $4; gevonden = 1 }
                   END { exit !gevonden }' <<<"$uit"
}
regsleutel() { timeout 120 wine reg query "$1" >/dev/null 2>&1; }
# msiexec's log of each step stays in the build folder, to read after a failure.
logs=$bouwmap/installatie-logs
rm -rf "$logs"
mkdir -p "$logs"
msiexec() {
    local log=$1
    shift
    timeout 300 wine msiexec "$@" /qn /l*v "$logs/$log.log"
}
# As a double-click starts it: with its windows, on a display of its own.
startxscherm || fout "geen X-scherm"
msiexecvenster() {
    local log=$1
    shift
    timeout 300 wine msiexec "$@" /l*v "$logs/$log.log"
}

lokaal=$(winuit cmd /c 'echo %LOCALAPPDATA%')
appdata=$(winuit cmd /c 'echo %APPDATA%')
winmap="$lokaal\\Programs\\Mappingomzetter"
map=$(winepath -u "$winmap")
menu="$(winepath -u "$appdata")/Microsoft/Windows/Start Menu/Programs/Mappingomzetter.lnk"
productcode() { msiinfo export "$1" Property | awk -F'\t' '$1 == "ProductCode" { print $2 }' | tr -d '\r'; }
arp() { echo "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"; }
# Every entry of the list of installed programs named Mappingomzetter.
arpnamen() {
    winuit reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /v DisplayName 2>/dev/null |
        grep -c 'REG_SZ    Mappingomzetter$' || true
}
klassen='HKCU\Software\Classes'
commando="\"$winmap\\mappingomzetter.exe\" \"%1\""

# The user's own Path and default program for .csv, which the package must keep.
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\eigen\map' /f >/dev/null
wine reg add 'HKCU\Software\Classes\.csv' /ve /d Rekenblad.csv /f >/dev/null
eigencsv() { [[ "$(regwaarde 'HKCU\Software\Classes\.csv' '')" == Rekenblad.csv ]]; }
eigencsv || fout "het eigen standaardprogramma voor .csv is niet gezet"

# --- A per-machine install is refused, and leaves nothing.
status=0
msiexec allusers /i "$pakket" ALLUSERS=1 || status=$?
[[ $status -eq $((1603 & 255)) && ! -e "$map" && "$(arpnamen)" == 0 ]] || fout "ALLUSERS=1 niet geweigerd (status $status)"
msiexecvenster allusers-venster /i "$pakket" ALLUSERS=1 &
allusers=$!
melding=$(winuit "$bouwmap/bin/sluit.exe" '#32770' 60 | tail -n 1) || { kill "$allusers"; fout "geen melding bij ALLUSERS=1"; }
[[ "$melding" == "Mappingomzetter wordt voor één gebruiker geïnstalleerd; ALLUSERS (voor alle gebruikers) kan niet. Start de installatie als die gebruiker zelf." ]] ||
    fout "melding bij ALLUSERS=1: $melding"
status=0
wait "$allusers" || status=$?
[[ $status -eq $((1603 & 255)) && ! -e "$map" ]] || fout "ALLUSERS=1 met vensters niet geweigerd (status $status)"

# --- A silent install: every file, the tables beside the programs.
msiexec installeren /i "$pakket" || fout "stille installatie mislukt (zie $logs/installeren.log)"
mkdir "$werk/verwacht"
cp -r "$inhoud/." "$werk/verwacht/"
cp "$inhoud/voorbeelden/convtabelbv.csv" "$inhoud/voorbeelden/convtabelez.csv" "$werk/verwacht/"
diff -r "$werk/verwacht" "$map" || fout "geïnstalleerde bestanden wijken af van het pakket"

# The list of installed programs.
code=$(productcode "$pakket")
[[ "$(regwaarde "$(arp "$code")" DisplayName)" == Mappingomzetter ]] || fout "geen ingang in de lijst van programma's"
[[ "$(regwaarde "$(arp "$code")" DisplayVersion)" == "$versie" ]] || fout "versie in de lijst is niet $versie"
[[ "$(regwaarde "$(arp "$code")" Publisher)" == Mappingomzetter ]] || fout "uitgever ontbreekt in de lijst"
[[ "$(regwaarde "$(arp "$code")" UninstallString)" == "MsiExec.exe /X$code" ]] || fout "verwijderopdracht ontbreekt in de lijst"
[[ "$(regwaarde "$(arp "$code")" InstallLocation)" == "$winmap\\" ]] || fout "installatiemap ontbreekt in de lijst"
grootte=$(msiinfo export "$pakket" Property | awk -F'\t' '$1 == "ARPSIZE" { print $2 }' | tr -d '\r')
[[ "$(regwaarde "$(arp "$code")" Size)" == "$grootte" ]] || fout "grootte ontbreekt in de lijst"
bytes=$(find "$map" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
(( grootte * 1024 >= bytes && (grootte - 1) * 1024 < bytes )) || fout "grootte $grootte KiB in de lijst, $bytes bytes geïnstalleerd"
icoon=$(winuit reg query 'HKCU\Software\Microsoft\Installer\Products' /s /v ProductIcon | awk -F'    ' '$3 == "REG_SZ" { print $4 }')
[[ -n "$icoon" ]] && cmp -s "$(winepath -u "$icoon")" "$bron/app/icons/mappingomzetter.ico" || fout "pictogram in de lijst ontbreekt ($icoon)"
[[ "$(arpnamen)" == 1 ]] || fout "$(arpnamen) ingangen in de lijst van programma's"

# PATH is left alone unless asked for.
[[ "$(regwaarde 'HKCU\Environment' Path)" == 'C:\eigen\map' ]] || fout "Path veranderd zonder PAD=1"
# Asked for afterwards, on the installed version, and taken back.
msiexec padlater /i "$pakket" ADDLOCAL=Pad || fout "ADDLOCAL=Pad mislukt (zie $logs/padlater.log)"
[[ "$(regwaarde 'HKCU\Environment' Path)" == "$winmap\\;C:\\eigen\\map" ]] || fout "Path na ADDLOCAL=Pad: $(regwaarde 'HKCU\Environment' Path)"
msiexec padterug /i "$pakket" REMOVE=Pad || fout "REMOVE=Pad mislukt (zie $logs/padterug.log)"
[[ "$(regwaarde 'HKCU\Environment' Path)" == 'C:\eigen\map' ]] || fout "Path na REMOVE=Pad: $(regwaarde 'HKCU\Environment' Path)"
diff -r "$werk/verwacht" "$map" || fout "ADDLOCAL of REMOVE veranderde de bestanden"

if [[ $bureaublad == ja ]]; then
    # The Start menu: to the program, with the package's icon.
    [[ -f "$menu" ]] || fout "snelkoppeling $menu ontbreekt"
    # Its paths, in ANSI and in UTF-16: readable with the zero bytes taken out.
    lnk=$(tr -d '\0' <"$menu" | tr -c '[:print:]' '\n')
    grep -qF "$winmap\\mappingomzetter.exe" <<<"$lnk" || fout "snelkoppeling wijst niet naar mappingomzetter.exe"
    lnkicoon=$(grep -o 'C:\\[^:]*\\mappingomzetter\.ico' <<<"$lnk" | head -1)
    [[ -n "$lnkicoon" ]] && cmp -s "$(winepath -u "$lnkicoon")" "$bron/app/icons/mappingomzetter.ico" || fout "snelkoppeling zonder pictogram"
    # Started as from the Start menu: the program's main window, closed again.
    wine start "$(winepath -w "$menu")"
    titel=$(winuit "$bouwmap/bin/sluit.exe" MappingHoofdscherm 60 | head -n 1) || fout "de snelkoppeling start het programma niet"
    [[ "$titel" == *"versie $versie" ]] || fout "de snelkoppeling startte iets anders: $titel"
    # "Openen met": the program's own registration, in .csv's lists.
    [[ "$(regwaarde "$klassen\\Applications\\mappingomzetter.exe\\shell\\open\\command" '')" == "$commando" ]] ||
        fout "Applications\\mappingomzetter.exe\\shell\\open\\command is niet $commando"
    [[ "$(regwaarde "$klassen\\Mappingomzetter.csv\\shell\\open\\command" '')" == "$commando" ]] || fout "ProgID Mappingomzetter.csv opent niet"
    for sleutel in "$klassen\\Applications\\mappingomzetter.exe" "$klassen\\Mappingomzetter.csv\\shell\\open"; do
        [[ "$(regwaarde "$sleutel" FriendlyAppName)" == Mappingomzetter ]] || fout "$sleutel noemt het programma niet"
    done
    regwaarde "$klassen\\.csv\\OpenWithProgids" Mappingomzetter.csv >/dev/null || fout ".csv\\OpenWithProgids noemt Mappingomzetter.csv niet"
    regsleutel "$klassen\\.csv\\OpenWithList\\mappingomzetter.exe" || fout ".csv\\OpenWithList\\mappingomzetter.exe ontbreekt"
else
    overgeslagen "mappingomzetter.exe is niet gebouwd: geen startmenu, geen \"Openen met\" en geen vensters getest"
    [[ ! -e "$menu" ]] || fout "snelkoppeling zonder programma"
    ! regsleutel "$klassen\\Applications\\mappingomzetter.exe" || fout "\"Openen met\" zonder programma"
fi
eigencsv || fout "het standaardprogramma voor .csv is veranderd"

# --- The installed omzetten.exe with the installed tables, on a file in a
# folder with a space and a letter outside ASCII, against Linux's omzetten
# on the same tables.
invoermap="$werk/map met spatie ë"
mkdir -p "$invoermap" "$werk/linux"
for soort in bv ez; do
    cp "$bron/examples/mapping.csv" "$invoermap/mapping é.csv"
    (cd "$invoermap" && timeout 120 wine "$map/omzetten.exe" --soort "$soort" "mapping é.csv" >"$werk/uit" 2>"$werk/fouten") ||
        { cat "$werk/fouten"; fout "geïnstalleerde omzetten.exe --soort $soort mislukt"; }
    [[ ! -s "$werk/fouten" ]] || { cat "$werk/fouten"; fout "omzetten.exe --soort $soort meldde iets"; }
    cp "$bron/examples/mapping.csv" "$werk/linux/mapping é.csv"
    "$linux" --soort "$soort" --tabellen "$map" "$werk/linux/mapping é.csv" >/dev/null
    cmp "$invoermap/mapping é OMGEZET.csv" "$werk/linux/mapping é OMGEZET.csv" ||
        fout "omzetting --soort $soort met de geïnstalleerde omzetten.exe wijkt af van Linux"
done
diff -r "$werk/verwacht" "$map" || fout "omzetten veranderde de installatie"

# --- The installed program started as Explorer's "Openen met" starts it, from
# its registration, on a file in that folder: one press on "Converteren"
# converts it, as omzetten for Linux does.
if [[ $bureaublad == ja ]]; then
    cp "$bron/examples/mapping.csv" "$invoermap/mapping é.csv"
    rm "$invoermap/mapping é OMGEZET.csv"
    melding=$(winuit "$bouwmap/bin/openenmet.exe" mappingomzetter.exe "$(winepath -w "$invoermap/mapping é.csv")") ||
        fout "\"Openen met\" en \"Converteren\" met het geïnstalleerde programma mislukt"
    [[ "$melding" == "Bestand is geconverteerd!..." ]] || fout "melding na \"Converteren\": $melding"
    "$linux" --soort bv --tabellen "$map" "$werk/linux/mapping é.csv" >/dev/null
    cmp "$invoermap/mapping é OMGEZET.csv" "$werk/linux/mapping é OMGEZET.csv" ||
        fout "omzetting met het geïnstalleerde programma wijkt af van Linux"
    diff -r "$werk/verwacht" "$map" || fout "het programma veranderde de installatie"
fi

# --- Another build of the same version, then a newer one (the version raised
# for this test only), over a changed and a deleted table: the changed table
# stays as the user left it, the deleted one comes back, and each time one
# entry stands in the list of installed programs.
nieuwer=$(awk -F. '{ printf "%s.%s.%d", $1, $2, $3 + 1 }' <<<"$versie")
bash "$bron/packaging/windows/maakmsi.sh" "$bron/packaging/windows/mappingomzetter.wxs" "$inhoud" \
    "$bron/app/icons/mappingomzetter.ico" "$versie" "$bureaublad" "$werk/herbouwd.msi" >/dev/null
bash "$bron/packaging/windows/maakmsi.sh" "$bron/packaging/windows/mappingomzetter.wxs" "$inhoud" \
    "$bron/app/icons/mappingomzetter.ico" "$nieuwer" "$bureaublad" "$werk/nieuwer.msi" >/dev/null
printf 'OS.EXTRA;NW.EXTRA\r\n' >>"$map/convtabelbv.csv"
cp "$map/convtabelbv.csv" "$werk/veranderd.csv"
msiexecvenster herbouwd /i "$werk/herbouwd.msi" || fout "herbouwde versie niet geïnstalleerd (zie $logs/herbouwd.log)"
[[ "$(arpnamen)" == 1 ]] || fout "na een herbouwde versie $(arpnamen) ingangen in de lijst van programma's"
regsleutel "$(arp "$(productcode "$werk/herbouwd.msi")")" || fout "herbouwde versie niet in de lijst"
cmp "$map/convtabelbv.csv" "$werk/veranderd.csv" || fout "herbouwde versie veranderde de tabel"

rm "$map/convtabelez.csv"
msiexec nieuwer /i "$werk/nieuwer.msi" || fout "nieuwere versie niet geïnstalleerd (zie $logs/nieuwer.log)"
nieuwcode=$(productcode "$werk/nieuwer.msi")
[[ "$(arpnamen)" == 1 ]] || fout "na de upgrade $(arpnamen) ingangen in de lijst van programma's"
[[ "$(regwaarde "$(arp "$nieuwcode")" DisplayVersion)" == "$nieuwer" ]] || fout "de lijst noemt niet versie $nieuwer"
cmp "$map/convtabelbv.csv" "$werk/veranderd.csv" || fout "de upgrade veranderde de tabel"
cmp "$map/convtabelez.csv" "$inhoud/voorbeelden/convtabelez.csv" || fout "de upgrade zette de ontbrekende tabel niet terug"
cp "$werk/veranderd.csv" "$werk/verwacht/convtabelbv.csv"
diff -r "$werk/verwacht" "$map" || fout "na de upgrade wijken de bestanden af"

# --- The older package over the newer one: refused by its launch condition
# (ERROR_INSTALL_FAILURE, 1603, of which wine passes on the low byte), and
# nothing changed.
status=0
msiexec ouder /i "$pakket" || status=$?
[[ $status -eq $((1603 & 255)) ]] || fout "een oudere versie over een nieuwere: status $status, niet 1603"
grep -q '^Property(S): WIX_DOWNGRADE_DETECTED = {' "$logs/ouder.log" || fout "de nieuwere versie werd niet gevonden (zie $logs/ouder.log)"
# With its windows, the refusal is a message box saying why, closed with OK;
# a screenshot of it stays beside the logs.
msiexecvenster ouder-venster /i "$pakket" &
ouder=$!
wachtopvenster . 60 >/dev/null && import -window root "$logs/ouder-melding.png" || true
melding=$(winuit "$bouwmap/bin/sluit.exe" '#32770' 60 | tail -n 1) || { kill "$ouder"; fout "geen melding bij een oudere versie met vensters"; }
[[ "$melding" == "Er is al een nieuwere versie van Mappingomzetter geïnstalleerd. Verwijder die eerst als u deze oudere versie wilt installeren." ]] ||
    fout "melding bij een oudere versie: $melding"
status=0
wait "$ouder" || status=$?
[[ $status -eq $((1603 & 255)) ]] || fout "een oudere versie met vensters: status $status, niet 1603"
[[ "$(arpnamen)" == 1 && "$(regwaarde "$(arp "$nieuwcode")" DisplayVersion)" == "$nieuwer" ]] ||
    fout "na de geweigerde oudere versie staat $nieuwer niet meer in de lijst"
diff -r "$werk/verwacht" "$map" || fout "de geweigerde oudere versie veranderde de bestanden"

# --- A silent uninstall, as the list of installed programs starts it but
# without questions: only the tables stay, and what the user made there.
(cd "$map/voorbeelden" && timeout 120 wine ../omzetten.exe mapping.csv >/dev/null) || fout "voorbeeld niet omgezet"
msiexec verwijderen /x "$nieuwcode" || fout "stil verwijderen mislukt (zie $logs/verwijderen.log)"
[[ "$(cd "$map" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" == \
   "./convtabelbv.csv ./convtabelez.csv ./voorbeelden ./voorbeelden/mapping OMGEZET.csv " ]] ||
    fout "na verwijderen staat er meer dan de tabellen en de omgezette kopie in $map: $(find "$map")"
rm -r "$map/voorbeelden"
cmp "$map/convtabelbv.csv" "$werk/veranderd.csv" || fout "verwijderen veranderde de tabel"
[[ "$(arpnamen)" == 0 ]] || fout "na verwijderen staat Mappingomzetter nog in de lijst van programma's"
! regsleutel "$(arp "$nieuwcode")" || fout "de ingang van $nieuwcode bleef staan"
! winuit reg query 'HKCU\Software\Microsoft\Installer\Products' /s /f Mappingomzetter /d 2>/dev/null | grep -q Mappingomzetter ||
    fout "het product bleef geregistreerd"
[[ ! -e "$menu" ]] || fout "de snelkoppeling bleef staan"
for sleutel in "$klassen\\Applications\\mappingomzetter.exe" "$klassen\\Mappingomzetter.csv" \
               "$klassen\\.csv\\OpenWithList\\mappingomzetter.exe"; do
    ! regsleutel "$sleutel" || fout "$sleutel bleef staan"
done
# Of the program's own key only what stands for the tables stays, as they do.
[[ "$(winuit reg query 'HKCU\Software\Mappingomzetter' /s 2>/dev/null | awk 'NF' | tr -s ' ' | tr '\n' '|')" == \
   'HKEY_CURRENT_USER\Software\Mappingomzetter\Tabellen| convtabelbv.csv REG_DWORD 0x1| convtabelez.csv REG_DWORD 0x1|' ]] ||
    fout "na verwijderen staat er meer dan de tabellen onder HKCU\\Software\\Mappingomzetter: $(winuit reg query 'HKCU\Software\Mappingomzetter' /s 2>&1)"
! regwaarde "$klassen\\.csv\\OpenWithProgids" Mappingomzetter.csv >/dev/null || fout ".csv\\OpenWithProgids noemt Mappingomzetter.csv nog"
eigencsv || fout "verwijderen veranderde het standaardprogramma voor .csv"

# --- PAD=1: the folder first in the user's Path, so that a console finds
# omzetten; kept by an upgrade without PAD=1, taken out by the uninstall.
msiexec pad /i "$pakket" PAD=1 || fout "installatie met PAD=1 mislukt (zie $logs/pad.log)"
# A first install where tables stand already (those the uninstall left): kept.
cmp "$map/convtabelbv.csv" "$werk/veranderd.csv" || fout "een nieuwe installatie overschreef een bestaande tabel"
[[ "$(regwaarde 'HKCU\Environment' Path)" == "$winmap\\;C:\\eigen\\map" ]] || fout "Path na PAD=1: $(regwaarde 'HKCU\Environment' Path)"
[[ "$(winuit cmd /c 'omzetten --version' | head -n 1)" == "omzetten $versie" ]] || fout "een console vindt omzetten niet via Path"
msiexec padnieuwer /i "$werk/nieuwer.msi" || fout "upgrade na PAD=1 mislukt (zie $logs/padnieuwer.log)"
[[ "$(regwaarde 'HKCU\Environment' Path)" == "$winmap\\;C:\\eigen\\map" ]] || fout "Path na de upgrade: $(regwaarde 'HKCU\Environment' Path)"
msiexec padweg /x "$werk/nieuwer.msi" || fout "verwijderen na PAD=1 mislukt (zie $logs/padweg.log)"
[[ "$(regwaarde 'HKCU\Environment' Path)" == 'C:\eigen\map' ]] || fout "Path na verwijderen: $(regwaarde 'HKCU\Environment' Path)"
echo "installatiepakket onder wine: installeren, upgraden, weigeren, verwijderen en PAD=1 geslaagd"
