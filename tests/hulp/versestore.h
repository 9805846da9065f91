// One store for all the inputs of a fuzz target, emptied before each: a
// fresh one costs more than a small run, as its slots are zeroed and the
// sanitizer checks every byte of that. The loading writes only the slots of
// the entries it loads (fuzz_laadtabellen checks every slot), so emptying
// those leaves it as a fresh one.
#pragma once

#include "declaraties.h"

inline Declaraties& versestore() {
    static Declaraties store;
    for (const auto& [offset, aantal] : {std::pair{offsetbv, &store.aantalbv}, std::pair{offsetez, &store.aantalez}}) {
        for (int k = 1; k <= *aantal; ++k) {
            const auto slot = static_cast<std::size_t>(offset + k);
            store.oud.zet(slot, {});
            store.nieuw.zet(slot, {});
            store.tabelregels[slot] = 0;
        }
        *aantal = 0;
    }
    store.aantal = 0;
    store.teksten.clear();
    return store;
}
