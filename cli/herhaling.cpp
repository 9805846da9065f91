#include "herhaling.h"

#include <unordered_map>

std::vector<Eerderwerk> eerderwerk(const std::vector<std::optional<systeem::Bestandsid>>& ids,
                                   const std::function<std::optional<systeem::Bestandsid>(std::size_t)>& kopie,
                                   const std::vector<bool>& overgeslagen,
                                   const std::function<std::optional<std::size_t>(std::size_t)>& opkopieplek) {
    const std::size_t n = ids.size();
    std::unordered_map<systeem::Bestandsid, std::size_t, systeem::Bestandsidhash> schrijver;  // copy -> first input writing it
    for (std::size_t i = 0; i < n; ++i) {
        if (!ids[i]) continue;
        const std::optional<systeem::Bestandsid> k = kopie(i);
        // An input whose copy is the input itself is refused by its own run.
        if (k && *k != *ids[i]) schrijver.emplace(*k, i);
    }
    std::vector<Eerderwerk> uit(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!ids[i] || overgeslagen[i]) continue;
        if (const auto w = schrijver.find(*ids[i]); w != schrijver.end()) {
            uit[i] = {Eerderwerk::Soort::kopie, w->second};
        } else if (opkopieplek) {
            if (const std::optional<std::size_t> v = opkopieplek(i); v && *v != i && ids[*v] && *ids[*v] != *ids[i])
                uit[i] = {Eerderwerk::Soort::kopie, *v};
        }
    }
    // A copy of a copy (from a run that converted the copies too) or of the
    // report is not written again by this call, as its writer is not converted.
    for (Eerderwerk& e : uit)
        if (e.soort == Eerderwerk::Soort::kopie && (uit[e.van].soort != Eerderwerk::Soort::geen || overgeslagen[e.van]))
            e.soort = Eerderwerk::Soort::blijft;
    return uit;
}
