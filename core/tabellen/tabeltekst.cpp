#include "tabeltekst.h"

#include "windows1252.h"

namespace {

// Texts are shown cut to this many characters, so that one line says it.
constexpr std::size_t getoondetekens = 60;

}  // namespace

// Also the five bytes the code page leaves open are shown by number: they
// would reach the terminal as C1 control characters.
std::string toon(std::string_view tekst) {
    std::string uit = "\"";
    const bool afgekapt = tekst.size() > getoondetekens;
    if (afgekapt) tekst = tekst.substr(0, getoondetekens);
    for (const char c : tekst) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r') uit += "<CR>";
        else if (b == '\t') uit += "<TAB>";
        else if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            static constexpr char hex[] = "0123456789ABCDEF";
            uit += "<0x";
            uit += hex[b >> 4];
            uit += hex[b & 15];
            uit += '>';
        } else {
            utf8van1252(std::string_view(&c, 1), uit);
        }
    }
    if (afgekapt) uit += "\u2026";
    return uit + "\"";
}

std::string ingangtekst(std::string_view oud, std::string_view nieuw) { return toon(oud) + " \u2192 " + toon(nieuw); }
