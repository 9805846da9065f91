// The vector filter's own layout, shared by its building
// (tabelfilterbouw.cpp) and its search (tabelfilterzoek.cpp); nothing else
// includes it.
#pragma once

#include "tabelfilter.h"

#include <cstdint>
#include <string_view>

// The filter needs AVX2, asked of the processor at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#define TABELFILTER_AVX2 1
#include <immintrin.h>
#endif

// The multiplier of the hash by which a window's beginning finds its place.
inline constexpr std::uint64_t hashfactor = 0x9E3779B97F4A7C15ULL;

struct Tabelfilter::Plek {
    std::uint64_t begin;  // the window's bytes, the first one lowest
    std::uint32_t eerste, aantal;  // its old texts in `kandidaten`; 0 for a free place
    // For a beginning that many old texts share, 1 + its place in
    // `zware` or in `vervolgen`; 0 otherwise.
    std::uint32_t zwaar, vervolg;
};
// Many old texts that share their beginning, looked up a second time:
// they all begin with `voorvoegsel`, and the `sleutel` bytes after it
// pick out those that can stand here.
struct Tabelfilter::Vervolg {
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
struct Tabelfilter::Zwaar {
    std::uint32_t bereik;
    std::string_view voorvoegsel;
    std::uint32_t staat = 0;
    int beste = 0;
};
// An old text as compared: its first and last 8 bytes apart (of a
// shorter one, its bytes at the end of `staart`).
struct Tabelfilter::Kandidaat {
    std::uint32_t nummer;  // the entry, 1-based; ascending within one beginning
    std::uint32_t lengte;
    const char* tekst;
    std::uint64_t kop, staart;
};
