// The table check on arbitrary bytes, in memory: a byte for the room (1 to
// 255 entries, or the EZ table's 2001 when it is 0), then the table file.
// It must count the entries the plain model reads, find exactly the
// entries that can never be chosen (an earlier old text occurs in theirs),
// keep its findings in the order of their lines, and say each in UTF-8 that
// a terminal shows as it is (no control characters).
#include "model.h"

#include "declaraties.h"
#include "tabelcontrole.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Valid UTF-8 without C0 or C1 control characters.
bool toonbaar(std::string_view t) {
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x20 || b == 0x7F) return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (n == 0 || b > 0xF4 || i + n > t.size()) return false;
        std::uint32_t c = b & (0x7F >> n);
        for (std::size_t j = 1; j < n; ++j) {
            const auto v = static_cast<unsigned char>(t[i + j]);
            if ((v & 0xC0) != 0x80) return false;
            c = c << 6 | (v & 0x3F);
        }
        if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c < 0xE000) ||
            (c >= 0x80 && c < 0xA0))
            return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t grootte) {
    if (grootte == 0) return 0;
    const std::size_t capaciteit = data[0] == 0 ? capaciteitez : data[0];
    const std::string_view tabel(reinterpret_cast<const char*>(data + 1), grootte - 1);
    const Tabelonderzoek t = onderzoektabel(tabel, capaciteit);
    const model::Tabel m = model::leestabel(tabel, capaciteit);
    if (t.ingangen != m.ingangen.size())
        model::mis(std::to_string(t.ingangen) + " ingangen, model " + std::to_string(m.ingangen.size()));

    std::set<std::size_t> verwacht, gevonden;
    for (std::size_t j = 0; j < m.ingangen.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (m.ingangen[j].first.find(m.ingangen[i].first) != std::string_view::npos) {
                verwacht.insert(j + 1);
                break;
            }
    std::size_t eersteleeg = 0;
    for (std::size_t j = 0; j < m.ingangen.size() && !eersteleeg; ++j)
        if (m.ingangen[j].first.empty()) eersteleeg = j + 1;
    const std::int64_t regels = std::count(tabel.begin(), tabel.end(), '\n');
    for (std::size_t i = 0; i < t.bevindingen.size(); ++i) {
        const Bevinding& b = t.bevindingen[i];
        if (b.regel < 1 || b.regel > regels + 1) model::mis("regel " + std::to_string(b.regel) + " bestaat niet");
        if (i > 0 && t.bevindingen[i - 1].regel > b.regel) model::mis("bevindingen niet op volgorde");
        if (b.tekst.empty() || !toonbaar(b.tekst)) model::mis("bevinding niet toonbaar: " + b.tekst);
        // "ingang N " begins what is said of entry N as a whole: that it is
        // never chosen, or, for the first empty old text, what that does.
        // Its texts follow, so they are not looked at.
        if (b.tekst.rfind("ingang ", 0) == 0) {
            std::size_t lengte = 0;
            const std::size_t n = std::stoul(b.tekst.substr(7), &lengte);
            if (b.tekst.size() > 7 + lengte && b.tekst[7 + lengte] == ' ' && n != eersteleeg) gevonden.insert(n);
        }
    }
    if (gevonden != verwacht)
        model::mis(std::to_string(gevonden.size()) + " nooit gekozen gevonden, model " + std::to_string(verwacht.size()));
    return 0;
}
