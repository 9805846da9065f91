#!/usr/bin/env bash
# Builds the Windows Installer package from an installed tree (cmake --install
# of the Windows build): wixl compiles mappingomzetter.wxs, msibuild adds what
# wixl has no words for, and controleermsi.sh reads the result back. The
# package appears whole or not at all: it is made in a scratch folder beside
# the output and moved into place only after every check passed.
#
# Usage: maakmsi.sh WXS INHOUD PICTOGRAM VERSIE BUREAUBLAD UIT.msi
#   INHOUD      the installed tree (omzetten.exe, README.md, voorbeelden/)
#   BUREAUBLAD  ja when mappingomzetter.exe belongs in the package, else nee
set -euo pipefail

if [[ $# -ne 6 ]]; then
    echo "gebruik: maakmsi.sh WXS INHOUD PICTOGRAM VERSIE ja|nee UIT.msi" >&2
    exit 2
fi
wxs=$(realpath "$1")
inhoud=$(realpath "$2")
pictogram=$(realpath "$3")
versie=$4
bureaublad=$5
uit=$6
hier=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
fout() { echo "maakmsi: $*" >&2; exit 1; }
source "$hier/peversie.sh"

# A package without the program it is asked for (or with one it was not asked
# for) is a build fault, not a smaller package.
case "$bureaublad" in
ja) [[ -f "$inhoud/mappingomzetter.exe" ]] || fout "mappingomzetter.exe ontbreekt in $inhoud" ;;
nee) [[ ! -e "$inhoud/mappingomzetter.exe" ]] || fout "mappingomzetter.exe staat in $inhoud maar hoort niet in het pakket" ;;
*) fout "BUREAUBLAD moet ja of nee zijn, niet '$bureaublad'" ;;
esac
# Windows Installer compares three numbers, each within its range.
[[ "$versie" =~ ^[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || fout "versie '$versie' is niet van de vorm 1.2 of 1.2.3"

mkdir -p "$(dirname "$uit")"
werk=$(mktemp -d "$(dirname "$uit")/.maakmsi-XXXXXX")
trap 'rm -rf "$werk"' EXIT
# wixl takes sources relative to the folder it runs in.
ln -s "$inhoud" "$werk/inhoud"
cp "$pictogram" "$werk/mappingomzetter.ico"

# The size shown in the list of installed programs, in KiB: the files and
# the two tables installed beside the programs.
bytes=$(find -L "$inhoud" -type f -printf '%s\n' |
    cat - <(stat -c %s "$inhoud/voorbeelden/convtabelbv.csv" "$inhoud/voorbeelden/convtabelez.csv") |
    awk '{ s += $1 } END { print s }')
grootte=$(((bytes + 1023) / 1024))

pakket=$werk/pakket.msi
(cd "$werk" && wixl --arch x64 -D Versie="$versie" -D Grootte="$grootte" \
    -D Bureaublad="$([[ $bureaublad == ja ]] && echo 1 || echo 0)" \
    -o "$pakket" "$wxs") >"$werk/wixl.log" 2>&1 || { cat "$werk/wixl.log" >&2; fout "wixl kon $wxs niet bouwen"; }
# wixl warns about an attribute it does not know and goes on without it: a
# misspelt or unsupported attribute would silently drop a behaviour.
if [[ -s "$werk/wixl.log" ]]; then
    cat "$werk/wixl.log" >&2
    fout "wixl gaf waarschuwingen bij $wxs"
fi

# What wixl cannot write, in SQL on its tables:
# - the tables beside the programs: permanent (16) and never overwritten
#   (128) besides 64-bit (256), so that an upgrade or an uninstall leaves a
#   table the user changed alone and an install only fills a gap;
# - an upgrade also replaces another build of the same version (maximum
#   inclusive, 512), with the features it had (1); two builds of one version
#   would otherwise stand side by side in the list of installed programs;
# - the PATH option: the folder put first in the user's Path (which Windows
#   puts after the system's) and taken out again at uninstall (=-, ;[~]),
#   for the feature Pad, which PAD=1 turns on and an upgrade keeps
#   (MigrateFeatureStates would keep it too, but wine does not migrate).
#   First rather than last: wine takes an entry at the end out without its
#   separator, and an upgrade would then leave one ';' more each time.
# - the summary's language: Dutch, as the package's texts (wixl writes 1033).
# - the database's code page: 1252, which its Dutch texts are written in
#   (wixl leaves it neutral, and a Windows with another ANSI code page would
#   show them garbled);
# - the tables: installed only when no table of that name stands in the
#   folder (a file search before the install), permanent, and keyed by a
#   value of their own (no "never overwritten": with a registry key path it
#   would look at that value, and a deleted table would not come back);
# - Programs, above the program's folder, removed at uninstall when empty;
# - the programs' versions in their File rows, read from the programs
#   themselves, so that an upgrade compares them as versioned files (which
#   have no file hash).
upgradecode=$(msiinfo export "$pakket" Property | awk -F'\t' '$1 == "UpgradeCode" { print toupper($2) }' | tr -d '\r')
[[ -n "$upgradecode" ]] || fout "geen UpgradeCode in het pakket"
printf '\r\n\r\n1252\t_ForceCodepage\r\n' >"$werk/_ForceCodepage.idt"
programmas=(omzetten.exe)
[[ $bureaublad == ja ]] && programmas+=(mappingomzetter.exe)
versies=()
for p in "${programmas[@]}"; do
    v=$(peversie "$inhoud/$p") || fout "$p heeft geen versie"
    versies+=(-q "UPDATE \`File\` SET \`Version\` = '$v' WHERE \`File\` = '$p'"
              -q "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = '$p'")
done
tabellen=()
for t in BV EZ; do
    naam=convtabel${t,,}.csv
    tabellen+=(-q "UPDATE \`Component\` SET \`Attributes\` = 276, \`Condition\` = 'NOT TABEL${t}STAAT' WHERE \`Component\` = 'Tabel$t'"
               -q "INSERT INTO \`Signature\` (\`Signature\`, \`FileName\`) VALUES ('Tabel$t', '$naam')"
               -q "INSERT INTO \`DrLocator\` (\`Signature_\`, \`Path\`, \`Depth\`) VALUES ('Tabel$t', '[LocalAppDataFolder]Programs\\Mappingomzetter', 0)"
               -q "INSERT INTO \`AppSearch\` (\`Property\`, \`Signature_\`) VALUES ('TABEL${t}STAAT', 'Tabel$t')")
done
msibuild "$pakket" -i "$werk/_ForceCodepage.idt" >"$werk/msibuild.log" 2>&1 ||
    { cat "$werk/msibuild.log" >&2; fout "msibuild kon de codetabel niet zetten"; }
msibuild "$pakket" \
    "${versies[@]}" \
    -q "CREATE TABLE \`DrLocator\` (\`Signature_\` CHAR(72) NOT NULL, \`Parent\` CHAR(72), \`Path\` CHAR(255), \`Depth\` SHORT PRIMARY KEY \`Signature_\`, \`Parent\`, \`Path\`)" \
    "${tabellen[@]}" \
    -q "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`DirProperty\`, \`InstallMode\`) VALUES ('ProgrammasMap', 'Omzetten', 'ProgrammasMap', 2)" \
    -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgradecode', '$versie', 513, 'WIX_UPGRADE_DETECTED')" \
    -q "CREATE TABLE \`Environment\` (\`Environment\` CHAR(72) NOT NULL, \`Name\` CHAR(255) NOT NULL LOCALIZABLE, \`Value\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`Environment\`)" \
    -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('Pad', '=-Path', '[INSTALLDIR];[~]', 'Pad')" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)" \
    -q "CREATE TABLE \`Condition\` (\`Feature_\` CHAR(38) NOT NULL, \`Level\` SHORT NOT NULL, \`Condition\` CHAR(255) PRIMARY KEY \`Feature_\`, \`Level\`)" \
    -q "INSERT INTO \`Condition\` (\`Feature_\`, \`Level\`, \`Condition\`) VALUES ('Pad', 1, 'PAD=\"1\" OR PADEERDER=\"1\"')" \
    -s "Mappingomzetter $versie" Mappingomzetter "x64;1043" \
    >"$werk/msibuild.log" 2>&1 || { cat "$werk/msibuild.log" >&2; fout "msibuild kon het pakket niet afmaken"; }

"$hier/controleermsi.sh" "$pakket" "$inhoud" "$versie" "$bureaublad" || fout "het pakket is afgekeurd; $uit is niet geschreven"
mv -f "$pakket" "$uit"
