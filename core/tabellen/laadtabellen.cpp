#include "laadtabellen.h"

#include "bestanden.h"
#include "tabelbestanden.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An entry as ranges of one of the table's held lines.
struct Bereik {
    std::size_t lijn;            // which of them
    std::size_t oudlengte;       // the length before the ";"
    std::size_t nieuw, nieuwlengte;
    std::int64_t regel;          // the line's number in the file
};

struct Tabel {
    std::vector<std::string> regels;  // the lines that hold an entry, each once
    std::vector<Bereik> ingangen;
    long long weggelaten = 0;  // entries beyond the table's room
};

// The one rule of lines and entries (tabellezer.h), on the bytes as `bron`
// hands them over.
Tabel leestabel(const Tabelbron& bron, std::size_t capaciteit) {
    Tabel tabel;
    Tabellezer lezer(bron, capaciteit);
    while (lezer.volgende()) {
        if (lezer.ingangen() == 0) continue;
        const std::size_t lijn = tabel.regels.size();
        for (std::size_t k = 0; k < lezer.ingangen(); ++k) {
            const Tabelingang i = lezer.ingang(k);
            tabel.ingangen.push_back({lijn, i.oud.size(), i.oud.size() + 1, i.nieuw.size(), i.regel});
        }
        tabel.regels.push_back(lezer.neemregel());
    }
    tabel.weggelaten = lezer.teveel();
    return tabel;
}

// One table into the store, `naam` as the warnings show it.
void laadeen(const Tabelbron& bron, const std::string& naam, int16_t offset, int16_t capaciteit,
             int16_t& aantal, Declaraties& store, std::vector<std::string>& waarschuwingen,
             std::string& onleesbaar) {
    Tabel tabel;
    std::vector<std::string_view> teksten;
    try {
        tabel = leestabel(bron, static_cast<std::size_t>(capaciteit));
        teksten.reserve(tabel.regels.size());
        for (std::string& regel : tabel.regels) teksten.push_back(store.houd(std::move(regel)));
    } catch (const Bestandsfout& fout) {
        onleesbaar = fout.what();
        waarschuwingen.push_back(onleesbaar + " De tabel blijft leeg.");
        aantal = 0;
        return;
    } catch (const std::bad_alloc&) {
        onleesbaar = "De conversietabel " + naam + " past niet in het geheugen.";
        waarschuwingen.push_back(onleesbaar + " De tabel blijft leeg.");
        aantal = 0;
        return;
    }
    int16_t k = 0;
    for (const Bereik& b : tabel.ingangen) {
        ++k;
        const std::string_view tekst = teksten[b.lijn];
        store.oud.zet(static_cast<std::size_t>(offset + k), tekst.substr(0, b.oudlengte));
        store.nieuw.zet(static_cast<std::size_t>(offset + k), tekst.substr(b.nieuw, b.nieuwlengte));
        store.tabelregels[static_cast<std::size_t>(offset + k)] = b.regel;
    }
    aantal = k;
    if (tabel.weggelaten > 0)
        waarschuwingen.push_back("De conversietabel " + naam + " heeft " +
                                 std::to_string(tabel.weggelaten + capaciteit) +
                                 " ingangen, maar er is plaats voor " + std::to_string(capaciteit) +
                                 (tabel.weggelaten == 1 ? ". De laatste ingang is weggelaten."
                                                        : ". De laatste " + std::to_string(tabel.weggelaten) +
                                                              " zijn weggelaten."));
}

}  // namespace

std::vector<std::string> laadtabellen(const Tabelbron& bv, const std::string& naambv, const Tabelbron& ez,
                                      const std::string& naamez, Declaraties& store, Onleesbaretabellen* onleesbaar) {
    std::vector<std::string> waarschuwingen;
    Onleesbaretabellen gevonden;
    laadeen(bv, naambv, offsetbv, capaciteitbv, store.aantalbv, store, waarschuwingen, gevonden.bv);
    laadeen(ez, naamez, offsetez, capaciteitez, store.aantalez, store, waarschuwingen, gevonden.ez);
    if (onleesbaar) *onleesbaar = std::move(gevonden);
    return waarschuwingen;
}

std::vector<std::string> laadtabellen(const fs::path& map, Declaraties& store, Onleesbaretabellen* onleesbaar) {
    const fs::path bv = map / tabelbestandbv, ez = map / tabelbestandez;
    // Opened (and created when missing) at the first read: one table file open at a time.
    return laadtabellen(bestandsbron(bv, [bv] { return opentabelbestand(bv); }), getoond(bv),
                        bestandsbron(ez, [ez] { return opentabelbestand(ez); }), getoond(ez), store, onleesbaar);
}
