// Searching with the automaton, in the form chosen when it was built.
#include "automaat.h"

#include "stopverzoek.h"

#include <algorithm>

// Sends each search to the dense or sparse walk that vorm_ selects; the empty form finds nothing.
// A state returned by loop can be passed back in to continue a text, but its numbering belongs to
// the form that made it. vanbegin relies on this to walk a prefix from state 0 in pieces.
std::uint32_t Automaat::loop(std::uint32_t s, const unsigned char* p, const unsigned char* einde, std::size_t basis,
                             Regelkeuze& keuze) const {
    switch (vorm_) {
    case Vorm::smal: return loopdicht(smal_.data(), s, p, einde, basis, keuze);
    case Vorm::breed: return loopdicht(breed_.data(), s, p, einde, basis, keuze);
    case Vorm::ijl: return loopijl(s, p, einde, basis, keuze);
    case Vorm::leeg: break;
    }
    return 0;
}

std::uint32_t Automaat::vanbegin(std::string_view tekst, int& beste) const {
    std::vector<Regeltreffer> treffers;
    Regelkeuze keuze(tekst, treffers);
    const auto* p = reinterpret_cast<const unsigned char*>(tekst.data());
    // A long prefix of a table's old texts is walked in pieces, the stop
    // flag looked at after each.
    constexpr std::size_t stuk = std::size_t{1} << 20;
    std::uint32_t s = 0;
    for (std::size_t a = 0; a < tekst.size(); a += stuk) {
        // Passing a as the base keeps positions relative to the whole text; at 2.5 MiB the pieces
        // start at 0, 1 and 2 MiB, the last one cut to half.
        s = loop(s, p + a, p + std::min(tekst.size(), a + stuk), a, keuze);
        kijkofgestopt();
    }
    // The open line reaches treffers only here, so this must precede reading the result.
    keuze.sluit();
    beste = treffers.empty() ? 0 : treffers.front().nummer;
    return s;
}

int Automaat::kleinste(std::string_view tekst) const {
    switch (vorm_) {
    case Vorm::smal: return kleinstedicht(smal_.data(), tekst);
    case Vorm::breed: return kleinstedicht(breed_.data(), tekst);
    case Vorm::ijl: return kleinsteijl(tekst);
    case Vorm::leeg: break;
    }
    return 0;
}

void Automaat::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    switch (vorm_) {
    case Vorm::smal:
    case Vorm::breed: zoekdicht(regels, treffers); return;
    case Vorm::ijl: zoekijl(regels, treffers); return;
    case Vorm::leeg: return;
    }
}
