#!/usr/bin/env bash
# The report as a workbook, read back as a user's spreadsheet reads it:
# LibreOffice Calc (headless) turns each sheet into CSV, whose cells must be
# the characters of the lines (codes, dates and formulas stay text), and
# openpyxl looks at the cell types, the frozen header row, the filter and
# the widths. Also: a failed input leaves no rows, a long report goes on in
# a second sheet, and the CSV report's guarded "=1+1" stays text in Calc.
#   werkmap_in_spreadsheet.sh OMZETTEN
set -euo pipefail
omzetten=$1
command -v soffice >/dev/null || { echo "soffice ontbreekt (libreoffice-calc-nogui)"; exit 77; }
python=/usr/bin/python3
"$python" -c 'import openpyxl' 2>/dev/null || { echo "openpyxl ontbreekt (python3-openpyxl)"; exit 77; }

map=$(mktemp -d)
trap 'rm -rf "$map"' EXIT
cd "$map"
mkdir tabellen uit
# Entry 1 rewrites a code into a code, entry 2 into a formula, entry 3 is a
# formula-like old text; line 4 is never used.
printf '1000;1000.010\r\nOS.KAS;=1+1\r\n-min;+plus\r\nnooit;x\r\n' > tabellen/convtabelbv.csv
: > tabellen/convtabelez.csv
# One line per kind of cell that a spreadsheet would change (Windows-1252).
printf '%s\r\n' 0010 0010.010 1000.010 8000E10 123456789012345678 1-2 01-02 12-3 2024-03-12 '=1+1' OS.KAS -min \
    '  spaties  ' > codes.csv
printf 'A&B<c>"q";_x0041_\001\tmet tab \351 \200\r\n' >> codes.csv
printf '%0250d\r\n' 7 >> codes.csv
# A file that fails (a line too long to compare) after many rows.
"$python" -c "
import sys
sys.stdout.buffer.write(b'1000;regel\r\n' * 200000 + b'x' * 40000 + b'\r\n')" > lang.csv
printf '1000\r\n' > b.csv

status=0
"$omzetten" --tabellen tabellen --verslag verslag.xlsx codes.csv lang.csv b.csv >/dev/null 2>fout.txt || status=$?
[[ $status == 1 ]] || { echo "afsluitstatus $status, verwacht 1"; cat fout.txt; exit 1; }
grep -q '^omzetten: samenvatting van het verslag "'"$map"'/verslag.xlsx":$' fout.txt ||
    { echo "de samenvatting noemt het verslag niet"; cat fout.txt; exit 1; }
grep -q 'tabelregel is door geen enkele regel gebruikt: 4$' fout.txt || { cat fout.txt; exit 1; }
[[ -z $(ls -A | grep '\.tmp$' || true) ]] || { echo "tijdelijk bestand blijft staan"; ls -la; exit 1; }

soffice --headless -env:UserInstallation="file://$map/profiel" \
    --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir uit verslag.xlsx >/dev/null 2>&1

"$python" - "$map" <<'PY'
import csv, sys, openpyxl, os
map_ = sys.argv[1]
codes = open(os.path.join(map_, 'codes.csv'), 'rb').read().split(b'\r\n')[:-1]
tekst = [r.decode('cp1252') for r in codes]
ingang = {'1000.010': ('1', '1000', '1000.010'), 'OS.KAS': ('2', 'OS.KAS', '=1+1'), '-min': ('3', '-min', '+plus')}
verwacht = [['Bestand', 'Regel', 'Tabelregel', 'Oude tekst', 'Nieuwe tekst', 'Regel voor het omzetten']]
for i, t in enumerate(tekst, 1):
    tr, oud, nieuw = ingang.get(t, ('', '', ''))
    verwacht.append(['codes.csv', str(i), tr, oud, nieuw, t if len(t) <= 200 else t[:200] + '\u2026'])
verwacht.append(['b.csv', '1', '1', '1000', '1000.010', '1000'])

def lees(naam):
    with open(os.path.join(map_, 'uit', naam), encoding='utf-8', newline='') as f:
        return list(csv.reader(f, delimiter=';'))

fouten = []
gelezen = lees('verslag-Verslag.csv')
if gelezen != verwacht:
    for i in range(max(len(gelezen), len(verwacht))):
        g = gelezen[i] if i < len(gelezen) else None
        v = verwacht[i] if i < len(verwacht) else None
        if g != v:
            fouten.append('rij %d: Calc leest %r, verwacht %r' % (i + 1, g, v))
samen = lees('verslag-Samenvatting.csv')
# Calc gives each row of the sheet its four columns.
verwachtsamen = [['Bestand', 'Regels', 'Omgezet', 'Ongewijzigd'], ['codes.csv', '15', '3', '12'],
                 ['b.csv', '1', '1', '0'], ['', '', '', ''],
                 ['Tabel', 'Ongebruikt', 'Tabelregels die geen enkele regel gebruikte', ''],
                 ['tabellen/convtabelbv.csv', '1', '4', '']]
if samen != verwachtsamen:
    fouten.append('Samenvatting: Calc leest %r, verwacht %r' % (samen, verwachtsamen))

wb = openpyxl.load_workbook(os.path.join(map_, 'verslag.xlsx'))
if wb.sheetnames != ['Verslag', 'Samenvatting']:
    fouten.append('bladen %r' % wb.sheetnames)
ws = wb['Verslag']
if ws.freeze_panes != 'A2':
    fouten.append('kopregel niet vast: %r' % ws.freeze_panes)
if ws.auto_filter.ref != 'A1:F%d' % len(verwacht):
    fouten.append('filter %r' % ws.auto_filter.ref)
if not all(c.font.b for c in ws[1]):
    fouten.append('kopregel niet vet')
for rij in ws.iter_rows(min_row=2):
    for c in rij:
        soort = 'n' if c.column in (2, 3) else 's'
        if c.value is not None and c.data_type != soort:
            fouten.append('%s%d: soort %s, verwacht %s (%r)' % (c.column_letter, c.row, c.data_type, soort, c.value))
for kolom, letter in enumerate('ABCDEF'):
    langste = max(len(r[kolom]) for r in verwacht)
    breedte = ws.column_dimensions[letter].width
    if not (min(langste, 98) < breedte <= 100):
        fouten.append('kolom %s is %s breed voor %d tekens' % (letter, breedte, langste))
if wb['Samenvatting']['B2'].data_type != 'n':
    fouten.append('Samenvatting: aantallen geen getallen')
if fouten:
    print('\n'.join(fouten))
    sys.exit(1)
PY

# Past 1048575 rows the report goes on in "Verslag 2", with its own header.
"$python" -c "
import sys
sys.stdout.buffer.write(b'0010\r\n' * 1048580)" > veel.csv
"$omzetten" --tabellen tabellen --verslag veel.xlsx veel.csv >/dev/null 2>&1
"$python" - "$map/veel.xlsx" <<'PY'
import sys, zipfile, openpyxl
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
rijen = z.read('xl/worksheets/sheet1.xml').count(b'<row>')
assert rijen == 1048576, rijen
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
assert wb.sheetnames == ['Verslag', 'Verslag 2', 'Samenvatting'], wb.sheetnames
tweede = [[c.value for c in r] for r in wb['Verslag 2'].iter_rows()]
assert tweede[0][:2] == ['Bestand', 'Regel'], tweede[0]
assert [r[1] for r in tweede[1:]] == list(range(1048576, 1048581)), tweede
assert all(r[5] == '0010' for r in tweede[1:]), tweede
PY

# The CSV report guards a formula with a leading quote: Calc, reading it as
# a Dutch spreadsheet does, shows it as text and does not compute it.
"$omzetten" --tabellen tabellen --verslag verslag.csv codes.csv >/dev/null 2>&1
grep -q "^codes.csv;10;;;;\"'=1+1\"" verslag.csv || { echo "CSV-verslag zonder bescherming"; grep '1+1' verslag.csv; exit 1; }
grep -q "^codes.csv;11;2;OS.KAS;\"'=1+1\";OS.KAS" verslag.csv || { grep 'OS.KAS' verslag.csv; exit 1; }
soffice --headless -env:UserInstallation="file://$map/profiel" --infilter="CSV:59,34,1252,1,,1043" \
    --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir uit/csv verslag.csv >/dev/null 2>&1
regel=$(grep '^"codes.csv";10;' uit/csv/verslag.csv || true)
[[ $regel == "\"codes.csv\";10;;;;\"'=1+1\"" ]] || { echo "Calc las het CSV-verslag als: $regel"; exit 1; }
echo "werkmap en CSV-verslag gelezen zoals een spreadsheet ze leest"
