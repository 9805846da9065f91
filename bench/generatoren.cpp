/*
 * Makes synthetic bench data: tables of old and new texts, and input files whose lines hold an old
 * text at a set rate. A method per workload fills a Werklast, whose letter then selects the line
 * layout in regel. schrijf calls regel until enough bytes are out, and draws again when a line not
 * meant to hold an entry has one by chance. schrijftabel and schrijfsedscript write the same pairs
 * as table files and as a sed script. Choices are drawn through tot, so adding or moving a draw
 * changes the data after it.
 */
#include "generatoren.h"

#include "laadtabellen.h"
#include "tabelzoeker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* namen[] = {
    "Kas", "Bank", "Debiteuren", "Crediteuren", "Omzet", "Inkoop", "Voorraad", "Huur",
    "Lonen en salarissen", "Sociale lasten", "Afschrijving", "Rente", "Kantoorkosten",
    "Autokosten", "Reiskosten", "Verzekeringen", "Energie", "Onderhoud", "Prive opname",
    "Kruisposten", "Vraagposten", "Omzetbelasting", "Loonheffing", "Eigen vermogen"};
constexpr const char* toevoegingen[] = {
    "hoog", "laag", "nul", "binnenland", "buitenland", "EU", "export", "vooruit",
    "te betalen", "te ontvangen", "overig", "algemeen", "verlegd"};
// The escapes put single bytes above 0x7F in the lines. A hex escape takes every hex digit that
// follows, so the e and f after \xef have to be escapes as well.
constexpr const char* woordenlijst[] = {
    "grootboek", "rubriek", "memoriaal", "dagboek", "boeking", "periode", "journaal",
    "kostenplaats", "project", "balans", "resultaat", "debet", "credit", "saldo",
    "mutatie", "correctie", "begin", "eind", "jaar", "maand", "q1", "q2", "q3", "q4",
    "categorie", "groep", "sub", "totaal", "caf\xe9", "\xe9\xe9n", "na\xef\x65\x66", "0,00", "12,50"};

// The words of descriptions, in the table's old texts and in the lines alike.
constexpr const char* omschrijvingswoorden[] = {
    "Afschrijving", "inventaris", "Kosten", "huisvesting", "onderhoud", "gebouwen", "machines",
    "vervoermiddelen", "Lonen", "salarissen", "Sociale", "lasten", "Rente", "lening", "bank", "Huur",
    "kantoor", "Energie", "Verzekering", "Reiskosten", "binnenland", "buitenland", "Omzet", "hoog", "laag",
    "Inkoop", "grondstoffen", "Voorraad", "gereed", "product", "Debiteuren", "Crediteuren", "Kas",
    "Prive", "opname", "Autokosten", "brandstof", "Kantoorkosten", "porti", "telefoon", "Advieskosten",
    "accountant", "Bankkosten", "overig", "algemeen", "te", "betalen", "ontvangen"};

template <std::size_t N>
const char* kies(Generator& g, const char* const (&lijst)[N]) {
    return lijst[g.tot(N)];
}

// Every ";" in a table line separates an entry: old texts hold none.
std::string zonderpuntkomma(std::string s) {
    std::replace(s.begin(), s.end(), ';', ',');
    return s;
}

Werklast werklast(char letter, const char* naam, const char* omschrijving, bool bv = false, bool kunstmatig = false) {
    Werklast w;
    w.letter = letter;
    w.naam = naam;
    w.omschrijving = omschrijving;
    w.bv = bv;
    w.kunstmatig = kunstmatig;
    return w;
}

constexpr const char* kostenvoorvoegsel = "Kosten huisvesting en inventaris, grootboek ";

// Gathers text in blok_ and writes it out once it holds 1 MiB or more. A writer has to end with
// sluit: the destructor closes the stream but does not write what blok_ still holds, so it serves
// for the case where an exception cuts the work short.
class Schrijfbestand {
public:
    explicit Schrijfbestand(const fs::path& pad) : f_(std::fopen(pad.c_str(), "wb")), pad_(pad) {
        if (!f_) throw std::runtime_error("kan " + pad.string() + " niet schrijven");
    }
    ~Schrijfbestand() {
        if (f_) std::fclose(f_);
    }
    Schrijfbestand(const Schrijfbestand&) = delete;
    Schrijfbestand& operator=(const Schrijfbestand&) = delete;
    void voegtoe(const std::string& s) {
        blok_ += s;
        if (blok_.size() >= (std::size_t{1} << 20)) leeg();
    }
    void sluit() {
        leeg();
        // fclose writes out what the C library still buffers, so a full disk may show up here
        // first. f_ is cleared before the throw because the stream is gone even when fclose fails,
        // and the destructor would close it a second time.
        const int r = std::fclose(f_);
        f_ = nullptr;
        if (r != 0) throw std::runtime_error("kan " + pad_.string() + " niet schrijven");
    }

private:
    void leeg() {
        if (std::fwrite(blok_.data(), 1, blok_.size(), f_) != blok_.size())
            throw std::runtime_error("kan " + pad_.string() + " niet schrijven");
        blok_.clear();
    }
    std::FILE* f_;
    fs::path pad_;
    std::string blok_;
};

}  // namespace

std::string Generator::cijfers(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + tot(10));
    return s;
}

std::string Generator::datum() {
    char s[16];
    std::snprintf(s, sizeof s, "2024-%02zu-%02zu", 1 + tot(12), 1 + tot(28));
    return s;
}

std::string Generator::bedrag() {
    std::string s = tot(4) == 0 ? "-" : "";
    // One amount in five has 1000 to 99999 euro, the others 0 to 999. One point is therefore
    // enough: 12345 is split into "12" and "345" and becomes "12.345" before the comma and cents.
    const std::size_t euro = tot(5) == 0 ? 1000 + tot(99000) : tot(1000);
    const std::string e = std::to_string(euro);
    s += e.size() > 3 ? e.substr(0, e.size() - 3) + "." + e.substr(e.size() - 3) : e;
    return s + "," + cijfers(2);
}

// One draw sets the case for the whole text. The casts matter for bytes above 0x7F: where char is
// signed they would reach the ctype functions as negative values, which is undefined.
std::string Generator::anderecase(std::string s) {
    const bool groot = tot(2);
    for (char& c : s)
        if (std::isalpha(static_cast<unsigned char>(c)))
            c = static_cast<char>(groot ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Generator::woorden(std::size_t lengte) {
    std::string r;
    while (r.size() + 1 < lengte) {
        r += kies(*this, woordenlijst);
        r += ' ';
    }
    r.resize(lengte);
    return r;
}

Werklast Generator::huidig() {
    Werklast w = werklast('a', "huidig", "regels van 40-120 bytes, 1 op 10 met een treffer");
    std::vector<std::string> codes;
    for (int i = 0; i < 400; ++i) codes.push_back(std::to_string(1000 + tot(8000)));
    std::set<std::string> gezien;
    while (w.tabel.size() < 2001) {
        const std::string& code = codes[tot(codes.size())];
        std::string oud;
        switch (tot(5)) {
        case 0: oud = code + "." + cijfers(2); break;
        case 1: oud = code + " " + kies(*this, namen); break;
        case 2: oud = code + " " + kies(*this, namen) + " " + kies(*this, toevoegingen); break;
        case 3: oud = std::string(kies(*this, namen)) + " " + kies(*this, toevoegingen); break;
        default: oud = "R" + code + "-" + cijfers(1 + tot(3)); break;
        }
        if (oud.size() > 40) oud.resize(40);
        while (oud.back() == ' ') oud.pop_back();
        // gezien turns down an old text that is already there and the loop draws again, so the
        // table ends at 2001 different old texts.
        if (oud.size() < 5 || !gezien.insert(oud).second) continue;
        std::string nieuw = "B" + cijfers(5);
        if (tot(2)) nieuw += std::string(" ") + kies(*this, namen);
        w.tabel.emplace_back(oud, nieuw);
    }
    return w;
}

Werklast Generator::gedeeld() {
    Werklast w = werklast('b', "gedeeld", "grootboekregels met rekeningnummers, bedragen en namen; 1 op 10 herschreven");
    // Kept in the workload because regel draws codes from it too: a line without a hit still
    // shares account numbers with old texts, as "4410.07" does with an entry "4410.20".
    for (int i = 0; i < 150; ++i) w.codes.push_back(std::to_string(1000 + tot(9000)));
    std::set<std::string> gezien;
    while (w.tabel.size() < 2001) {
        const std::string& code = w.codes[tot(w.codes.size())];
        std::string oud;
        switch (tot(4)) {
        case 0: oud = code + "." + cijfers(2); break;
        case 1: oud = code + " " + kies(*this, namen); break;
        case 2: oud = std::string(kies(*this, namen)) + " " + code; break;
        default: oud = std::string("Kosten ") + kies(*this, namen) + " " + code + "." + cijfers(2); break;
        }
        if (!gezien.insert(oud).second) continue;
        w.tabel.emplace_back(oud, "B" + cijfers(5) + (tot(2) ? std::string(" ") + kies(*this, namen) : ""));
    }
    return w;
}

Werklast Generator::elkeregel() {
    Werklast w = werklast('c', "elkeregel", "elke regel met een subrekening (\"4410.20\") uit de tabel");
    for (int i = 0; i < 150; ++i) w.codes.push_back(std::to_string(1000 + tot(9000)));
    std::set<std::string> gezien;
    while (w.tabel.size() < 2001) {
        // A code gives at most 100 old texts, so the loop can reach 2001 only when codes holds at
        // least 21 different numbers; mind this when lowering the 150.
        std::string oud = w.codes[tot(w.codes.size())] + "." + cijfers(2);
        if (!gezien.insert(oud).second) continue;
        // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
        std::string nieuw = "B";
        nieuw += cijfers(5);
        nieuw += '.';
        nieuw += cijfers(2);
        w.tabel.emplace_back(oud, nieuw);
    }
    return w;
}

Werklast Generator::langvoorvoegsel() {
    Werklast w = werklast('d', "voorvoegsel",
                          "2001 oude teksten met een voorvoegsel van 44 bytes dat in elke regel staat; 1 op 20 herschreven");
    for (int i = 0; i < 150; ++i) w.codes.push_back(std::to_string(1000 + tot(9000)));
    std::set<std::string> gezien;
    while (w.tabel.size() < 2001) {
        std::string oud = kostenvoorvoegsel + w.codes[tot(w.codes.size())] + "." + cijfers(2);
        if (!gezien.insert(oud).second) continue;
        w.tabel.emplace_back(oud, "Huisvesting B" + cijfers(5));
    }
    return w;
}

// (a)'s table and lines under another letter and name: the workload
// differs in how its lines are laid out or written, not in what they hold.
Werklast Generator::alshuidig(char letter, const char* naam, const char* omschrijving) {
    Werklast w = huidig();
    w.letter = letter;
    w.naam = naam;
    w.omschrijving = omschrijving;
    return w;
}

Werklast Generator::langeregels() {
    return alshuidig('e', "langeregels", "regels van 30000-32700 bytes, net onder de grens van bevat; 1 op 10 met een treffer");
}

Werklast Generator::veelbestanden() {
    return alshuidig('f', "veelbestanden", "de gegevens van (a) als 1000 bestanden van 10 kB in een aanroep");
}

Werklast Generator::aaa() {
    Werklast w = werklast('g', "aaa", "1999 oude teksten van 1990 \"a\", \"b\" en 5 cijfers; regels van 32700 \"a\"", true, true);
    std::set<std::string> gezien;
    while (w.tabel.size() < 1999) {
        // The lines of (g) hold no "b", so nothing is found, yet at 30711 places in 32700 bytes of
        // "a" the first 1990 bytes of an old text fit before the match fails.
        std::string oud = std::string(1990, 'a') + "b" + cijfers(5);
        if (gezien.insert(oud).second) w.tabel.emplace_back(oud, "X");
    }
    return w;
}

Werklast Generator::willekeurig() {
    Werklast w = werklast('h', "willekeurig", "2001 oude teksten van 32000 willekeurige bytes; willekeurige invoer", false, true);
    while (w.tabel.size() < 2001) {
        std::string oud(32000, '\0');
        for (char& c : oud) {
            c = static_cast<char>(tot(256));
            // In the table file ';' ends the old text and a newline ends the entry, so neither may
            // occur inside. Doubles are not checked for: among texts of 32000 random bytes they do
            // not happen in practice.
            if (c == ';' || c == '\n') c = 'x';
        }
        w.tabel.emplace_back(oud, "N");
    }
    return w;
}

std::string Generator::omschrijving(const std::string& code) {
    std::string s = kies(*this, omschrijvingswoorden);
    for (std::size_t n = 1 + tot(2); n > 0; --n) {
        s += ' ';
        s += kies(*this, omschrijvingswoorden);
    }
    return s + " " + code;
}

std::string Generator::rekening(const std::string& code) {
    std::string s(1, "ABCDE"[tot(5)]);
    s += '.';
    s += code;
    s += '.';
    return s + cijfers(2);
}

Tabel Generator::omschrijvingstabel(const std::vector<std::string>& codes, std::size_t n) {
    Tabel t;
    std::set<std::string> gezien;
    while (t.size() < n) {
        const std::string& code = codes[tot(codes.size())];
        std::string oud = tot(2) ? rekening(code) : omschrijving(code);
        if (!gezien.insert(oud).second) continue;
        t.emplace_back(oud, "B" + cijfers(5) + (tot(2) ? std::string(" ") + kies(*this, namen) : ""));
    }
    return t;
}

Werklast Generator::omschrijvingen() {
    Werklast w = werklast('i', "omschrijvingen",
                          "grootboekregels tegen oude teksten als \"B.4410.20\" en \"Afschrijving inventaris 2940\"; 44 % herschreven");
    for (int i = 0; i < 150; ++i) w.codes.push_back(std::to_string(1000 + tot(9000)));
    w.tabel = omschrijvingstabel(w.codes, 2001);
    // Drawn from the same codes, but schrijftabel puts these pairs in the other table file, here
    // the bv one since w.bv is false. The lines and the check for chance hits use tabel alone.
    w.andere = omschrijvingstabel(w.codes, 1999);
    return w;
}

Werklast Generator::dicht() {
    Werklast w = werklast('j', "dicht", "elke regel herschreven, met 2-4 bijna-treffers die lange voorvoegsels delen");
    for (int i = 0; i < 150; ++i) w.codes.push_back(std::to_string(1000 + tot(9000)));
    std::set<std::string> gezien;
    while (w.tabel.size() < 2001) {
        std::string oud = "Kosten " + omschrijving(w.codes[tot(w.codes.size())]) + "." + cijfers(2);
        if (gezien.insert(oud).second) w.tabel.emplace_back(oud, "K" + cijfers(5));
    }
    return w;
}

// An old text of `w` with its end changed: in no entry, but sharing all
// but its last bytes with one.
std::string Generator::bijnatreffer(const Werklast& w) {
    for (;;) {
        std::string s = w.tabel[tot(w.tabel.size())].first;
        // One time in three the last one to three bytes are cut off; otherwise one or two digits
        // are written over the last four bytes. "Kosten Kas bank 2940.37" can become "Kosten Kas
        // bank 2940." or "Kosten Kas bank 2940.87". The old text must have at least four bytes.
        if (tot(3) == 0) {
            s.resize(s.size() - 1 - tot(3));
        } else {
            for (std::size_t n = 1 + tot(2); n > 0; --n) s[s.size() - 1 - tot(4)] = static_cast<char>('0' + tot(10));
        }
        // The searcher is kept between calls and recognised by the address of w, so w.tabel must
        // not change in the meantime. (j) needs two to four near misses a line, and each would
        // otherwise build it anew.
        if (!bijnazoeker_ || bijnavan_ != &w) {
            bijnaingangen_.clear();
            for (const auto& [o, n] : w.tabel) bijnaingangen_.push_back({o, n});
            bijnazoeker_ = std::make_unique<Tabelzoeker>(bijnaingangen_);
            bijnavan_ = &w;
        }
        // A change can leave the text as it was, by writing the same digit, or turn it into
        // another entry; such a text is dropped and the loop starts over.
        if (bijnazoeker_->zoek(s) == 0) return s;
    }
}

// treffer tells the caller what was planned, not what the line holds: a line without a planned hit
// may still contain an entry by chance, which schrijf has to find out.
std::string Generator::regel(const Werklast& w, bool zondertreffer, bool& treffer) {
    treffer = w.letter == 'c' || w.letter == 'j' ||
              (w.letter == 'd' ? tot(20) == 0 : w.letter == 'i' ? tot(100) < 44 : !w.kunstmatig && tot(10) == 0);
    if (zondertreffer && w.letter != 'c') treffer = false;
    auto eenvan = [&](std::size_t grens) -> const std::string& {
        return w.tabel[tot(std::min(grens, w.tabel.size()))].first;
    };
    std::string r;
    switch (w.letter) {
    case 'a':
    case 'f': {
        const std::size_t lengte = 40 + tot(81);
        r = "\"" + std::to_string(10000 + tot(90000)) + "\";\"";
        if (treffer) {
            // On average a third of the hits use the first entry, a third one of the first 100 and
            // a third any entry, so early entries turn up far more often than late ones.
            const std::size_t grenzen[] = {1, 100, w.tabel.size()};
            const std::string& oud = eenvan(grenzen[tot(3)]);
            r += oud;
            if (tot(3) == 0) r += " / " + anderecase(oud);
        } else {
            r += std::string(kies(*this, woordenlijst)) + " " + kies(*this, woordenlijst);
        }
        r += "\";\"";
        // lengte, 40 to 120, includes the closing quote, CR and LF, hence the 3. If the first two
        // fields already take up that much, the third stays empty.
        if (r.size() + 3 < lengte) r += woorden(lengte - 3 - r.size());
        r += "\"\r\n";
        break;
    }
    case 'b':
    case 'c':
    case 'd': {
        const std::string& code = w.codes[tot(w.codes.size())];
        const bool elk = w.letter == 'c';
        const bool raak = treffer;
        r = "\"" + cijfers(7) + "\";\"" + datum() + "\";\"";
        // (c) and (d) have their hit in this field, (b) in the next one. In a line without a
        // planned hit, the random code and digits can still form an entry, and schrijf then asks
        // for another line.
        if (w.letter == 'd') r += raak ? eenvan(w.tabel.size()) : kostenvoorvoegsel + code + "." + cijfers(2);
        else if (elk) r += eenvan(w.tabel.size());
        else r += code + "." + cijfers(2);
        r += "\";\"";
        r += raak && w.letter == 'b' ? eenvan(w.tabel.size()) : std::string(kies(*this, namen)) + " " + code;
        r += "\";\"" + bedrag() + "\";\"" + bedrag() + "\";\"" + woorden(10 + tot(30)) + "\"\r\n";
        break;
    }
    case 'e': {
        const std::size_t lengte = 30000 + tot(2701);
        const std::size_t plek = tot(lengte - 200);
        bool geplaatst = !treffer;
        while (r.size() + 120 < lengte) {
            if (!geplaatst && r.size() >= plek) {
                r += "\"" + eenvan(w.tabel.size()) + "\";";
                geplaatst = true;
            }
            r += "\"" + std::to_string(10000 + tot(90000)) + "\";\"" + bedrag() + "\";\"" + woorden(10 + tot(60)) + "\";";
        }
        r += woorden(lengte - 2 - r.size()) + "\r\n";
        break;
    }
    case 'i': {
        const std::string& code = w.codes[tot(w.codes.size())];
        const bool metcode = tot(2);
        const std::string& oud = eenvan(w.tabel.size());
        r = "\"" + cijfers(7) + "\";\"" + datum() + "\";\"";
        r += treffer && metcode ? oud : rekening(code);
        r += "\";\"";
        r += treffer && !metcode ? oud : omschrijving(code);
        r += "\";\"" + bedrag() + "\";\"" + bedrag() + "\";\"";
        for (std::size_t n = 1 + tot(4); n > 0; --n) r += std::string(kies(*this, omschrijvingswoorden)) + " ";
        r += "\"\r\n";
        break;
    }
    case 'j': {
        // Two to four near misses go with one real entry: with missers 3 there are four text
        // fields, and plek, 0 to 3, says which of them holds the entry.
        const std::size_t missers = 2 + tot(3);
        const std::size_t plek = tot(missers + 1);
        r = "\"" + cijfers(7) + "\";\"" + datum() + "\"";
        for (std::size_t m = 0; m <= missers; ++m) r += ";\"" + (m == plek ? eenvan(w.tabel.size()) : bijnatreffer(w)) + "\"";
        r += ";\"" + bedrag() + "\"\r\n";
        break;
    }
    case 'g': r = std::string(32700, 'a') + "\r\n"; break;
    default: throw std::logic_error("geen regels voor deze werklast");
    }
    return r;
}

void Generator::schrijf(const Werklast& w, const fs::path& pad, std::uint64_t bytes) {
    Schrijfbestand f(pad);
    if (w.letter == 'h') {
        std::string blok(std::size_t{1} << 20, '\0');
        // Writes whole blocks, so the size is rounded up to a multiple of 1 MiB: 3000000 asked
        // gives 3145728.
        for (std::uint64_t gedaan = 0; gedaan < bytes; gedaan += blok.size()) {
            for (char& c : blok) c = static_cast<char>(tot(256));
            f.voegtoe(blok);
        }
        f.sluit();
        return;
    }
    // A line meant to hold no entry is drawn again until it holds none, as
    // the program itself finds: only the lines chosen to are rewritten.
    std::vector<Ingang> ingangen;
    for (const auto& [o, n] : w.tabel) ingangen.push_back({o, n});
    std::unique_ptr<Tabelzoeker> zoeker;
    // Of the artificial workloads (g) alone gets this far, and its lines of "a" cannot hold an old
    // text with a "b", so no search is needed.
    if (!w.kunstmatig) zoeker = std::make_unique<Tabelzoeker>(ingangen);
    for (std::uint64_t geschreven = 0; geschreven < bytes;) {
        std::string r;
        // A line drawn again because it held an entry by chance stays one
        // without, so that the share of lines with one is as said.
        for (bool treffer = false, opnieuw = false;; opnieuw = true) {
            r = regel(w, opnieuw, treffer);
            if (treffer || !zoeker || zoeker->zoek(r) == 0) break;
        }
        f.voegtoe(r);
        geschreven += r.size();
    }
    f.sluit();
}

void schrijftabel(const fs::path& map, const Werklast& w) {
    fs::create_directories(map);
    std::ofstream bv(map / tabelbestandbv, std::ios::binary);
    std::ofstream ez(map / tabelbestandez, std::ios::binary);
    std::ofstream& doel = w.bv ? bv : ez;
    for (const auto& [o, n] : w.tabel) doel << zonderpuntkomma(o) << ';' << n << "\r\n";
    for (const auto& [o, n] : w.andere) (w.bv ? ez : bv) << zonderpuntkomma(o) << ';' << n << "\r\n";
    if (!bv || !ez) throw std::runtime_error("kan de tabellen in " + map.string() + " niet schrijven");
}

void schrijfsedscript(const fs::path& pad, const Tabel& t) {
    auto regex = [](const std::string& s) {
        std::string u;
        for (char c : s) {
            // These are the characters special in a basic regular expression, plus the '/' that
            // delimits it. Others such as '+' and '(' stay bare: a backslash would give them a
            // special meaning in GNU sed.
            if (std::strchr("\\/.*[]^$", c)) u += '\\';
            u += c;
        }
        return u;
    };
    auto vervanging = [](const std::string& s) {
        std::string u;
        for (char c : s) {
            if (std::strchr("\\/&", c)) u += '\\';
            u += c;
        }
        return u;
    };
    std::ofstream f(pad, std::ios::binary);
    // The pair "4410.20" and "B12345" becomes /4410\.20/{s/4410\.20/B12345/gI;b}. The address
    // heeds case; the substitution does not, and replaces each occurrence. b then skips the rest
    // of the script, so the first entry in table order that fits decides the line.
    for (const auto& [o, n] : t) f << '/' << regex(o) << "/{s/" << regex(o) << '/' << vervanging(n) << "/gI;b}\n";
}

std::string leesbestand(const fs::path& pad) {
    // A file that cannot be opened yields an empty string, just as an empty file does; binary mode
    // keeps CR LF as written.
    std::ifstream f(pad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
