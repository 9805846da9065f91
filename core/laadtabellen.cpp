/*
 * Fills the store's BV and EZ slots from two table files in one folder. For each table laadeen()
 * has leestabel() read the file in blocks and join them into lines, which verwerkregel() splits
 * into pairs of old and new text. The pairs are gathered in a local Tabel first, so a read that
 * fails halfway puts nothing in the slots. A Bestandsfout becomes a warning and a count of 0, and
 * the other table is still loaded.
 */
#include "core/laadtabellen.h"

#include "core/bestanden.h"
#include "core/tabelbestanden.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct Tabel {
    std::vector<std::pair<std::string, std::string>> ingangen;
    long long weggelaten = 0;  // entries beyond the table's room
};

// Every ";" of a completed line (line feed included) makes one entry.
void verwerkregel(const std::string& regel, std::size_t capaciteit, Tabel& tabel) {
    // Signed, because the length below can drop under zero: "a;\n" gives 3 - 2 - 2 = -1, which
    // would wrap round to a huge value if unsigned.
    const long long c = static_cast<long long>(regel.size());
    for (std::size_t q = regel.find(';'); q != std::string::npos; q = regel.find(';', q + 1)) {
        if (tabel.ingangen.size() >= capaciteit) {
            // Goes on counting instead of stopping, since the warning names the exact number left
            // out.
            ++tabel.weggelaten;
            continue;
        }
        const long long p = static_cast<long long>(q) + 1;
        // The new text drops the line's last two bytes; a ";" just before a
        // bare line feed leaves nothing.
        const long long lengte = c - p - 2;
        // "a;b;c\r\n" is 7 bytes and makes two entries: "a" with "b;c" (7 - 2 - 2 = 3 bytes) and
        // "a;b" with "c" (7 - 4 - 2 = 1 byte).
        tabel.ingangen.emplace_back(regel.substr(0, q),
                                    lengte > 0 ? regel.substr(q + 1, static_cast<std::size_t>(lengte))
                                               : std::string());
    }
}

Tabel leestabel(const fs::path& pad, std::size_t capaciteit) {
    Tabelopening hoe{};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(opentabelbestand(pad, hoe), &std::fclose);
    Tabel tabel;
    std::string regel;
    std::vector<char> blok(1 << 16);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(blok.data(), 1, blok.size(), f.get());
        // Tested before n == 0, or a failed read would pass for the end of the file and a table
        // cut short would be taken as whole.
        if (std::ferror(f.get())) {
            const int fout = errno ? errno : EIO;
            throw Bestandsfout("De conversietabel \"" + utf8vanpad(pad) +
                               "\" kan niet worden gelezen: " + foutreden(fout) + ".");
        }
        if (n == 0) break;
        std::size_t begin = 0;
        while (begin < n) {
            const char* lf = static_cast<const char*>(std::memchr(blok.data() + begin, '\n', n - begin));
            const std::size_t eind = lf ? static_cast<std::size_t>(lf - blok.data()) + 1 : n;
            // A line may span several blocks: its pieces gather in `regel`, which is emptied only
            // after a line feed.
            regel.append(blok.data() + begin, eind - begin);
            begin = eind;
            if (lf) {
                verwerkregel(regel, capaciteit, tabel);
                regel.clear();
            }
        }
    }
    // Bytes after the last line feed form no line.
    return tabel;
}

void laadeen(const fs::path& map, const char* naam, int16_t offset, int16_t capaciteit,
             int16_t& aantal, Declaraties& store, std::vector<std::string>& waarschuwingen) {
    const fs::path pad = map / naam;
    Tabel tabel;
    try {
        tabel = leestabel(pad, static_cast<std::size_t>(capaciteit));
    } catch (const Bestandsfout& fout) {
        waarschuwingen.push_back(std::string(fout.what()) + " De tabel blijft leeg.");
        aantal = 0;
        return;
    }
    // Entries count from 1, so BV fills slots 1 to 1999 at most and EZ slots 2000 to 4000. The
    // capacity given to leestabel() keeps BV out of the first EZ slot.
    int16_t k = 0;
    for (auto& [oud, nieuw] : tabel.ingangen) {
        ++k;
        store.oud.at(static_cast<std::size_t>(offset + k)) = std::move(oud);
        store.nieuw.at(static_cast<std::size_t>(offset + k)) = std::move(nieuw);
    }
    aantal = k;
    // Something is left out only when the table is full, so capacity plus the number left out is
    // the file's total: 3 too many for BV reports 2002 entries and room for 1999.
    if (tabel.weggelaten > 0)
        waarschuwingen.push_back("De conversietabel \"" + utf8vanpad(pad) + "\" heeft " +
                                 std::to_string(tabel.weggelaten + capaciteit) +
                                 " ingangen, maar er is plaats voor " + std::to_string(capaciteit) +
                                 (tabel.weggelaten == 1 ? ". De laatste ingang is weggelaten."
                                                        : ". De laatste " + std::to_string(tabel.weggelaten) +
                                                              " zijn weggelaten."));
}

}  // namespace

// The result is empty when both tables were read and fitted; otherwise warnings about BV come
// before those about EZ.
std::vector<std::string> laadtabellen(const fs::path& map, Declaraties& store) {
    std::vector<std::string> waarschuwingen;
    laadeen(map, tabelbestandbv, offsetbv, capaciteitbv, store.aantalbv, store, waarschuwingen);
    laadeen(map, tabelbestandez, offsetez, capaciteitez, store.aantalez, store, waarschuwingen);
    return waarschuwingen;
}
