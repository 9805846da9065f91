/*
 * Numbers distinct texts in order of first use and writes them out as one list in that order. The
 * map's key is the finished, escaped element, so a text given once in Windows-1252 and once in
 * UTF-8 gets the same number.
 */
#include "gedeeldeteksten.h"

#include "celtekst.h"

#include <vector>

namespace {

std::string begint(std::string_view tekst) { return randwit(tekst) ? "<t xml:space=\"preserve\">" : "<t>"; }

}  // namespace

std::uint32_t Gedeeldeteksten::nummer(std::string si) {
    // The size is taken before the insertion, so texts a, b, a get 0, 1, 0. Nothing is ever
    // removed, which keeps the numbers without gaps.
    const auto [plek, nieuw] = nummers_.try_emplace(std::move(si), static_cast<std::uint32_t>(nummers_.size()));
    (void)nieuw;
    return plek->second;
}

std::uint32_t Gedeeldeteksten::van1252(std::string_view tekst, bool afgekapt) {
    std::string si = begint(afgekapt ? tekst.substr(0, tekst.empty() ? 0 : 1) : tekst);
    xmlvan1252(tekst, si);
    if (afgekapt) si += "\xE2\x80\xA6";
    return nummer(si + "</t>");
}

std::uint32_t Gedeeldeteksten::vanutf8(std::string_view tekst) {
    std::string si = begint(tekst);
    xmlvanutf8(tekst, si);
    return nummer(si + "</t>");
}

void Gedeeldeteksten::cel(std::uint32_t nummer, std::string& uit) {
    uit += "<c t=\"s\"><v>";
    uit += std::to_string(nummer);
    uit += "</v></c>";
}

std::string Gedeeldeteksten::xml() const {
    // Each number is an index below the size, so every place gets filled. Texts numbered after
    // this call are not in the result.
    std::vector<const std::string*> opvolgorde(nummers_.size());
    for (const auto& [si, n] : nummers_) opvolgorde[n] = &si;
    std::string uit =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"" +
        std::to_string(opvolgorde.size()) + "\">";
    for (const std::string* si : opvolgorde) {
        uit += "<si>";
        uit += *si;
        uit += "</si>";
    }
    return uit + "</sst>";
}
