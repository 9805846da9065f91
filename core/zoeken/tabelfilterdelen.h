// The vector filter's own layout, shared by its building
// (tabelfilterbouw.cpp) and its search (tabelfilterzoek.cpp); nothing else
// includes it.
#pragma once

#include "tabelfilter.h"

#include <cstdint>
#include <string_view>

// The vector steps need AVX2, asked of the processor at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#define TABELFILTER_AVX2 1
#include <immintrin.h>
#endif

// The multiplier of the hash by which a key finds its place.
inline constexpr std::uint64_t hashfactor = 0x9E3779B97F4A7C15ULL;

struct Tabelfilter::Plek {
    std::uint64_t sleutel;         // the key's bytes, the first one lowest
    std::uint32_t eerste, aantal;  // its old texts in `kandidaten`, by entry; 0 for a free place
};
// An old text as compared: its first and last 8 bytes apart (of a
// shorter one, its bytes at the end of `staart`), and where its key lies.
struct Tabelfilter::Kandidaat {
    std::uint32_t nummer;  // the entry, 1-based; ascending within one key
    std::uint32_t lengte;
    std::uint32_t offset;  // of the key in the old text
    const char* tekst;
    std::uint64_t kop, staart;
};
