#include "ui/padomloop.h"

#include <algorithm>

namespace beschrijving {

namespace {

// Folders end at "/", and on Windows also at "\\"; names may hold spaces.
bool scheiding(char16_t c) { return c == u'/' || c == u'\\' || c == u' '; }

// A character that belongs to the one before it: the second half of a
// surrogate pair, or a combining accent as a decomposed name has it.
bool hoortbijvorige(char16_t c)
{
    return (c >= 0xDC00 && c <= 0xDFFF) || (c >= 0x0300 && c <= 0x036F);
}

class Breker {
public:
    Breker(std::u16string_view t, const Pastopregel& p) : tekst(t), past(p) {}

    // Where a line that starts at `begin` ends; with `innamen` false it may
    // break inside a name only where that name is wider than a line.
    std::size_t regeleind(std::size_t begin, bool innamen) const
    {
        const std::size_t eind = langste(begin);
        if (innamen || eind >= tekst.size() || scheiding(tekst[eind - 1]))
            return overspaties(eind);
        // The break falls inside a name: the run after the last separator,
        // with the "/" that ends it.
        std::size_t naambegin = eind;
        while (naambegin > begin && !scheiding(tekst[naambegin - 1]))
            --naambegin;
        if (naambegin == begin)
            return eind; // the name alone fills the line
        std::size_t naameind = eind;
        while (naameind < tekst.size() && !scheiding(tekst[naameind]))
            ++naameind;
        if (naameind < tekst.size() && tekst[naameind] != u' ')
            ++naameind; // the folder's separator goes with it
        return past(naambegin, naameind) ? overspaties(naambegin) : eind;
    }

private:
    // The longest stretch from `begin` that fits, at least one character, and
    // never ending between the halves of one character.
    std::size_t langste(std::size_t begin) const
    {
        std::size_t goed = begin + 1;
        while (goed < tekst.size() && hoortbijvorige(tekst[goed]))
            ++goed;
        if (!past(begin, goed))
            return goed;
        // Doubling first, then halving: the cost follows the line, not the text.
        std::size_t stap = 1;
        while (goed + stap <= tekst.size() && past(begin, goed + stap)) {
            goed += stap;
            stap *= 2;
        }
        std::size_t fout = std::min(goed + stap, tekst.size() + 1);
        while (fout - goed > 1) {
            const std::size_t midden = goed + (fout - goed) / 2;
            (past(begin, midden) ? goed : fout) = midden;
        }
        while (goed > begin + 1 && goed < tekst.size() && hoortbijvorige(tekst[goed]))
            --goed;
        return goed;
    }

    // Spaces at a break stay at the end of the line.
    std::size_t overspaties(std::size_t eind) const
    {
        while (eind < tekst.size() && tekst[eind] == u' ')
            ++eind;
        return eind;
    }

    std::u16string_view tekst;
    const Pastopregel& past;
};

Padregels leg(std::u16string_view tekst, std::size_t heel, std::size_t zichtbaar,
              const Breker& breker, bool innamen)
{
    Padregels regels;
    std::size_t plek = 0;
    while (plek < tekst.size() && regels.begin.size() < zichtbaar) {
        regels.begin.push_back(plek);
        plek = breker.regeleind(plek, innamen);
        if (regels.begin.size() == heel || (regels.begin.size() < heel && plek >= tekst.size()))
            regels.geheel = plek >= tekst.size();
    }
    regels.eind = plek;
    if (tekst.empty())
        regels.geheel = true;
    return regels;
}

} // namespace

Padregels breekpad(std::u16string_view tekst, std::size_t heel, std::size_t zichtbaar,
                   const Pastopregel& past)
{
    const Breker breker(tekst, past);
    Padregels regels = leg(tekst, heel, zichtbaar, breker, false);
    if (!regels.geheel)
        regels = leg(tekst, heel, zichtbaar, breker, true);
    return regels;
}

} // namespace beschrijving
