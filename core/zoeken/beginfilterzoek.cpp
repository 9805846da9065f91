// The vector filter's search: the windows of a stretch tested 32 at a time,
// those that pass looked up among the beginnings of the old texts.
#include "beginfilterdelen.h"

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

bool Beginfilter::doorgelaten(const unsigned char* w) const {
    unsigned groepen = 0xff;
    for (std::size_t j = 0; j < static_cast<std::size_t>(breedte_); ++j)
        groepen &= laag_[j][w[j] & 15] & hoog_[j][w[j] >> 4];
    return groepen != 0;
}

// Every occurrence of an old text begins at a window that passes, so the
// lowest entry among the old texts found at those windows is the line's.
template <int M>
#ifdef TABELFILTER_AVX2
__attribute__((target("avx2")))
#endif
bool Beginfilter::scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                       std::size_t& regelaantal, const Automaat* automaat) const {
    const char* basis = regels.data();
    const auto* u = reinterpret_cast<const unsigned char*>(basis);
    const std::size_t n = regels.size();
    Regelkeuze keuze(regels, treffers);
    std::size_t e = 0;  // the end of the line at the window handed to the automaton last
    bool op = false;
    auto betaal = [&](std::size_t kosten) {
        if (tegoed < kosten) {
            op = true;
            return false;
        }
        tegoed -= kosten;
        return true;
    };
    // Bytes [a, a + b) of the stretch, b at most 8, the first one lowest.
    auto sleutel = [&](std::size_t a, std::size_t b) {
        if (a + 8 <= n) return b == 8 ? leesacht(u + a) : leesacht(u + a) & ((std::uint64_t{1} << (8 * b)) - 1);
        std::uint64_t w = 0;
        for (std::size_t j = 0; j < b; ++j) w |= std::uint64_t{u[a + j]} << (8 * j);
        return w;
    };
    // The place of `w`, or a free one; each place looked at past the first
    // is charged, so that beginnings whose hashes collide cost no more than
    // the budget either. Null once it has run out.
    auto plekvan = [&](const Plekken& t, std::uint64_t w) -> const Plek* {
        const Plek* b = plekken_.data() + t.eerste;
        const std::size_t masker = t.aantal - 1;
        std::size_t i = static_cast<std::size_t>((w * hashfactor) >> t.verschuiving);
        std::size_t stappen = 0;
        while (b[i].aantal && b[i].begin != w) i = (i + 1) & masker, ++stappen;
        if (stappen && !betaal(stappen)) return nullptr;
        return &b[i];
    };
    // The automaton has walked up to `grens`, where it is in `staat`. A
    // window before that is covered already; from a later one it starts
    // afresh, as no old text begins at a window the filter turned away. It
    // stops at the line's end, which no old text crosses, so that what it
    // tells `keuze` stays in the window's line.
    std::size_t grens = 0;
    std::uint32_t staat = 0;
    auto zwaar = [&](const Zwaar& z, std::size_t q) {
        if (q >= e) {
            const void* lf = std::memchr(basis + q, '\n', n - q);
            e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : n;
        }
        // Where a window of this beginning comes soon after another, the
        // automaton looks twice as far, so that the windows of the first
        // half need no looking up.
        const std::size_t tot = std::min(e, q + (q < grens ? 2 : 1) * std::size_t{z.bereik});
        if (q >= grens) {
            // Afresh: each of the old texts begins with the shared prefix,
            // so without it none begins here, and with it the automaton's
            // state after it is known.
            const std::size_t p = z.voorvoegsel.size();
            if (!betaal(p)) return;
            if (p > e - q || std::memcmp(u + q, z.voorvoegsel.data(), p) != 0) return;
            if (z.beste) keuze.meld(q + p - 1, z.beste);
            staat = z.staat;
            grens = q + p;
        }
        if (tot > grens) {
            staat = automaat->loop(staat, u + grens, u + tot, grens, keuze);
            grens = tot;
        }
    };
    // The old texts of `plek` that stand at q: the lowest is met. No old
    // text holds a line feed before its last byte, so one that stands here
    // lies within the window's line.
    auto kandidaten = [&](const Plek& plek, std::size_t q) {
        const int beste = keuze.beste(q);
        for (std::uint32_t c = plek.eerste; c < plek.eerste + plek.aantal; ++c) {
            const Kandidaat& k = kandidaten_[c];
            if (beste && static_cast<int>(k.nummer) >= beste) break;
            const std::size_t lengte = k.lengte;
            if (lengte > n - q) continue;
            // Old texts that share their beginning mostly differ at their
            // end (a code, a number): the last 8 bytes turn most away in one
            // compare, and with the first 8 decide up to 16 bytes. Only a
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
                keuze.meld(q, static_cast<int>(k.nummer));
                return;
            }
        }
    };
    auto vanaf = [&](std::size_t q) {
        // The automaton has passed every old text that can begin here.
        if (q + langst_ <= grens) return;
        if (!paren(u + q)) return;
        const Plek* gevonden = plekvan(beginplekken_, sleutel(q, M));
        if (!gevonden || !gevonden->aantal) return;
        const Plek& plek = *gevonden;
        if (plek.vervolg) {
            // Their common prefix once, then the bytes after it pick out the
            // few that can stand here.
            const Vervolg& v = vervolgen_[plek.vervolg - 1];
            const std::size_t p = v.voorvoegsel.size();
            if (!betaal(2 + p)) return;
            if (p > n - q || std::memcmp(u + q + M, v.voorvoegsel.data() + M, p - M) != 0) return;
            if (v.gelijk) keuze.meld(q, static_cast<int>(v.gelijk));
            if (v.sleutel == 0 || v.sleutel > n - q - p) return;
            const Plek* volgend = plekvan(v.plekken, sleutel(q + p, v.sleutel));
            if (!volgend || !volgend->aantal) return;
            const Plek& verder = *volgend;
            if (verder.zwaar) zwaar(zware_[verder.zwaar - 1], q);
            else kandidaten(verder, q);
            return;
        }
        if (plek.zwaar) zwaar(zware_[plek.zwaar - 1], q);
        else kandidaten(plek, q);
    };
    std::size_t i = 0;
    regelaantal = 0;
#ifdef TABELFILTER_AVX2
    // Line feeds are tallied per byte lane (each compare gives -1), summed
    // before a lane could pass 255.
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
        unsigned masker = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(groepen, nul)));
        for (; masker; masker &= masker - 1) {
            vanaf(i + static_cast<std::size_t>(__builtin_ctz(masker)));
            if (op) return false;
        }
    }
    regelaantal += telop(tal);
#endif
    regelaantal += telregels(basis + i, basis + n);
    for (; i + M <= n; ++i)
        if (doorgelaten(u + i)) {
            vanaf(i);
            if (op) return false;
        }
    keuze.sluit();
    return true;
}

bool Beginfilter::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                             std::size_t& regelaantal, const Automaat* automaat) const {
    switch (breedte_) {
    case 3: return scan<3>(regels, treffers, tegoed, regelaantal, automaat);
    case 4: return scan<4>(regels, treffers, tegoed, regelaantal, automaat);
    case 5: return scan<5>(regels, treffers, tegoed, regelaantal, automaat);
    default: return scan<6>(regels, treffers, tegoed, regelaantal, automaat);
    }
}
