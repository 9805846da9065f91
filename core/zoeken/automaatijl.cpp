// The automaton's sparse form: about 8 bytes per state, missing edges
// followed along the failure links.
#include "automaat.h"

#include <algorithm>

// Walks the automaton over compact states, one byte at a time. Edges come from kind, which turns
// to tak for the record of a state that branches; the search loops take each next state from stap
// and read its entry number, where 0 means none.
const Automaat::Tak& Automaat::tak(std::uint32_t s) const {
    const std::size_t masker = takken_.size() - 1;
    // Probing ends only at a match, so s must have a record: kind asks only for states flagged
    // vertakt.
    std::size_t p = plaatsvan(s, masker);
    while (takken_[p].knoop != s) p = (p + 1) & masker;
    return takken_[p];
}

std::uint32_t Automaat::kind(std::uint32_t s, unsigned char c) const {
    const Knoop& k = knopen_[s];
    if (k.vlag & vertakt) {
        const Tak& t = tak(s);
        // Row 2 and byte 97 give cell 2 * 256 + 97 = 609.
        if (t.rij != geen) return rijen_[std::size_t{t.rij} * 256 + c];
        for (std::uint32_t i = t.begin; i < t.begin + t.aantal; ++i)
            if (tekens_[i] == c) return doelen_[i];
        return geen;
    }
    // An only child sits directly after its parent, so its index needs no storing.
    if ((k.vlag & heeftkind) && knopen_[s + 1].teken == c) return s + 1;
    return geen;
}

int Automaat::kleinsteijl(std::string_view tekst) const {
    int m = 0;
    std::uint32_t s = 0;
    for (char c : tekst) {
        s = stap(s, static_cast<unsigned char>(c));
        m = minnummer(m, knopen_[s].beste);
    }
    return m;
}

std::uint32_t Automaat::loopijl(std::uint32_t s, const unsigned char* p, const unsigned char* einde, std::size_t basis,
                                Regelkeuze& keuze) const {
    for (const unsigned char* b = p; b < einde; ++b) {
        s = stap(s, *b);
        if (const int m = knopen_[s].beste) keuze.meld(basis + static_cast<std::size_t>(b - p), m);
    }
    return s;
}

void Automaat::zoekijl(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    Regelkeuze keuze(regels, treffers);
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < regels.size(); ++i) {
        s = stap(s, static_cast<unsigned char>(regels[i]));
        if (const int b = knopen_[s].beste) keuze.meld(i, b);
    }
    keuze.sluit();
}
