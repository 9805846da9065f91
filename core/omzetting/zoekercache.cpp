/*
 * Keeps one built matcher per table in a process-wide object, guarded by one mutex. A request
 * compares the store's two slot versions and the entry count with those of the kept matcher and
 * returns it on a match. Otherwise it copies the entries and builds anew under the same lock, so
 * other callers wait meanwhile.
 */
#include "zoekercache.h"

#include <algorithm>
#include <vector>

Zoekercache& Zoekercache::gedeeld() {
    static Zoekercache cache;
    return cache;
}

std::shared_ptr<const Tabelzoeker> Zoekercache::zoekervoor(const Declaraties& store, bool bv, int aantal) {
    const std::size_t tabel = bv ? 0 : 1;
    const int offset = bv ? offsetbv : offsetez;
    const std::lock_guard<std::mutex> l(slot_);
    std::shared_ptr<const Tabelzoeker>& bewaard = zoekers_[tabel];
    const std::size_t n = static_cast<std::size_t>(std::max(aantal, 0));
    // Two compares tell that no slot has been written since.
    const std::pair<std::uint64_t, std::uint64_t> versies{store.oud.versie(), store.nieuw.versie()};
    if (bewaard && bewaard->ingangen().size() == n && versies_[tabel] == versies) return bewaard;
    // Should the build below throw, the place stays empty and the next call builds again.
    bewaard.reset();  // the old one's memory first
    // Entries offset + 1 .. offset + aantal of the store, each slot checked.
    std::vector<Ingang> ingangen;
    for (int k = 1; k <= aantal; ++k) {
        const std::size_t plek = static_cast<std::size_t>(offset + k);
        ingangen.push_back({store.oud.at(plek), store.nieuw.at(plek)});
    }
    bewaard = std::make_shared<const Tabelzoeker>(std::move(ingangen));
    versies_[tabel] = versies;
    return bewaard;
}

std::shared_ptr<const Tabelzoeker> Zoekercache::bewaard(std::size_t tabel) const {
    const std::lock_guard<std::mutex> l(slot_);
    return zoekers_.at(tabel);
}
