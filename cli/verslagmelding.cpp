/*
 * Works out which lines of the conversion tables went unused and words the closing summary of a
 * batch. ongebruiktetabelregels goes from used entries back to the table lines they came from; its
 * result is handed to verslagmeldingen, which puts it after the totals of each input.
 */
#include "verslagmelding.h"

#include "bestanden.h"
#include "laadtabellen.h"

#include <cstdint>
#include <set>

std::vector<Werkmap::Tabel> ongebruiktetabelregels(const Verslag& verslag, const Declaraties& store,
                                                   const std::filesystem::path& tabellen) {
    std::vector<Werkmap::Tabel> uit;
    for (std::size_t tabel = 0; tabel < 2; ++tabel) {
        const std::vector<bool>& gebruikt = verslag.gebruikt[tabel];
        if (gebruikt.empty()) continue;
        const std::size_t offset = tabel == 0 ? offsetbv : offsetez;
        // A table line is used when one of its entries is.
        std::set<std::int64_t> regels, gebruiktregels;
        // Entries are numbered from 1 after the table's offset, while the flags count from 0,
        // hence k - 1 below.
        for (std::size_t k = 1; k <= gebruikt.size(); ++k) {
            const std::int64_t regel = store.tabelregels.at(offset + k);
            (gebruikt[k - 1] ? gebruiktregels : regels).insert(regel);
        }
        for (const std::int64_t r : gebruiktregels) regels.erase(r);
        if (regels.empty()) continue;
        uit.push_back({utf8vanpad(tabellen / (tabel == 0 ? tabelbestandbv : tabelbestandez)),
                       std::vector<std::int64_t>(regels.begin(), regels.end())});
    }
    return uit;
}

std::vector<std::string> verslagmeldingen(const Verslag& verslag, const std::string& naam,
                                          const std::vector<Werkmap::Tabel>& ongebruikt) {
    std::vector<std::string> uit{"samenvatting van het verslag " + naam + ":"};
    for (const Verslag::Bestand& b : verslag.bestanden) uit.push_back(aangehaald(b.invoer) + ": " + samenvatting(b));
    for (const Werkmap::Tabel& t : ongebruikt) {
        const std::size_t n = t.ongebruikt.size();
        // The verb follows the count, "is" for one line and "zijn" otherwise.
        uit.push_back(aangehaald(t.naam) + ": " + aantalmet(n, "tabelregel", "tabelregels") + (n == 1 ? " is" : " zijn") +
                      " door geen enkele regel gebruikt: " + reeksen(t.ongebruikt));
    }
    // Nothing converted, nothing to sum up.
    if (uit.size() == 1) uit.clear();
    return uit;
}
