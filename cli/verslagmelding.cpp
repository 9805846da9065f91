/*
 * Builds the closing messages of a batch: first one per input, in the report's order, then at most
 * one per table. For a table it maps usage flags per entry to line numbers through the store, and
 * lists in ascending order the lines left without a used entry.
 */
#include "verslagmelding.h"

#include "bestanden.h"
#include "laadtabellen.h"

#include <set>

std::vector<std::string> verslagmeldingen(const Verslag& verslag, const Declaraties& store,
                                          const std::filesystem::path& tabellen) {
    std::vector<std::string> uit;
    for (const Verslag::Bestand& b : verslag.bestanden) uit.push_back(aangehaald(b.invoer) + ": " + samenvatting(b));
    for (std::size_t tabel = 0; tabel < 2; ++tabel) {
        const std::vector<bool>& gebruikt = verslag.gebruikt[tabel];
        if (gebruikt.empty()) continue;
        const std::size_t offset = tabel == 0 ? offsetbv : offsetez;
        // A table line is used when one of its entries is.
        std::set<int> regels, gebruiktregels;
        for (std::size_t k = 1; k <= gebruikt.size(); ++k) {
            const int regel = store.tabelregels.at(offset + k);
            (gebruikt[k - 1] ? gebruiktregels : regels).insert(regel);
        }
        for (const int r : gebruiktregels) regels.erase(r);
        if (regels.empty()) continue;
        std::string lijst;
        for (const int r : regels) lijst += (lijst.empty() ? "" : ", ") + std::to_string(r);
        uit.push_back(getoond(tabellen / (tabel == 0 ? tabelbestandbv : tabelbestandez)) + ": " +
                      aantalmet(regels.size(), "tabelregel", "tabelregels") +
                      (regels.size() == 1 ? " is" : " zijn") + " door geen enkele regel gebruikt: " + lijst);
    }
    return uit;
}
