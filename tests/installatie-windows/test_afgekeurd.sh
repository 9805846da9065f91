#!/usr/bin/env bash
# Packages that must not come out of the build: maakmsi.sh fails on each,
# names the fault, and leaves neither a package nor its scratch folder; an
# older package at the same place stays as it was.
# Usage: test_afgekeurd.sh PACKAGINGMAP INHOUD PICTOGRAM VERSIE ja|nee
set -euo pipefail
bron=$1
inhoud=$2
pictogram=$3
versie=$4
bureaublad=$5
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
fouten=0

# Case $1: the wxs made by the sed script $2 from the real one, with the tree
# $3; the message must hold $4. $5 stands for BUREAUBLAD when given.
geval() {
    local naam=$1 sedscript=$2 boom=$3 verwacht=$4 uit="$werk/$1/pakket.msi"
    mkdir "$werk/$naam"
    sed -e "$sedscript" "$bron/mappingomzetter.wxs" >"$werk/$naam/pakket.wxs"
    printf 'ouder pakket' >"$uit"
    if bash "$bron/maakmsi.sh" "$werk/$naam/pakket.wxs" "$boom" "$pictogram" "$versie" "${5:-$bureaublad}" "$uit" \
        >"$werk/$naam/uit" 2>&1; then
        echo "FOUT: $naam: gebouwd"
        fouten=$((fouten + 1))
    elif ! grep -qF -- "$verwacht" "$werk/$naam/uit"; then
        echo "FOUT: $naam: de melding noemt '$verwacht' niet:"
        cat "$werk/$naam/uit"
        fouten=$((fouten + 1))
    elif [[ "$(cat "$uit")" != "ouder pakket" || -n "$(find "$werk/$naam" -name '.maakmsi-*')" ]]; then
        echo "FOUT: $naam: het oudere pakket is veranderd of er bleef iets achter"
        fouten=$((fouten + 1))
    else
        echo "afgekeurd: $naam"
    fi
}

# A tree with one file more than the package lists.
cp -r "$inhoud" "$werk/meer"
printf 'extra\r\n' >"$werk/meer/voorbeelden/extra.csv"

geval onbekend-attribuut '0,/KeyPath="yes"/s//KeyPad="yes"/' "$inhoud" "wixl gaf waarschuwingen"
geval bestand-weg 's#inhoud/README.md#inhoud/LEESMIJ.md#' "$inhoud" "wixl kon"
geval bestand-meer '' "$werk/meer" "uitgepakte bestanden wijken af"
geval per-machine 's#<Media #<Property Id="ALLUSERS" Value="1"/><Media #' "$inhoud" "ALLUSERS is gezet"
geval tabel-niet-blijvend 's#Component Id="TabelEZ"#Component Id="TabelEz"#; s#ComponentRef Id="TabelEZ"#ComponentRef Id="TabelEz"#' \
    "$inhoud" "component TabelEZ is niet blijvend"
geval bestand-als-sleutel 's#<File Id="README.md" Source="inhoud/README.md"/>#<File Id="README.md" Source="inhoud/README.md" KeyPath="yes"/>#; s#Name="Leesmij" Type="integer" Value="1" KeyPath="yes"#Name="Leesmij" Type="integer" Value="1"#' \
    "$inhoud" "componenten zonder waarde in HKCU als sleutel: Leesmij"
geval csv-standaard 's#<RegistryValue Root="HKCU" Key="Software\\Mappingomzetter" Name="Pad"#<RegistryValue Root="HKCU" Key="Software\\Classes\\.csv" Type="string" Value="Mappingomzetter.csv"/>&#' \
    "$inhoud" "standaardprogramma voor .csv"
geval csv-standaard-hkcr 's#<RegistryValue Root="HKCU" Key="Software\\Mappingomzetter" Name="Pad"#<RegistryValue Root="HKCR" Key=".csv" Type="string" Value="Mappingomzetter.csv"/>&#' \
    "$inhoud" "standaardprogramma voor .csv"
if [[ $bureaublad == nee ]]; then
    geval bureaublad-ontbreekt '' "$inhoud" "mappingomzetter.exe ontbreekt" ja
else
    geval bureaublad-te-veel '' "$inhoud" "hoort niet in het pakket" nee
fi

# A package that does not read back.
bash "$bron/maakmsi.sh" "$bron/mappingomzetter.wxs" "$inhoud" "$pictogram" "$versie" "$bureaublad" "$werk/goed.msi" >/dev/null
bash "$bron/controleermsi.sh" "$werk/goed.msi" "$inhoud" "$versie" "$bureaublad" || { echo "FOUT: het goede pakket is afgekeurd"; fouten=$((fouten + 1)); }
head -c 20000 "$werk/goed.msi" >"$werk/kapot.msi"
if bash "$bron/controleermsi.sh" "$werk/kapot.msi" "$inhoud" "$versie" "$bureaublad" >"$werk/kapot.uit" 2>&1; then
    echo "FOUT: een afgebroken pakket is goedgekeurd"
    fouten=$((fouten + 1))
else
    echo "afgekeurd: afgebroken pakket"
fi
[[ $fouten -eq 0 ]]
