/*
 * Builds the sheet's rows from parts made beforehand. The constructor makes the first cell and the
 * three cells of each entry once, so schrijfrij() mostly copies bytes and adds only the line
 * number and the line's own text. It checks no bounds: the caller reserves ruimte() bytes first.
 * Rows made on several threads share only the atomic widths in breedtes_.
 */
#include "werkbladrijen.h"

#include "celtekst.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// For a line that no entry rewrote: three empty cells, which keep the line's text in the sixth
// column.
constexpr std::string_view geen = "<c/><c/><c/>";
constexpr std::string_view regelbegin = "<c><v>";
constexpr std::string_view regeleinde = "</v></c>";
constexpr std::string_view cel = "<c t=\"inlineStr\"><is><t>";
constexpr std::string_view celbewaard = "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">";
constexpr std::string_view celeinde = "</t></is></c></row>";
constexpr std::string_view puntjes = "\xE2\x80\xA6";

char* zet(char* o, std::string_view s) {
    std::memcpy(o, s.data(), s.size());
    return o + s.size();
}

// A text cut to `tekens`, and whether it was.
std::string_view afgekapt(std::string_view t, std::size_t tekens, bool& kap) {
    kap = t.size() > tekens;
    return kap ? t.substr(0, tekens) : t;
}

}  // namespace

std::string werkbladkop() {
    std::string uit = "<row>";
    for (const char* naam : {"Bestand", "Regel", "Tabelregel", "Oude tekst", "Nieuwe tekst", "Regel voor het omzetten"})
        tekstcelutf8(naam, uit, 1);
    return uit + "</row>";
}

Werkbladrijen::Werkbladrijen(std::string_view bestand, const std::vector<Ingang>& ingangen,
                             const std::vector<std::int64_t>& tabelregels, std::size_t tekens, std::uint64_t eerder,
                             Kolombreedtes& breedtes, Gedeeldeteksten& teksten)
    : tekens_(tekens), eerder_(eerder), breedtes_(breedtes) {
    bestand_ = "<row>";
    Gedeeldeteksten::cel(teksten.vanutf8(bestand), bestand_);
    breedtes_.meet(0, tekensvanutf8(bestand));
    begin_.reserve(ingangen.size() + 1);
    begin_.push_back(0);
    for (std::size_t k = 0; k < ingangen.size(); ++k) {
        std::string& i = ingangen_;
        // An entry past the end of tabelregels, or with a number of 0 or less, gets an empty cell.
        const std::int64_t tabelregel = k < tabelregels.size() ? tabelregels[k] : 0;
        if (tabelregel > 0) {
            getalcel(static_cast<std::uint64_t>(tabelregel), i);
        } else {
            i += "<c/>";
        }
        bool kap = false;
        const std::string_view oud = afgekapt(ingangen[k].oud, tekens, kap);
        Gedeeldeteksten::cel(teksten.van1252(oud, kap), i);
        // One byte is one character in code page 1252, and a cut text shows one more, the "…": 250
        // characters cut to 100 count as 101.
        breedteoud_.push_back(static_cast<std::uint32_t>(oud.size() + kap));
        const std::string_view nieuw = afgekapt(ingangen[k].nieuw, tekens, kap);
        Gedeeldeteksten::cel(teksten.van1252(nieuw, kap), i);
        breedtenieuw_.push_back(static_cast<std::uint32_t>(nieuw.size() + kap));
        breedteregel_.push_back(static_cast<std::uint32_t>(std::to_string(tabelregel).size()));
        begin_.push_back(i.size());
        grootsteingang_ = std::max(grootsteingang_, begin_[k + 1] - begin_[k]);
    }
}

std::size_t Werkbladrijen::ruimte(std::size_t n) const {
    // An upper bound: 20 digits hold the largest 64-bit number, celbewaard is the longer of the
    // two openings, and grootsteingang_ starts at 16, above the 12 bytes of `geen`. The NUL before
    // a new sheet fits in the last 17.
    return bestand_.size() + regelbegin.size() + 20 + regeleinde.size() + grootsteingang_ + celbewaard.size() +
           celtekstmax * std::min(n, tekens_) + puntjes.size() + celeinde.size() + 17;
}

char* Werkbladrijen::schrijfrij(char* o, std::uint64_t regel, std::string_view tekst, int nummer) const {
    // Lines count from 1, so row 1048576 of the report is the first to get the NUL; row 1 gets
    // none, as its sheet is open already.
    if (const std::uint64_t rij = eerder_ + regel; rij > 1 && (rij - 1) % bladrijen == 0) *o++ = '\0';
    o = zet(o, bestand_);
    o = zet(o, regelbegin);
    char* cijfers = o;
    o = std::to_chars(o, o + 20, regel).ptr;
    breedtes_.meet(1, static_cast<std::size_t>(o - cijfers));
    o = zet(o, regeleinde);
    if (nummer > 0) {
        // Entries count from 1, the vectors from 0.
        const auto k = static_cast<std::size_t>(nummer);
        o = zet(o, std::string_view(ingangen_).substr(begin_[k - 1], begin_[k] - begin_[k - 1]));
        breedtes_.meet(2, breedteregel_[k - 1]);
        breedtes_.meet(3, breedteoud_[k - 1]);
        breedtes_.meet(4, breedtenieuw_[k - 1]);
    } else {
        o = zet(o, geen);
    }
    bool kap = false;
    tekst = afgekapt(tekst, tekens_, kap);
    breedtes_.meet(5, tekst.size() + kap);
    // After a cut the "…" stands at the end, so only the first character can still be white space
    // at an edge.
    o = zet(o, randwit(kap ? tekst.substr(0, tekst.empty() ? 0 : 1) : tekst) ? celbewaard : cel);
    o = xmlvan1252(tekst, o);
    if (kap) o = zet(o, puntjes);
    return zet(o, celeinde);
}
