/*
 * Warns of entries that a spreadsheet or editor has saved differently from what the user typed,
 * and of entries too long to be reached. ingang() takes the entries in table order, numbers them
 * itself and reports through meld_ at once; einde() comes after the last, since a header row shows
 * only against the other entries. The texts of one line overlap, so scan() and nieuwcijfer() keep
 * state per line instead of reading the same bytes for each entry.
 */
#include "valkuilen.h"

#include "overloop.h"
#include "tabeltekst.h"

#include <string>

namespace {

// 0xA0 is the no-break space of Windows-1252, which looks like a plain one. The parameter is
// unsigned because a signed char would never equal 0xA0.
bool wit(unsigned char b) { return b == ' ' || b == '\t' || b == 0xA0; }

const char* witnaam(unsigned char b) {
    if (b == '\t') return "een tab";
    if (b == 0xA0) return "een harde spatie (0xA0)";
    return "een spatie";
}

// "begint met een spatie", "eindigt op een tab", "begint en eindigt met een
// spatie", or "" when neither end is blank.
std::string randen(std::string_view t) {
    if (t.empty()) return {};
    const auto v = static_cast<unsigned char>(t.front()), a = static_cast<unsigned char>(t.back());
    const bool voor = wit(v), achter = wit(a);
    // A text of one blank is its own first and last byte and gets "is een tab" or the like. A
    // space before and a tab after fall through to the next line, which names both.
    if (voor && achter && (t.size() == 1 || witnaam(v) == witnaam(a)))
        return t.size() == 1 ? std::string("is ") + witnaam(v) : std::string("begint en eindigt met ") + witnaam(v);
    if (voor && achter) return std::string("begint met ") + witnaam(v) + " en eindigt op " + witnaam(a);
    if (voor) return std::string("begint met ") + witnaam(v);
    if (achter) return std::string("eindigt op ") + witnaam(a);
    return {};
}

// The length test keeps a lone quote from counting as both the opening and the closing one; two
// quotes with nothing between them do count.
bool tussenaanhalingstekens(std::string_view t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }

// The length of a UTF-8 sequence of a letter outside ASCII at `t[i]`, or 0:
// two bytes for U+00C0 to U+024F (the Latin letters, less × and ÷), where
// Windows-1252 has a capital with an accent followed by a symbol, which text
// in that code page hardly ever holds.
std::size_t utf8letter(std::string_view t, std::size_t i) {
    if (i + 1 >= t.size()) return 0;
    const auto a = static_cast<unsigned char>(t[i]), b = static_cast<unsigned char>(t[i + 1]);
    if (a < 0xC3 || a > 0xC9 || b < 0x80 || b > 0xBF) return 0;
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9, the é. The lead byte C9 reaches past the range, so C9
    // 90, which gives 0x250, is refused below.
    const unsigned code = (static_cast<unsigned>(a & 0x1F) << 6) | (b & 0x3F);
    if (code == 0xD7 || code == 0xF7 || code > 0x24F) return 0;
    return 2;
}

}  // namespace

// Each old text of a line starts at the same address and extends the one before, so only the added
// bytes are read and the flags carry over: for "a;b;c" first "a", then ";b". Another line or
// address starts with cleared flags.
void Valkuilen::scan(std::string_view oud, std::int64_t regel) {
    std::size_t vanaf = 0;
    if (regel == oud_.regel && oud.data() == oud_.begin && oud.size() >= oud_.lengte) vanaf = oud_.lengte;
    else oud_ = Oudscan{};
    oud_.regel = regel;
    oud_.begin = oud.data();
    oud_.lengte = oud.size();
    for (std::size_t i = vanaf; i < oud.size(); ++i) {
        const auto b = static_cast<unsigned char>(oud[i]);
        if (b >= '0' && b <= '9') oud_.cijfer = true;
        // A tab counts as inside only with a non-blank byte on both sides: the first flag waits
        // for a later non-blank to confirm it. Tabs at the ends are left to randen().
        if (b == '\t') {
            if (oud_.nietwit) oud_.tabnawit = true;
        } else if (!wit(b)) {
            oud_.nietwit = true;
            if (oud_.tabnawit) oud_.tabbinnen = true;
        }
    }
}

// The new texts of a line are tails of the first one, so its last digit decides for all: a later
// text holds a digit only if it starts at or before that one. In "a;1;b" the new text "1;b" has
// one, "b" has none. The first call for a line must therefore be for its first entry.
bool Valkuilen::nieuwcijfer(std::string_view nieuw, std::int64_t regel) {
    if (regel != nieuwregel_) {
        nieuwregel_ = regel;
        const std::size_t p = nieuw.find_last_of("0123456789");
        laatstecijfer_ = p == std::string_view::npos ? nullptr : nieuw.data() + p;
    }
    return laatstecijfer_ && laatstecijfer_ >= nieuw.data() && laatstecijfer_ < nieuw.data() + nieuw.size();
}

void Valkuilen::utf8(std::string_view tekst, std::int64_t regel) {
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        const std::size_t n = utf8letter(tekst, i);
        if (!n) continue;
        const std::string_view letter = tekst.substr(i, n);
        // toon() reads the bytes as Windows-1252 and shows C3 A9 as "Ã©"; the raw letter after it
        // goes into the UTF-8 message unchanged and reads "é".
        meld_({regel, "de tabel lijkt in UTF-8 en niet in Windows-1252 opgeslagen: " + toon(letter) + " in " +
                          toon(tekst) + " is in UTF-8 de letter \"" + std::string(letter) +
                          "\". Een mappingbestand in Windows-1252 heeft die letter als één teken, dus een oude tekst "
                          "met zo'n letter staat in geen enkele regel, en een nieuwe komt er verminkt in. Sla de "
                          "tabel op als Windows-1252 (ANSI); dit staat er eenmaal, bij de eerste regel waar het "
                          "voorkomt."});
        utf8gevonden_ = true;
        return;
    }
}

void Valkuilen::ingang(std::string_view oud, std::string_view nieuw, std::int64_t regel) {
    const std::size_t k = ++ingangen_;
    const std::string wie = "ingang " + std::to_string(k);
    scan(oud, regel);
    // Skipping nieuwcijfer() here does no harm: once an old text holds a digit, the longer ones of
    // that line do too, so it is never first called halfway through a line.
    const bool cijfer = oud_.cijfer || nieuwcijfer(nieuw, regel);

    if (k == 1 && regel == 1) {
        const char* bom = nullptr;
        if (oud.starts_with("\xEF\xBB\xBF")) bom = "EF BB BF, van UTF-8";
        else if (oud.starts_with("\xFF\xFE") || oud.starts_with("\xFE\xFF")) bom = "FF FE of FE FF, van UTF-16";
        if (bom)
            meld_({regel, std::string("de tabel begint met een byte order mark (") + bom +
                              "): die bytes horen bij de oude tekst " + toon(oud) + " van ingang 1, die daardoor "
                              "in geen enkele regel staat. Sla de tabel op als Windows-1252 (ANSI), zonder BOM."});
    }
    // Without utf8gescand_ a line with many ";" would be searched again for each of its entries.
    if (!utf8gevonden_ && regel != utf8gescand_) {
        // The line's first entry holds all of its bytes, less its end.
        utf8gescand_ = regel;
        utf8(oud, regel);
        if (!utf8gevonden_) utf8(nieuw, regel);
    }

    // For a line with three quoted fields, the second old text runs from the first field's opening
    // quote to the second's closing one, and so counts as quoted too.
    const bool oudq = tussenaanhalingstekens(oud), nieuwq = tussenaanhalingstekens(nieuw);
    if (oudq || nieuwq)
        meld_({regel, wie + ": " + ingangtekst(oud, nieuw) + ": " +
                          (oudq && nieuwq ? "de oude en de nieuwe tekst staan" : oudq ? "de oude tekst staat"
                                                                                      : "de nieuwe tekst staat") +
                          " tussen aanhalingstekens, zoals een spreadsheet een veld opslaat. Ze horen bij de tekst: " +
                          (oudq ? "de oude tekst staat alleen in een regel die ze ook heeft" : "") +
                          (oudq && nieuwq ? ", en " : "") +
                          (nieuwq ? "de nieuwe tekst brengt ze mee in elke regel die ze omzet" : "") + "."});
    if (const std::string r = randen(oud); !r.empty())
        meld_({regel, wie + ": de oude tekst " + toon(oud) + " " + r + "; die moet dan ook in de regel staan."});
    if (const std::string r = randen(nieuw); !r.empty())
        meld_({regel, wie + ": de nieuwe tekst " + toon(nieuw) + " " + r +
                          "; die komt zo in elke regel die deze ingang omzet."});
    if (oud_.tabbinnen)
        meld_({regel, wie + ": de oude tekst " + toon(oud) + " bevat een tab; die moet dan ook in de regel staan. "
                            "Is de tabel met tabs tussen de velden opgeslagen in plaats van met \";\"?"});

    // Every line that holds this old text is at least as long as it; from
    // overloopvanaf(kortste) on, the test of the shortest earlier old text
    // overflows before this entry is tried.
    if (k > 1 && loopttover(oud.size(), kortste_))
        meld_({regel, wie + ": " + ingangtekst(oud, nieuw) + " wordt nooit bereikt: een regel waarin haar oude tekst (" +
                          std::to_string(oud.size()) + " tekens) staat, is te lang voor de test van ingang " +
                          std::to_string(kortsteingang_) + " (regel " + std::to_string(kortsteregel_) +
                          ", een oude tekst van " + std::to_string(kortste_) +
                          " tekens), die eerst komt: het omzetten van zo'n regel stopt daar met een fout."});
    // Comes after the length test, so that an entry is measured against earlier ones only. The
    // strict comparison keeps the first of equally short texts, whose test comes first.
    if (k == 1 || oud.size() < kortste_) {
        kortste_ = oud.size();
        kortsteingang_ = k;
        kortsteregel_ = regel;
    }

    // Entry 1 is only remembered here, already as shown text, so that einde() does not need its
    // views any more.
    if (k == 1) {
        eersteregel_ = regel;
        eerste_ = ingangtekst(oud, nieuw);
        eersteoud_ = toon(oud);
        eerstezondercijfer_ = !cijfer;
    } else if (cijfer) {
        ++anderemetcijfer_;
    }
}

void Valkuilen::einde() {
    // A header row: no digit in entry 1, where at least half of the others
    // have one (account codes), in their old text or their new.
    const std::size_t andere = ingangen_ > 0 ? ingangen_ - 1 : 0;
    // With 3 other entries, 2 with a digit are enough (4 >= 3) and 1 is not (2 < 3). Without
    // andere > 0 a table of one entry without digits would pass as a header. The finding carries
    // entry 1's line though it comes last, so a receiver that wants order by line must sort.
    if (eerstezondercijfer_ && andere > 0 && 2 * anderemetcijfer_ >= andere)
        meld_({eersteregel_, "ingang 1: " + eerste_ + " lijkt een kopregel: er staat geen cijfer in, en wel in " +
                                 std::to_string(anderemetcijfer_) + " van de " + std::to_string(andere) +
                                 " andere ingangen (in de oude of de nieuwe tekst). Ook een kopregel is een ingang: elke regel waarin " + eersteoud_ +
                                 " staat, wordt door ingang 1 omgezet en door geen andere. Haal de regel weg als het "
                                 "een kopregel is."});
}
