// The beginnings filter's own layout, shared by its building
// (beginfilterbouw.cpp) and its search (beginfilterzoek.cpp); nothing else
// includes it. The vector steps and the hash are those of the other filter.
#pragma once

#include "beginfilter.h"
#include "tabelfilterdelen.h"

#include <cstdint>
#include <string_view>

struct Beginfilter::Plek {
    std::uint64_t begin;  // the window's bytes, the first one lowest
    std::uint32_t eerste, aantal;  // its old texts in `kandidaten`; 0 for a free place
    // For a beginning that many old texts share, 1 + its place in
    // `zware` or in `vervolgen`; 0 otherwise.
    std::uint32_t zwaar, vervolg;
};
// Many old texts that share their beginning, looked up a second time:
// they all begin with `voorvoegsel`, and the `sleutel` bytes after it
// pick out those that can stand here.
struct Beginfilter::Vervolg {
    std::string_view voorvoegsel;
    std::uint32_t gelijk = 0;   // the lowest entry whose old text is `voorvoegsel` itself, or 0
    std::uint32_t sleutel = 0;  // 1 to 8; 0 when no old text is longer than `voorvoegsel`
    Plekken plekken;
};
// Such a beginning, or one picked out by a Vervolg, that still more
// than a few old texts share: the automaton looks over `bereik` bytes
// instead of comparing them one by one. They all begin with
// `voorvoegsel`; from the start, the automaton reads it into `staat`,
// meeting at best entry `beste` on the way (0: none).
struct Beginfilter::Zwaar {
    std::uint32_t bereik;
    std::string_view voorvoegsel;
    std::uint32_t staat = 0;
    int beste = 0;
};
// An old text as compared: its first and last 8 bytes apart (of a
// shorter one, its bytes at the end of `staart`).
struct Beginfilter::Kandidaat {
    std::uint32_t nummer;  // the entry, 1-based; ascending within one beginning
    std::uint32_t lengte;
    const char* tekst;
    std::uint64_t kop, staart;
};
