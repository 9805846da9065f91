#include "tabelfilter.h"

#include "leeswoord.h"
#include "stopverzoek.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

// The filter needs AVX2, asked of the processor at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#define TABELFILTER_AVX2 1
#include <immintrin.h>
#endif

namespace {

// Shorter windows let too much through to be worth a pass of their own.
constexpr std::size_t minfilterbreedte = 3;
constexpr std::size_t filtergroepen = 8;
// Beyond these the automaton looks at a window rather than its old texts
// being compared one by one: each compare costs a call and a miss.
constexpr std::uint32_t veelkandidaten = 8;

// A group of beginnings while the filter is built: per byte of the window,
// the low and the high halves that occur there, one bit each.
struct Filtergroep {
    std::array<std::uint16_t, Tabelfilter::maxbreedte> laag{}, hoog{};

    void voegtoe(std::string_view w) {
        for (std::size_t j = 0; j < w.size(); ++j) {
            const unsigned char c = static_cast<unsigned char>(w[j]);
            laag[j] = static_cast<std::uint16_t>(laag[j] | 1u << (c & 15));
            hoog[j] = static_cast<std::uint16_t>(hoog[j] | 1u << (c >> 4));
        }
    }
    Filtergroep met(const Filtergroep& ander) const {
        Filtergroep g;
        for (int j = 0; j < Tabelfilter::maxbreedte; ++j) {
            g.laag[j] = static_cast<std::uint16_t>(laag[j] | ander.laag[j]);
            g.hoog[j] = static_cast<std::uint16_t>(hoog[j] | ander.hoog[j]);
        }
        return g;
    }
    // The share of windows of evenly spread bytes that the group lets through.
    double doorlaat(int breedte) const {
        double d = 1;
        for (int j = 0; j < breedte; ++j)
            d *= static_cast<double>(std::popcount(laag[j]) * std::popcount(hoog[j])) / 256.0;
        return d;
    }
};

constexpr std::uint64_t hashfactor = 0x9E3779B97F4A7C15ULL;
// A common prefix longer than this is left to the automaton: comparing it
// at each window that begins so would cost more than walking it.
constexpr std::size_t langstevervolg = 64;

// Bytes [a, a + n) of `tekst` (n at most 8), the first one lowest.
std::uint64_t sleutelvan(std::string_view tekst, std::size_t a, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t j = 0; j < n; ++j) w |= std::uint64_t{static_cast<unsigned char>(tekst[a + j])} << (8 * j);
    return w;
}

Tabelfilter::Kandidaat kandidaatvan(std::size_t nummer, std::string_view oud) {
    const std::size_t n = oud.size();
    return {static_cast<std::uint32_t>(nummer), static_cast<std::uint32_t>(n), oud.data(),
            sleutelvan(oud, 0, std::min<std::size_t>(n, 8)),
            n >= 8 ? sleutelvan(oud, n - 8, 8) : sleutelvan(oud, 0, n)};
}

// How many bytes [a, a + n) and [b, b + n) share from their start. A long
// stretch is compared in pieces, the stop flag looked at after each.
std::size_t gedeeldelengte(const char* a, const char* b, std::size_t n) {
    constexpr std::size_t stuk = std::size_t{1} << 20;
    std::size_t i = 0;
    for (; n - i > stuk && std::memcmp(a + i, b + i, stuk) == 0; i += stuk) kijkofgestopt();
    while (i + 64 <= n && std::memcmp(a + i, b + i, 64) == 0) i += 64;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The prefix that old texts [eerste, eerste + aantal) share. Those of one
// table line begin at the same byte (each is the line before one of its
// ";"), and come one after another in entry order: once one of them has been
// compared, the prefix is a prefix of that line, so the others need no
// compare. The cost is thus the bytes of the lines, not of the old texts,
// which overlap.
std::string_view gemeenschappelijk(const std::vector<Tabelfilter::Kandidaat>& k, std::uint32_t eerste, std::uint32_t aantal) {
    std::string_view v(k[eerste].tekst, k[eerste].lengte);
    const char* vorige = v.data();
    for (std::uint32_t c = eerste + 1; c < eerste + aantal; ++c) {
        const std::size_t n = std::min<std::size_t>(v.size(), k[c].lengte);
        const bool bekend = k[c].tekst == vorige || k[c].tekst == v.data();
        v = v.substr(0, bekend ? n : gedeeldelengte(v.data(), k[c].tekst, n));
        vorige = k[c].tekst;
    }
    return v;
}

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

Tabelfilter::Tabelfilter(const std::vector<Ingang>& ingangen) {
    const std::size_t aantal = ingangen.size();
    if (aantal == 0) return;
#ifdef TABELFILTER_AVX2
    if (!__builtin_cpu_supports("avx2")) return;
#else
    return;
#endif
    std::size_t kortst = std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < aantal; ++k) kortst = std::min(kortst, ingangen[k].oud.size());
    if (kortst < minfilterbreedte) return;
    const int m = static_cast<int>(std::min<std::size_t>(kortst, maxbreedte));
    // One group per first byte to begin with; then, while there are more
    // groups than bits, the two that together let through least are merged.
    std::vector<Filtergroep> groepen;
    std::array<int, 256> groepvan;
    groepvan.fill(-1);
    for (std::size_t k = 0; k < aantal; ++k) {
        const std::string_view w = ingangen[k].oud.substr(0, static_cast<std::size_t>(m));
        int& g = groepvan[static_cast<unsigned char>(w[0])];
        if (g < 0) {
            g = static_cast<int>(groepen.size());
            groepen.emplace_back();
        }
        groepen[static_cast<std::size_t>(g)].voegtoe(w);
    }
    const std::size_t n = groepen.size();
    std::vector<double> meer(n * n);  // what merging groups a and b adds
    std::vector<bool> weg(n, false);
    auto meerkosten = [&](std::size_t a, std::size_t b) {
        return groepen[a].met(groepen[b]).doorlaat(m) - groepen[a].doorlaat(m) - groepen[b].doorlaat(m);
    };
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) meer[a * n + b] = meerkosten(a, b);
    for (std::size_t over = n; over > filtergroepen; --over) {
        std::size_t x = 0, y = 0;
        double minst = std::numeric_limits<double>::max();
        for (std::size_t a = 0; a < n; ++a) {
            if (weg[a]) continue;
            for (std::size_t b = a + 1; b < n; ++b)
                if (!weg[b] && meer[a * n + b] < minst) minst = meer[a * n + b], x = a, y = b;
        }
        groepen[x] = groepen[x].met(groepen[y]);
        weg[y] = true;
        for (std::size_t a = 0; a < n; ++a)
            if (!weg[a] && a != x) meer[std::min(a, x) * n + std::max(a, x)] = meerkosten(std::min(a, x), std::max(a, x));
    }

    int bit = 0;
    for (std::size_t g = 0; g < n; ++g) {
        if (weg[g]) continue;
        for (int j = 0; j < m; ++j)
            for (int x = 0; x < 16; ++x) {
                if (groepen[g].laag[j] >> x & 1) laag_[j][x] |= static_cast<std::uint8_t>(1u << bit);
                if (groepen[g].hoog[j] >> x & 1) hoog_[j][x] |= static_cast<std::uint8_t>(1u << bit);
            }
        ++bit;
    }

    // The beginnings for looking up, each with its old texts in entry order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> paren;  // beginning, entry index
    for (std::size_t k = 0; k < aantal; ++k) paren.emplace_back(sleutelvan(ingangen[k].oud, 0, static_cast<std::size_t>(m)), static_cast<std::uint32_t>(k));
    std::sort(paren.begin(), paren.end());
    std::vector<Groep> begins;
    for (std::size_t i = 0; i < paren.size();) {
        const std::uint64_t w = paren[i].first;
        const auto eerste = static_cast<std::uint32_t>(kandidaten_.size());
        for (; i < paren.size() && paren[i].first == w; ++i) {
            const std::string_view oud = ingangen[paren[i].second].oud;
            kandidaten_.push_back(kandidaatvan(paren[i].second + 1, oud));
        }
        begins.push_back({w, {eerste, static_cast<std::uint32_t>(kandidaten_.size()) - eerste}});
    }
    beginplekken_ = leguit(begins, true);
    const std::size_t b = static_cast<std::size_t>(m);
    paaroffset_ = {0, b / 2, b - 2};  // 0, 1, 1 for 3 bytes; 0, 3, 4 for 6
    for (const Kandidaat& k : kandidaten_) {
        const auto* t = reinterpret_cast<const unsigned char*>(k.tekst);
        for (std::size_t i = 0; i < 3; ++i) {
            const unsigned v = t[paaroffset_[i]] | unsigned{t[paaroffset_[i] + 1]} << 8;
            paarbits_[i][v >> 6] |= std::uint64_t{1} << (v & 63);
        }
    }
    for (const Kandidaat& k : kandidaten_) langst_ = std::max<std::size_t>(langst_, k.lengte);
    breedte_ = m;
}


Tabelfilter::Plekken Tabelfilter::leguit(const std::vector<Groep>& groepen, bool vervolgmag) {
    Plekken t;
    std::size_t plaatsen = 16;
    int verschuiving = 60;
    while (plaatsen < 2 * groepen.size()) plaatsen *= 2, --verschuiving;
    t.eerste = static_cast<std::uint32_t>(plekken_.size());
    t.aantal = static_cast<std::uint32_t>(plaatsen);
    t.verschuiving = verschuiving;
    plekken_.resize(plekken_.size() + plaatsen, Plek{0, 0, 0, 0, 0});
    for (const Groep& g : groepen) {
        std::size_t p = static_cast<std::size_t>((g.first * hashfactor) >> verschuiving);
        while (plekken_[t.eerste + p].aantal) p = (p + 1) & (plaatsen - 1);
        Plek plek{g.first, g.second.first, g.second.second, 0, 0};
        if (plek.aantal > veelkandidaten) {
            const std::string_view voorvoegsel = gemeenschappelijk(kandidaten_, plek.eerste, plek.aantal);
            if (vervolgmag && voorvoegsel.size() <= langstevervolg) {
                plek.vervolg = vervolg(plek.eerste, plek.aantal, voorvoegsel);
            } else {
                std::uint32_t langst = 0;
                for (std::uint32_t c = plek.eerste; c < plek.eerste + plek.aantal; ++c)
                    langst = std::max(langst, kandidaten_[c].lengte);
                zware_.push_back({langst, voorvoegsel});
                plek.zwaar = static_cast<std::uint32_t>(zware_.size());
            }
        }
        plekken_[t.eerste + p] = plek;
    }
    return t;
}

std::uint32_t Tabelfilter::vervolg(std::uint32_t eerste, std::uint32_t aantal, std::string_view voorvoegsel) {
    Vervolg v;
    v.voorvoegsel = voorvoegsel;
    const std::size_t p = voorvoegsel.size();
    std::size_t sleutel = 8;
    std::vector<std::uint32_t> langer;
    for (std::uint32_t c = eerste; c < eerste + aantal; ++c) {
        const Kandidaat& k = kandidaten_[c];
        if (k.lengte == p) {
            if (v.gelijk == 0) v.gelijk = k.nummer;  // ascending: the first is the lowest
        } else {
            langer.push_back(c);
            sleutel = std::min<std::size_t>(sleutel, k.lengte - p);
        }
    }
    if (!langer.empty()) {
        v.sleutel = static_cast<std::uint32_t>(sleutel);
        std::vector<std::pair<std::uint64_t, std::uint32_t>> paren;  // key, entry number
        for (const std::uint32_t c : langer) {
            const Kandidaat& k = kandidaten_[c];
            paren.emplace_back(sleutelvan(std::string_view(k.tekst, k.lengte), p, sleutel), c);
        }
        // By key, and within one key in entry order as they came.
        std::stable_sort(paren.begin(), paren.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Groep> groepen;
        for (std::size_t i = 0; i < paren.size();) {
            const std::uint64_t w = paren[i].first;
            const auto begin = static_cast<std::uint32_t>(kandidaten_.size());
            for (; i < paren.size() && paren[i].first == w; ++i) {
                const Kandidaat k = kandidaten_[paren[i].second];
                kandidaten_.push_back(k);
            }
            groepen.push_back({w, {begin, static_cast<std::uint32_t>(kandidaten_.size()) - begin}});
        }
        v.plekken = leguit(groepen, false);
    }
    vervolgen_.push_back(v);
    return static_cast<std::uint32_t>(vervolgen_.size());
}

void Tabelfilter::verbind(const Automaat& automaat) {
    for (Zwaar& z : zware_) z.staat = automaat.vanbegin(z.voorvoegsel, z.beste);
}

bool Tabelfilter::doorgelaten(const unsigned char* w) const {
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
bool Tabelfilter::scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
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

bool Tabelfilter::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                             std::size_t& regelaantal, const Automaat* automaat) const {
    switch (breedte_) {
    case 3: return scan<3>(regels, treffers, tegoed, regelaantal, automaat);
    case 4: return scan<4>(regels, treffers, tegoed, regelaantal, automaat);
    case 5: return scan<5>(regels, treffers, tegoed, regelaantal, automaat);
    default: return scan<6>(regels, treffers, tegoed, regelaantal, automaat);
    }
}
