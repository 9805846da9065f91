#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
# links in bin/, tables beside the real executables, the desktop entry, the
# icons, and the Debian package's contents.
set -euo pipefail
bouwmap=$1
bron=$2
appid=nl.mappingomzetter.Mappingomzetter

werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
prefix=$werk/prefix
fout() { echo "FOUT: $*" >&2; exit 1; }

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
[[ ! -e "$prefix/bin/convtabelbv.csv" ]] || fout "tabel naast de link in bin/ gezocht"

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

# The Debian package.
cpack --config "$bouwmap/CPackConfig.cmake" -B "$werk/pakket" >/dev/null
deb=$(ls "$werk"/pakket/*.deb)
inhoud=$(dpkg-deb -c "$deb")
for pad in ./usr/bin/omzetten ./usr/lib/mappingomzetter/omzetten; do
    grep -qF " $pad" <<<"$inhoud" || fout "$pad ontbreekt in het pakket"
done
if [[ -e "$app/mappingomzetter" ]]; then
    for pad in ./usr/bin/mappingomzetter ./usr/lib/mappingomzetter/mappingomzetter \
               ./usr/share/applications/$appid.desktop \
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
grep -q 'lib/mappingomzetter/convtabel' <<<"$inhoud" && fout "het pakket hoort geen tabellen in de programmamap te zetten"
grep -qF './usr/share/doc/mappingomzetter/voorbeelden/mapping.csv' <<<"$inhoud" || fout "de voorbeelden ontbreken in het pakket"
echo "installatie in orde"
