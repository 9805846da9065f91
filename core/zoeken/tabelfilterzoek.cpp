// The vector filter's search: the windows of a stretch tested 32 at a time,
// those that pass looked up among the keys of the old texts, and the old
// texts of a key compared where they would begin.
#include "tabelfilterdelen.h"

#include "leeswoord.h"

#include <algorithm>
#include <cstring>

namespace {

#ifdef TABELFILTER_AVX2
// The sum of the byte lanes' tallies; they start again from 0.
__attribute__((target("avx2"))) std::size_t telop(__m256i& tal) {
    const __m256i som = _mm256_sad_epu8(tal, _mm256_setzero_si256());
    tal = _mm256_setzero_si256();
    return static_cast<std::size_t>(_mm256_extract_epi64(som, 0) + _mm256_extract_epi64(som, 1) +
                                    _mm256_extract_epi64(som, 2) + _mm256_extract_epi64(som, 3));
}
#endif

}  // namespace

bool Tabelfilter::doorgelaten(const unsigned char* w) const {
    unsigned groepen = 0xff;
    for (std::size_t j = 0; j < static_cast<std::size_t>(groepbreedte_); ++j)
        groepen &= laag_[j][w[j] & 15] & hoog_[j][w[j] >> 4];
    return groepen != 0;
}

// Every occurrence of an old text holds its key, at a window that passes, so
// the lowest entry among the old texts found there is the line's. M bytes of
// a window go through the vector test, K make its key.
template <int M, int K>
#ifdef TABELFILTER_AVX2
__attribute__((target("avx2")))
#endif
bool Tabelfilter::scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                       std::size_t& regelaantal, std::size_t& kosten) const {
    const char* basis = regels.data();
    const auto* u = reinterpret_cast<const unsigned char*>(basis);
    const std::size_t n = regels.size();
    Regelkeuze keuze(regels, treffers);
    bool op = false;
    const std::size_t begintegoed = tegoed;
    std::size_t doorgekomen = 0;
    // What the stretch cost, however it ends.
    struct Telling {
        std::size_t& kosten;
        const std::size_t& begin;
        const std::size_t& tegoed;
        const std::size_t& doorgekomen;
        ~Telling() { kosten += 2 * doorgekomen + (begin - tegoed); }
    } telling{kosten, begintegoed, tegoed, doorgekomen};
    auto betaal = [&](std::size_t bedrag) {
        if (tegoed < bedrag) {
            op = true;
            return false;
        }
        tegoed -= bedrag;
        return true;
    };
    const std::size_t masker = plekken_.size() - 1;
    // The old texts whose key stands at p: of those that stand where their
    // key puts their beginning, the lowest is met. No old text holds a line
    // feed before its last byte, so one that stands here lies within p's line.
    auto vanaf = [&](std::size_t p) {
        ++doorgekomen;
        if (p + K > n || !paren(u + p)) return;
        const std::uint64_t w = K == 8 ? leesacht(u + p)
                                : p + 8 <= n ? leesacht(u + p) & ((std::uint64_t{1} << (8 * K)) - 1)
                                             : [&] {
                                                   std::uint64_t s = 0;
                                                   for (std::size_t j = 0; j < K; ++j) s |= std::uint64_t{u[p + j]} << (8 * j);
                                                   return s;
                                               }();
        // Each place looked at past the first is charged, so that keys whose
        // hashes collide cost no more than the budget either.
        std::size_t i = static_cast<std::size_t>((w * hashfactor) >> verschuiving_);
        std::size_t stappen = 0;
        while (plekken_[i].aantal && plekken_[i].sleutel != w) i = (i + 1) & masker, ++stappen;
        if (stappen && !betaal(stappen)) return;
        const Plek& plek = plekken_[i];
        if (!plek.aantal) return;
        const int beste = keuze.beste(p);
        for (std::uint32_t c = plek.eerste; c < plek.eerste + plek.aantal; ++c) {
            const Kandidaat& k = kandidaten_[c];
            if (beste && static_cast<int>(k.nummer) >= beste) break;
            const std::size_t lengte = k.lengte;
            if (k.offset > p || lengte > n - (p - k.offset)) continue;
            const std::size_t q = p - k.offset;
            // Old texts that share their key mostly differ elsewhere: the
            // last 8 bytes and the first 8 decide up to 16 bytes. Only a
            // longer one is compared in full, at the cost of its length.
            bool gelijk;
            std::size_t rest = 0;  // bytes left to compare after the 8-byte ones
            if (q + lengte >= 8) {
                const std::uint64_t staart = leesacht(u + q + lengte - 8);
                gelijk = lengte >= 8 ? staart == k.staart : staart >> (8 * (8 - lengte)) == k.staart;
                if (gelijk && lengte > 8) gelijk = leesacht(u + q) == k.kop;
                if (gelijk && lengte > 16) rest = lengte - 16;
            } else {
                gelijk = true;
                rest = lengte;
            }
            if (!betaal(2 + (rest ? lengte : 0))) return;
            if (gelijk && rest)
                gelijk = lengte > 16 ? std::memcmp(u + q + 8, k.tekst + 8, rest) == 0
                                     : std::memcmp(u + q, k.tekst, lengte) == 0;
            if (gelijk) {
                keuze.meld(p, static_cast<int>(k.nummer));
                return;
            }
        }
    };
    std::size_t i = 0;
    regelaantal = 0;
#ifdef TABELFILTER_AVX2
    if (vector_) {
        // Line feeds are tallied per byte lane (each compare gives -1),
        // summed before a lane could pass 255.
        const __m256i lf = _mm256_set1_epi8('\n');
        __m256i tal = _mm256_setzero_si256();
        int rondes = 0;
        __m256i laag[M], hoog[M];
        for (std::size_t j = 0; j < M; ++j) {
            laag[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(laag_[j].data())));
            hoog[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hoog_[j].data())));
        }
        const __m256i vier = _mm256_set1_epi8(0x0f);
        const __m256i nul = _mm256_setzero_si256();
        for (; i + 32 + M - 1 <= n; i += 32) {
            __m256i groepen = _mm256_set1_epi8(-1);
            const __m256i eerste = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
            tal = _mm256_sub_epi8(tal, _mm256_cmpeq_epi8(eerste, lf));
            if (++rondes == 255) {
                regelaantal += telop(tal);
                rondes = 0;
            }
            for (std::size_t j = 0; j < M; ++j) {
                const __m256i x = j == 0 ? eerste : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i + j));
                const __m256i l = _mm256_shuffle_epi8(laag[j], _mm256_and_si256(x, vier));
                const __m256i h = _mm256_shuffle_epi8(hoog[j], _mm256_and_si256(_mm256_srli_epi16(x, 4), vier));
                groepen = _mm256_and_si256(groepen, _mm256_and_si256(l, h));
            }
            unsigned over = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(groepen, nul)));
            for (; over; over &= over - 1) {
                vanaf(i + static_cast<std::size_t>(__builtin_ctz(over)));
                if (op) return false;
            }
        }
        regelaantal += telop(tal);
        regelaantal += telregels(basis + i, basis + n);
        for (; i + M <= n; ++i)
            if (doorgelaten(u + i)) {
                vanaf(i);
                if (op) return false;
            }
        keuze.sluit();
        return true;
    }
#endif
    // Without the vector steps the pairs test every window.
    regelaantal = telregels(basis, basis + n);
    for (; i + K <= n; ++i) {
        vanaf(i);
        if (op) return false;
    }
    keuze.sluit();
    return true;
}

template <int M>
bool Tabelfilter::kiesscan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                           std::size_t& regelaantal, std::size_t& kosten) const {
    switch (breedte_) {
    case M: return scan<M, M>(regels, treffers, tegoed, regelaantal, kosten);
    case 7: return scan<M, 7>(regels, treffers, tegoed, regelaantal, kosten);
    default: return scan<M, 8>(regels, treffers, tegoed, regelaantal, kosten);
    }
}

bool Tabelfilter::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                             std::size_t& regelaantal, std::size_t& kosten) const {
    switch (breedte_) {
    case 3: return scan<3, 3>(regels, treffers, tegoed, regelaantal, kosten);
    case 4: return scan<4, 4>(regels, treffers, tegoed, regelaantal, kosten);
    case 5: return scan<5, 5>(regels, treffers, tegoed, regelaantal, kosten);
    default: return kiesscan<6>(regels, treffers, tegoed, regelaantal, kosten);
    }
}
