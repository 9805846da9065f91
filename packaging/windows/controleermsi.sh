#!/usr/bin/env bash
# Reads a built package back with msitools and fails on anything that would
# make it install something else than the tree it was built from, or behave
# otherwise than the README says: every table and stream must read, the files
# it unpacks must be that tree's bytes (and the two tables), and the rows that
# carry the per-user install, the kept tables, the upgrades and "Openen met"
# must be there as maakmsi.sh wrote them.
#
# Usage: controleermsi.sh PAKKET.msi INHOUD VERSIE ja|nee
set -euo pipefail

pakket=$1
inhoud=$2
versie=$3
bureaublad=$4
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
fouten=0
fout() { echo "controleermsi: $pakket: $*" >&2; fouten=$((fouten + 1)); }
source "$(dirname "${BASH_SOURCE[0]}")/peversie.sh"

msiinfo suminfo "$pakket" >"$werk/suminfo" 2>&1 || { cat "$werk/suminfo" >&2; fout "samenvatting onleesbaar"; exit 1; }
mkdir "$werk/dump"
msidump --tables --streams --directory "$werk/dump" "$pakket" >"$werk/dump.log" 2>&1 ||
    { cat "$werk/dump.log" >&2; fout "msidump kan de tabellen of stromen niet lezen"; exit 1; }
mkdir "$werk/uitgepakt"
msiextract --directory "$werk/uitgepakt" "$pakket" >"$werk/uitpakken.log" 2>&1 ||
    { cat "$werk/uitpakken.log" >&2; fout "msiextract kan de bestanden niet uitpakken"; exit 1; }

# Rows of table $1 (its .idt without the three header lines), CR removed.
rijen() { [[ -f "$werk/dump/$1.idt" ]] && tail -n +4 "$werk/dump/$1.idt" | tr -d '\r'; }
# Value of property $1.
eigenschap() { rijen Property | awk -F'\t' -v n="$1" '$1 == n { print $2 }'; }

# Word count: compressed (2), and no elevation asked for (8).
woorden=$(sed -n 's/^Source: \([0-9]*\).*/\1/p' "$werk/suminfo")
[[ -n "$woorden" ]] && (((woorden & 10) == 10)) || fout "samenvatting zegt niet 'gecomprimeerd, zonder beheerder' (Source: ${woorden:-?})"

grep -qx 'Template: x64;1043' "$werk/suminfo" || fout "samenvatting zegt niet 64-bit en Nederlands"
[[ "$(eigenschap ProductVersion)" == "$versie" ]] || fout "ProductVersion is '$(eigenschap ProductVersion)', niet $versie"
[[ "$(eigenschap ProductName)" == Mappingomzetter ]] || fout "ProductName ontbreekt"
[[ -n "$(eigenschap Manufacturer)" ]] || fout "Manufacturer ontbreekt"
# ALLUSERS set would make it a per-machine install, under an administrator.
[[ -z "$(rijen Property | awk -F'\t' '$1 == "ALLUSERS"')" ]] || fout "ALLUSERS is gezet: geen installatie per gebruiker"
icoon=$(eigenschap ARPPRODUCTICON)
[[ -n "$icoon" && -s "$werk/dump/_Streams/Icon.$icoon" ]] || fout "pictogram voor de lijst van programma's ontbreekt"
[[ "$(eigenschap ARPSIZE)" =~ ^[1-9][0-9]*$ ]] || fout "ARPSIZE ontbreekt"

# The files: the installed tree, and the two tables beside the programs.
mkdir "$werk/verwacht"
cp -rL "$inhoud/." "$werk/verwacht/"
cp "$inhoud/voorbeelden/convtabelbv.csv" "$inhoud/voorbeelden/convtabelez.csv" "$werk/verwacht/"
diff -r "$werk/verwacht" "$werk/uitgepakt/Programs/Mappingomzetter" >"$werk/verschil" 2>&1 ||
    { cat "$werk/verschil" >&2; fout "uitgepakte bestanden wijken af van $inhoud"; }
[[ "$(ls "$werk/uitgepakt")" == Programs && "$(ls "$werk/uitgepakt/Programs")" == Mappingomzetter ]] ||
    fout "bestanden buiten Programs\\Mappingomzetter"
[[ "$(rijen Directory | awk -F'\t' '$1 == "ProgrammasMap" { print $2 }')" == LocalAppDataFolder ]] ||
    fout "de programmamap staat niet onder LocalAppDataFolder"

# The database's code page: that of its Dutch texts.
[[ "$(tail -n +3 "$werk/dump/_ForceCodepage.idt" | tr -d '\r\0')" == $'1252\t_ForceCodepage' ]] ||
    fout "de codetabel van de database is niet 1252 ($(tail -n +3 "$werk/dump/_ForceCodepage.idt" | tr -d '\r\0' | cut -f1))"

# Every component has a value in HKCU as its key path (attribute 4, the key
# path a Registry row of root 1): a file in the user's profile is no key path.
rijen Registry >"$werk/registry"
rijen Component | awk -F'\t' -v reg="$werk/registry" '
    BEGIN { while ((getline r < reg) > 0) { split(r, v, "\t"); wortel[v[1]] = v[2] } }
    int($4 / 4) % 2 != 1 || wortel[$6] != "1" { print $1 }' >"$werk/zonderhkcu"
[[ ! -s "$werk/zonderhkcu" ]] || fout "componenten zonder waarde in HKCU als sleutel: $(tr '\n' ' ' <"$werk/zonderhkcu")"

# The tables: permanent, and installed only where no table of that name
# stands in the program's folder (its file search before the install).
for tabel in BV:convtabelbv.csv EZ:convtabelez.csv; do
    t=${tabel%%:*} naam=${tabel#*:}
    rij=$(rijen Component | awk -F'\t' -v c="Tabel$t" '$1 == c { print $4 "\t" $5 }')
    [[ "$rij" == $'276\tNOT TABEL'"$t"STAAT ]] || fout "component Tabel$t is niet blijvend of niet alleen waar $naam ontbreekt ($rij)"
    [[ "$(rijen AppSearch | awk -F'\t' -v p="TABEL${t}STAAT" '$1 == p { print $2 }')" == "Tabel$t" &&
       "$(rijen Signature | awk -F'\t' -v s="Tabel$t" '$1 == s { print $2 }')" == "$naam" &&
       "$(rijen DrLocator | awk -F'\t' -v s="Tabel$t" '$1 == s { print $3 "\t" $4 }')" == $'[LocalAppDataFolder]Programs\\Mappingomzetter\t0' ]] ||
        fout "geen zoekactie naar een bestaande $naam in de programmamap"
done

# Each folder in the user's profile is removed at uninstall when empty (or
# the profile keeps it, roaming): Programs, the program's folder and the
# examples.
for map in ProgrammasMap INSTALLDIR VOORBEELDEN; do
    rijen RemoveFile | awk -F'\t' -v m="$map" '$4 == m && $3 == "" && ($5 == 2 || $5 == 3)' | grep -q . ||
        fout "de map $map wordt bij verwijderen niet weggehaald"
done

# The programs' File rows carry the version the programs carry.
programmas=(omzetten.exe)
[[ "$bureaublad" == ja ]] && programmas+=(mappingomzetter.exe)
for p in "${programmas[@]}"; do
    verwacht=$(peversie "$inhoud/$p") || { fout "$p heeft geen versie"; continue; }
    [[ "$(rijen File | awk -F'\t' -v f="$p" '$1 == f { print $5 }')" == "$verwacht" ]] ||
        fout "de File-rij van $p heeft niet de versie $verwacht"
done

# Upgrades: an older or equal version replaced, a newer one refused.
rijen Upgrade | awk -F'\t' -v v="$versie" '$2 == "" && $3 == v && $5 == 513' | grep -q . ||
    fout "geen upgrade van oudere versies tot en met $versie"
rijen Upgrade | awk -F'\t' -v v="$versie" '$2 == v && $3 == "" && $5 == 2' | grep -q . ||
    fout "een nieuwere versie wordt niet herkend"
rijen LaunchCondition | grep -q 'nieuwere versie van Mappingomzetter' || fout "melding bij een oudere versie ontbreekt"
rijen LaunchCondition | grep -q '^NOT ALLUSERS'$'\t' || fout "een installatie per machine wordt niet geweigerd"
rijen InstallExecuteSequence | grep -q '^RemoveExistingProducts' || fout "RemoveExistingProducts ontbreekt"

# The PATH option, off unless PAD=1.
[[ "$(rijen Environment)" == $'Pad\t=-Path\t[INSTALLDIR];[~]\tPad' ]] || fout "PATH-regel ontbreekt of wijkt af"
[[ "$(rijen Condition)" == $'Pad\t1\tPAD="1" OR PADEERDER="1"' ]] || fout "voorwaarde PAD=1 ontbreekt"
[[ "$(rijen Feature | awk -F'\t' '$1 == "Pad" { print $6 }')" == 1000 ]] || fout "onderdeel Pad staat niet standaard uit"
for actie in WriteEnvironmentStrings RemoveEnvironmentStrings; do
    rijen InstallExecuteSequence | grep -q "^$actie"$'\t' || fout "$actie ontbreekt"
done

# Never .csv's default program: no row writes the default value of .csv, under
# whichever root (HKCR\.csv as much as HKCU\Software\Classes\.csv), nor the
# user's choice that Explorer keeps for it.
rijen Registry | awk -F'\t' '(tolower($3) ~ /(^|\\)\.csv$/ && $4 == "") || tolower($3) ~ /fileexts\\\.csv\\userchoice/' | grep -q . &&
    fout "het pakket zet het standaardprogramma voor .csv"
if [[ "$bureaublad" == ja ]]; then
    rijen Shortcut | awk -F'\t' '$2 == "ProgramMenuFolder" && $5 == "[INSTALLDIR]mappingomzetter.exe" && $9 != ""' | grep -q . ||
        fout "snelkoppeling in het startmenu ontbreekt"
    commando='"[INSTALLDIR]mappingomzetter.exe" "%1"'
    rijen Registry | awk -F'\t' -v c="$commando" '$3 == "Software\\Classes\\Applications\\mappingomzetter.exe\\shell\\open\\command" && $5 == c' | grep -q . ||
        fout "Applications\\mappingomzetter.exe opent niet met \"%1\""
    rijen Registry | awk -F'\t' '$3 == "Software\\Classes\\.csv\\OpenWithProgids" && $4 == "Mappingomzetter.csv"' | grep -q . ||
        fout ".csv\\OpenWithProgids noemt Mappingomzetter.csv niet"
else
    [[ -z "$(rijen Shortcut)" ]] || fout "snelkoppeling zonder mappingomzetter.exe"
fi
[[ $fouten -eq 0 ]]
