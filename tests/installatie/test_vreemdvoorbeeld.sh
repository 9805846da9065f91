#!/usr/bin/env bash
# A converted copy left in examples/ by trying the program in a clone, as the
# README's tour does, is in no package: in a copy of the sources with
# "examples/mapping OMGEZET.csv" added, cmake --install and the package (the
# .deb, or the .msi for a Windows build) hold the three example files only,
# equal to the sources'. The programs are the build's own, copied in, so
# nothing is compiled again.
#
#   test_vreemdvoorbeeld.sh deb BRON OMZETTEN
#   test_vreemdvoorbeeld.sh msi BRON OMZETTEN.EXE   (the cross build's)
set -euo pipefail
soort=$1
bron=$(realpath "$2")
programma=$(realpath "$3")
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
fout() { echo "FOUT: $*" >&2; exit 1; }

kopie=$werk/bron
mkdir "$kopie"
tar -C "$bron" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$kopie" -xf -
vreemd="mapping OMGEZET.csv"
printf '1000;Kas;NS.KAS\r\n' >"$kopie/examples/$vreemd"

opties=(-DMAPPING_GUI=OFF -DMAPPING_TESTS=OFF -DMAPPING_BENCH=OFF)
[[ $soort == msi ]] && opties+=(-DCMAKE_TOOLCHAIN_FILE="$kopie/cmake/mingw-w64.cmake")
cmake -S "$kopie" -B "$werk/bouw" -G Ninja "${opties[@]}" >"$werk/cmake.log" 2>&1 || { cat "$werk/cmake.log"; fout "cmake"; }
mkdir -p "$werk/bouw/bin"
cp "$programma" "$werk/bouw/bin/"
# The build's own programs stand for the copy's.
touch "$werk/bouw/bin/$(basename "$programma")"

# The three files, each equal to the sources', and nothing else.
voorbeelden() {
    local map=$1 lijst
    lijst=$(cd "$map" && find . -type f | sort | tr '\n' ' ')
    [[ "$lijst" == "./convtabelbv.csv ./convtabelez.csv ./mapping.csv " ]] || fout "voorbeelden in $2: $lijst"
    for f in convtabelbv.csv convtabelez.csv mapping.csv; do
        cmp -s "$map/$f" "$bron/examples/$f" || fout "$f in $2 wijkt af van de bron"
    done
}

case "$soort" in
deb)
    cmake --build "$werk/bouw" --target mapping_gzip >/dev/null
    cmake --install "$werk/bouw" --prefix "$werk/inhoud" >/dev/null
    voorbeelden "$werk/inhoud/share/doc/mappingomzetter/voorbeelden" "cmake --install"
    (cd "$werk/bouw" && cpack -G DEB >"$werk/cpack.log" 2>&1) || { cat "$werk/cpack.log"; fout "cpack"; }
    deb=$(find "$werk/bouw/pakket" -name '*.deb' | head -n 1)
    [[ -n "$deb" ]] || fout "geen .deb gemaakt"
    mkdir "$werk/deb"
    dpkg-deb -x "$deb" "$werk/deb"
    voorbeelden "$werk/deb/usr/share/doc/mappingomzetter/voorbeelden" "het .deb-pakket"
    ! dpkg-deb -c "$deb" | grep -F "OMGEZET" || fout "het .deb-pakket bevat een omgezette kopie"
    ;;
msi)
    cmake --install "$werk/bouw" --prefix "$werk/inhoud" >/dev/null
    voorbeelden "$werk/inhoud/voorbeelden" "cmake --install"
    versie=$(sed -n 's/^project(mappingomzetter VERSION \([0-9.]*\).*/\1/p' "$kopie/CMakeLists.txt")
    # As the build makes it, checked by its read-back: an extra file would
    # have it refused.
    bash "$kopie/packaging/windows/maakmsi.sh" "$kopie/packaging/windows/mappingomzetter.wxs" "$werk/inhoud" \
        "$kopie/app/icons/mappingomzetter.ico" "$versie" nee "$werk/pakket.msi" >"$werk/msi.log" 2>&1 ||
        { cat "$werk/msi.log"; fout "het pakket is niet gemaakt"; }
    mkdir "$werk/msi"
    (cd "$werk/msi" && msiextract "$werk/pakket.msi" >"$werk/bestanden.txt")
    ! grep -F "OMGEZET" "$werk/bestanden.txt" || fout "het .msi-pakket bevat een omgezette kopie"
    map=$(dirname "$(find "$werk/msi" -path '*voorbeelden/mapping.csv' | head -n 1)")
    [[ -d "$map" ]] || fout "geen voorbeelden in het .msi-pakket"
    voorbeelden "$map" "het .msi-pakket"
    ;;
*) fout "onbekende soort $soort" ;;
esac
echo "geen omgezette kopie in de pakketten"
