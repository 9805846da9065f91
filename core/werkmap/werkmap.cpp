/*
 * Streams the report's rows into a zip container as worksheets and adds the other parts of the
 * workbook at the end. Each sheet is one deflate stream in two parts: a stored block of fixed
 * size, written blank by beginblad(), and the rows that pakker_ compresses behind it. schrijf()
 * splits the rows over sheets at NUL bytes and notes a mark, to which terug() can cut file, sheets
 * and counters back together. voltooi() comes last and once: it ends the pakker_, fills in the
 * blank blocks and writes the summary, the lists of sheets, the shared texts and the styles.
 */
#include "werkmap.h"

#include "celtekst.h"
#include "processoren.h"
#include "uitvoerbestand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace {

// The room the sheet's start has: its XML declaration, the view, the
// columns and the size, with room to spare.
constexpr std::size_t kopruimte = 2048;
// No more threads for the compression than this: past it the disk and the
// run itself set the pace.
constexpr unsigned maxpakdraden = 8;

constexpr std::string_view xmlkop = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view hoofd = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relaties = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// "A1:F12"
std::string gebied(int kolommenaantal, std::uint64_t rijen) {
    // One letter names the last column, so this holds for 1 to 26 columns; 6 gives 'F'.
    return "A1:" + std::string(1, static_cast<char>('A' + kolommenaantal - 1)) + std::to_string(rijen);
}

// A column's width in the characters of the standard font: its widest
// cell with a margin, the bold header's too, and no wider than a screen.
double breedtevan(std::size_t tekens, std::size_t kop) {
    // Bold letters run wider, hence the factor for the header: cells of 10 and a header of 12 give
    // 13.8 + 2 = 15.8.
    const double b = std::max(static_cast<double>(tekens), 1.15 * static_cast<double>(kop)) + 2;
    return std::min(b, 100.0);
}

std::string kolomxml(const std::vector<double>& breedtes) {
    std::string s = "<cols>";
    for (std::size_t k = 0; k < breedtes.size(); ++k) {
        char b[96];
        // Columns count from 1 in the sheet, and each gets an element of its own, with min equal
        // to max.
        std::snprintf(b, sizeof b, "<col min=\"%zu\" max=\"%zu\" width=\"%.2f\" customWidth=\"1\"/>", k + 1, k + 1,
                      breedtes[k]);
        s += b;
    }
    return s + "</cols>";
}

// Stops before <sheetData>, so that voltooi() can put its padding between two elements, where
// spaces mean nothing. Only one sheet should be `gekozen`, the one that activeTab names.
std::string bladbegin(const std::string& grootte, const std::vector<double>& breedtes, bool gekozen) {
    std::string s(xmlkop);
    s += "<worksheet xmlns=\"";
    s += hoofd;
    s += "\" xmlns:r=\"";
    s += relaties;
    s += "\"><dimension ref=\"" + grootte + "\"/><sheetViews><sheetView ";
    if (gekozen) s += "tabSelected=\"1\" ";
    s += "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/>";
    s += kolomxml(breedtes);
    return s;
}

// After the rows: the filter over them, and no "number stored as text"
// marks on the codes, which are text on purpose.
std::string bladeinde(const std::string& grootte) {
    return "</sheetData><autoFilter ref=\"" + grootte +
           "\"/><ignoredErrors><ignoredError sqref=\"A1:XFD1048576\" numberStoredAsText=\"1\"/></ignoredErrors>"
           "</worksheet>";
}

unsigned pakdraden() { return std::min(bruikbareprocessoren(), maxpakdraden); }

}  // namespace

Werkmap::Werkmap(Uitvoerbestand& uit) : uit_(uit), zip_(uit) {
    // Must exist before beginblad(), which sets its counters to zero.
    pakker_ = std::make_unique<Inpakker>(uit_, pakdraden());
    beginblad();
}

Werkmap::~Werkmap() = default;

void Werkmap::beginblad() {
    Blad b;
    b.ingang = zip_.begin("xl/worksheets/sheet" + std::to_string(bladen_.size() + 1) + ".xml");
    // Where the stored block's own header begins; voltooi() finds the blank text 5 bytes further
    // on.
    b.blokbegin = uit_.lengte();
    // A stored block (not the last) of kopruimte bytes, filled in at the end.
    std::string blok(5 + kopruimte, ' ');
    // A stored block's header: a zero byte for "not the last, stored", then the length and its
    // complement, low byte first. 2048 is 0x0800, so the bytes are 00 08 FF F7. The length has 16
    // bits, which limits kopruimte to 65535.
    blok[0] = 0;
    blok[1] = static_cast<char>(kopruimte & 0xFF);
    blok[2] = static_cast<char>(kopruimte >> 8);
    blok[3] = static_cast<char>(~kopruimte & 0xFF);
    blok[4] = static_cast<char>((~kopruimte >> 8) & 0xFF);
    uit_.schrijf(blok.data(), blok.size());
    // The counters start after the blank block, so they cover only what the pakker_ writes for
    // this sheet.
    pakker_->herstel({});
    bladen_.push_back(b);
}

void Werkmap::eindigblad(const std::string& staart) {
    pakker_->schrijf(staart.data(), staart.size());
    pakker_->sluit();
    // Taken after sluit(), so that the packed length includes the stream's closing bytes.
    bladen_.back().romp = pakker_->stand();
}

void Werkmap::schrijf(const char* data, std::size_t n) {
    // A mark is noted only where a call begins, so the rows must be handed over with a boundary at
    // that place. The second test keeps the same mark from being noted twice.
    if (gegeven_ == merk_.load(std::memory_order_acquire) && (!gemerkt_ || gemerkt_->plek != gegeven_)) {
        // Everything before the mark must be in the file first, or its length and the counters
        // would not belong to the same point.
        pakker_->leeg();
        gemerkt_ = Merk{gegeven_, uit_.lengte(), pakker_->stand(), bladen_.size(), zip_.aantal()};
    }
    // Counts the bytes as given, NULs included, since merkbij() and terug() name places in that
    // count.
    gegeven_ += n;
    for (const char* e = data + n; data < e;) {
        const char* nul = static_cast<const char*>(std::memchr(data, '\0', static_cast<std::size_t>(e - data)));
        if (!nul) {
            pakker_->schrijf(data, static_cast<std::size_t>(e - data));
            break;
        }
        pakker_->schrijf(data, static_cast<std::size_t>(nul - data));
        // A full sheet has 1048575 rows and its header row, so its range ends at row 1048576.
        eindigblad(bladeinde(gebied(kolommen, bladrijen + 1)));
        beginblad();
        const std::string kop = werkbladkop();
        pakker_->schrijf(kop.data(), kop.size());
        // The NUL only separates; it never reaches the sheet.
        data = nul + 1;
    }
}

void Werkmap::terug(std::uint64_t plek) {
    if (plek >= gegeven_) return;
    // Only the last mark noted is kept, so no earlier place can be gone back to.
    if (!gemerkt_ || gemerkt_->plek != plek) throw std::logic_error("Werkmap::terug zonder merk");
    // Pieces still with the threads must be written before the cut, or they would land in the file
    // after it.
    pakker_->leeg();
    uit_.kortin(gemerkt_->bestand);
    pakker_->herstel(gemerkt_->stand);
    // Sheets begun after the mark disappear here and in the container alike; the one open at the
    // mark is last again and takes the next rows.
    bladen_.resize(gemerkt_->bladen);
    zip_.terug(gemerkt_->ingangen);
    gegeven_ = plek;
}

void Werkmap::voltooi(std::uint64_t rijen, const std::vector<Bestand>& bestanden, const std::vector<Tabel>& tabellen) {
    // The rows of the last sheet: 1500000 rows on two sheets leave 1500000 - 1048575 = 451425, and
    // the header row makes its range end at 451426.
    const std::uint64_t laatste = rijen - (bladen_.size() - 1) * bladrijen;
    eindigblad(bladeinde(gebied(kolommen, laatste + 1)));
    // Joins the threads. From here on the file is written directly, and schrijf() and terug() can
    // no longer be used.
    pakker_.reset();

    // Each sheet's start, now that the widths are known.
    static const std::size_t kopbreedte[kolommen] = {7, 5, 10, 10, 12, 23};
    // The numbers in kopbreedte are the lengths of the names in werkbladkop(), so the two must
    // change together. All sheets get the same widths, those of the whole report.
    std::vector<double> b;
    for (int k = 0; k < kolommen; ++k) b.push_back(breedtevan(breedtes.breedte(k), kopbreedte[k]));
    for (std::size_t i = 0; i < bladen_.size(); ++i) {
        const Blad& blad = bladen_[i];
        std::string kop = bladbegin(gebied(kolommen, (i + 1 < bladen_.size() ? bladrijen : laatste) + 1), b, i == 0);
        // The 11 is the length of "<sheetData>", which has to close the block exactly, as the rows
        // follow at once. A start of 900 bytes gets 2048 - 900 - 11 = 1137 spaces.
        if (kop.size() + 11 > kopruimte) throw std::logic_error("Werkmap: het begin van het blad past niet");
        kop.append(kopruimte - kop.size() - 11, ' ');
        kop += "<sheetData>";
        uit_.overschrijf(blad.blokbegin + 5, kop.data(), kop.size());
        const auto kopcrc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(kop.data()), static_cast<uInt>(kop.size())));
        // The container needs the CRC and lengths of the whole sheet. The start's CRC is known
        // only now, so it is joined in front of the rows' CRC; the packed size counts the 5 bytes
        // of block header as well.
        zip_.einde(blad.ingang, crc32samen(kopcrc, blad.romp.crc, blad.romp.ongepakt), kopruimte + blad.romp.ongepakt,
                   5 + kopruimte + blad.romp.gepakt);
    }
    const std::size_t n = bladen_.size();

    // The summary: small, made whole.
    std::string s;
    // Starts with the lengths of the four names below; longer cells widen them.
    std::vector<std::size_t> w = {7, 6, 7, 11};
    s += "<sheetData><row>";
    for (const char* naam : {"Bestand", "Regels", "Omgezet", "Ongewijzigd"}) tekstcelutf8(naam, s, 1);
    s += "</row>";
    // Counts the rows written, the header included, for the sheet's range.
    std::uint64_t rij = 1;
    for (const Bestand& f : bestanden) {
        s += "<row>";
        tekstcelutf8(f.naam, s);
        getalcel(f.regels, s);
        getalcel(f.omgezet, s);
        // Unsigned, so `omgezet` may not exceed `regels`.
        getalcel(f.regels - f.omgezet, s);
        s += "</row>";
        w[0] = std::max(w[0], tekensvanutf8(f.naam));
        w[1] = std::max(w[1], std::to_string(f.regels).size());
        ++rij;
    }
    if (!tabellen.empty()) {
        s += "<row/><row>";
        for (const char* naam : {"Tabel", "Ongebruikt", "Tabelregels die geen enkele regel gebruikte"})
            tekstcelutf8(naam, s, 1);
        s += "</row>";
        // The empty row that sets the tables apart, and their header row.
        rij += 2;
        for (const Tabel& t : tabellen) {
            const std::string lijst = reeksen(t.ongebruikt);
            s += "<row>";
            tekstcelutf8(t.naam, s);
            getalcel(t.ongebruikt.size(), s);
            tekstcelutf8(lijst, s);
            s += "</row>";
            w[0] = std::max(w[0], tekensvanutf8(t.naam));
            w[2] = std::max(w[2], tekensvanutf8(lijst));
            ++rij;
        }
    }
    s += "</sheetData></worksheet>";
    std::vector<double> sb;
    for (std::size_t k = 0; k < w.size(); ++k) sb.push_back(breedtevan(w[k], k == 2 && !tabellen.empty() ? 10 : 7));
    // Made after the rows, as the range and the widths come from them; the rows were kept apart in
    // `s` for this.
    const std::string samenvatting = bladbegin(gebied(4, rij), sb, false) + s;
    zip_.bestand("xl/worksheets/sheet" + std::to_string(n + 1) + ".xml", samenvatting);

    // The sheets, their filters and their parts: "Verslag", "Verslag 2", ...
    // and the summary last.
    std::string bladenxml, filters, rels, soorten;
    const std::string soort = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // One round more than there are report sheets: the last is the summary. With two, the names
    // are "Verslag", "Verslag 2" and "Samenvatting", as rId1 to rId3; styles and shared strings
    // then take rId4 and rId5.
    for (std::size_t i = 0; i <= n; ++i) {
        const std::string nr = std::to_string(i + 1);
        const std::string naam = i == n ? "Samenvatting" : i == 0 ? "Verslag" : "Verslag " + nr;
        bladenxml += "<sheet name=\"" + naam + "\" sheetId=\"" + nr + "\" r:id=\"rId" + nr + "\"/>";
        // The filter's hidden name must give the same range as the autoFilter in bladeinde().
        // localSheetId counts the sheets from 0, while sheetId counts from 1. The summary has no
        // filter.
        if (i < n)
            filters += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
                       "\" hidden=\"1\">'" + naam + "'!$A$1:$F$" +
                       std::to_string((i + 1 < n ? bladrijen : laatste) + 1) + "</definedName>";
        rels += "<Relationship Id=\"rId" + nr + "\" Type=\"" + std::string(relaties) +
                "/worksheet\" Target=\"worksheets/sheet" + nr + ".xml\"/>";
        soorten += "<Override PartName=\"/xl/worksheets/sheet" + nr + ".xml\" ContentType=\"" + soort +
                   "worksheet+xml\"/>";
    }
    zip_.bestand("xl/workbook.xml", std::string(xmlkop) + "<workbook xmlns=\"" + std::string(hoofd) +
                                        "\" xmlns:r=\"" + std::string(relaties) +
                                        "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>" +
                                        bladenxml + "</sheets><definedNames>" + filters +
                                        "</definedNames></workbook>");
    zip_.bestand("xl/_rels/workbook.xml.rels",
                 std::string(xmlkop) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels +
                     "<Relationship Id=\"rId" + std::to_string(n + 2) + "\" Type=\"" + std::string(relaties) +
                     "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId" + std::to_string(n + 3) +
                     "\" Type=\"" + std::string(relaties) +
                     "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    // Written after the rows, whose cells refer to these texts.
    zip_.bestand("xl/sharedStrings.xml", teksten.xml());
    // Cells name their style by its place in cellXfs, from 0, so the order matters: 0 is the plain
    // font and 1 the bold one of the header cells.
    zip_.bestand("xl/styles.xml",
                 std::string(xmlkop) + "<styleSheet xmlns=\"" + std::string(hoofd) +
                     "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                     "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                     "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                     "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                     "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                     "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                     "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                     "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
                     "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                     "</styleSheet>");
    zip_.bestand("_rels/.rels",
                 std::string(xmlkop) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"" + std::string(relaties) +
                     "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // Each sheet needs its Override from `soorten`; without one it would count as plain XML by its
    // extension.
    zip_.bestand("[Content_Types].xml",
                 std::string(xmlkop) +
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + soort + "sheet.main+xml\"/>"
                     + soorten +
                     "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + soort + "styles+xml\"/>"
                     "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + soort + "sharedStrings+xml\"/></Types>");
    zip_.sluit();
}

std::string reeksen(const std::vector<std::int64_t>& nummers) {
    std::string uit;
    // Each round takes the longest run from i to j in which every number is one more than the
    // last: 1, 2, 3, 5, 8, 9 becomes "1–3, 5, 8–9". An empty list gives an empty text.
    for (std::size_t i = 0; i < nummers.size();) {
        std::size_t j = i;
        while (j + 1 < nummers.size() && nummers[j + 1] == nummers[j] + 1) ++j;
        if (!uit.empty()) uit += ", ";
        uit += std::to_string(nummers[i]);
        if (j > i) uit += "\xE2\x80\x93" + std::to_string(nummers[j]);
        i = j + 1;
    }
    return uit;
}
