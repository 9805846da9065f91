#include "core/tabelzoeker.h"

#include "core/functies.h"
#include "core/vervang.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The filter needs AVX2, asked of the processor at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#define TABELZOEKER_AVX2 1
#include <immintrin.h>
#endif

int eerstetreffer(const std::vector<Ingang>& ingangen, std::string_view regel) {
    for (std::size_t k = 0; k < ingangen.size(); ++k)
        if (bevat(regel, ingangen[k].oud)) return static_cast<int>(k + 1);
    return 0;
}

namespace {

// Beyond these the table falls back to the plain loop rather than build a
// table of hundreds of megabytes: old texts of this size are no account codes.
constexpr std::size_t maxtrielengte = std::size_t{1} << 22;  // bytes of old text
constexpr std::size_t maxcellen = std::size_t{1} << 24;      // 64 MiB of transitions

constexpr std::uint32_t geen = std::numeric_limits<std::uint32_t>::max();

// Stretches shorter than this are scanned as one: splitting costs more.
constexpr std::size_t minsplitsing = 4096;

int minnummer(int a, int b) { return a == 0 ? b : (b == 0 ? a : std::min(a, b)); }

// Shorter windows let too much through to be worth a pass of their own.
constexpr std::size_t minfilterbreedte = 3;
constexpr std::size_t filtergroepen = 8;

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

// Whether the window at w passes the filter.
bool doorgelaten(const Tabelfilter& f, const unsigned char* w) {
    unsigned groepen = 0xff;
    for (int j = 0; j < f.breedte; ++j) groepen &= f.laag[j][w[j] & 15] & f.hoog[j][w[j] >> 4];
    return groepen != 0;
}

constexpr std::uint64_t hashfactor = 0x9E3779B97F4A7C15ULL;

#ifdef TABELZOEKER_AVX2
// The sum of the byte lanes' tallies; they start again from 0.
__attribute__((target("avx2"))) std::size_t telop(__m256i& tal) {
    const __m256i som = _mm256_sad_epu8(tal, _mm256_setzero_si256());
    tal = _mm256_setzero_si256();
    return static_cast<std::size_t>(_mm256_extract_epi64(som, 0) + _mm256_extract_epi64(som, 1) +
                                    _mm256_extract_epi64(som, 2) + _mm256_extract_epi64(som, 3));
}
#endif

// A stretch through the filter, 32 windows at a time. Every occurrence of
// an old text begins at a window that passes, so the lowest entry among the
// old texts found at those windows is the line's.
template <int M>
#ifdef TABELZOEKER_AVX2
__attribute__((target("avx2")))
#endif
std::size_t filterscan(const Tabelfilter& f, std::string_view regels, std::vector<Regeltreffer>& treffers) {
    const char* basis = regels.data();
    const auto* u = reinterpret_cast<const unsigned char*>(basis);
    const std::size_t n = regels.size();
    std::size_t b = 0, e = 0;  // the current line, none while e is 0
    std::uint32_t beste = 0;
    auto sluit = [&] {
        if (beste) treffers.push_back({b, e - b, static_cast<int>(beste)});
    };
    auto vanaf = [&](std::size_t q) {
        if (q >= e) {
            sluit();
            const char* vorige = vorigelf(basis + e, q - e);
            b = vorige ? static_cast<std::size_t>(vorige - basis) + 1 : e;
            const void* lf = std::memchr(basis + q, '\n', n - q);
            e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : n;
            beste = 0;
        }
        std::uint64_t w = 0;
        for (int j = 0; j < M; ++j) w |= std::uint64_t{u[q + static_cast<std::size_t>(j)]} << (8 * j);
        const std::size_t masker = f.plekken.size() - 1;
        std::size_t i = static_cast<std::size_t>((w * hashfactor) >> f.verschuiving);
        while (f.plekken[i].aantal && f.plekken[i].begin != w) i = (i + 1) & masker;
        const Tabelfilter::Plek& plek = f.plekken[i];
        for (std::uint32_t c = plek.eerste; c < plek.eerste + plek.aantal; ++c) {
            const Tabelfilter::Kandidaat& k = f.kandidaten[c];
            if (beste && k.nummer >= beste) break;
            if (k.lengte <= e - q && std::memcmp(u + q + M, f.teksten.data() + k.positie + M, k.lengte - M) == 0) {
                beste = k.nummer;
                break;
            }
        }
    };
    std::size_t i = 0, regelaantal = 0;
#ifdef TABELZOEKER_AVX2
    // Line feeds are tallied per byte lane (each compare gives -1), summed
    // before a lane could pass 255.
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i tal = _mm256_setzero_si256();
    int rondes = 0;
    __m256i laag[M], hoog[M];
    for (int j = 0; j < M; ++j) {
        laag[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f.laag[j].data())));
        hoog[j] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f.hoog[j].data())));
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
        for (int j = 0; j < M; ++j) {
            const __m256i x = j == 0 ? eerste : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i + j));
            const __m256i l = _mm256_shuffle_epi8(laag[j], _mm256_and_si256(x, vier));
            const __m256i h = _mm256_shuffle_epi8(hoog[j], _mm256_and_si256(_mm256_srli_epi16(x, 4), vier));
            groepen = _mm256_and_si256(groepen, _mm256_and_si256(l, h));
        }
        unsigned masker = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(groepen, nul)));
        for (; masker; masker &= masker - 1) vanaf(i + static_cast<std::size_t>(__builtin_ctz(masker)));
    }
    regelaantal += telop(tal);
#endif
    regelaantal += telregels(basis + i, basis + n);
    for (; i + M <= n; ++i)
        if (doorgelaten(f, u + i)) vanaf(i);
    sluit();
    return regelaantal;
}

// The filter's width decides the loop.
std::size_t filterscan(const Tabelfilter& f, std::string_view regels, std::vector<Regeltreffer>& treffers) {
    switch (f.breedte) {
    case 3: return filterscan<3>(f, regels, treffers);
    case 4: return filterscan<4>(f, regels, treffers);
    case 5: return filterscan<5>(f, regels, treffers);
    default: return filterscan<6>(f, regels, treffers);
    }
}

}  // namespace

const char* vorigelf(const char* begin, std::size_t n) {
#ifdef __GLIBC__
    return static_cast<const char*>(memrchr(begin, '\n', n));
#else
    for (const char* p = begin + n; p > begin;)
        if (*--p == '\n') return p;
    return nullptr;
#endif
}

std::size_t telregels(const char* begin, const char* einde) {
    std::size_t n = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: each compare gives -1 per line feed, taken
    // off a per-byte tally that is summed before it can pass 255.
    const __m128i lf = _mm_set1_epi8('\n');
    while (einde - begin >= 16) {
        __m128i tal = _mm_setzero_si128();
        for (int w = 0; w < 255 && einde - begin >= 16; ++w, begin += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            tal = _mm_sub_epi8(tal, _mm_cmpeq_epi8(x, lf));
        }
        const __m128i som = _mm_sad_epu8(tal, _mm_setzero_si128());
        n += static_cast<std::size_t>(_mm_cvtsi128_si32(som)) +
             static_cast<std::size_t>(_mm_extract_epi16(som, 4));
    }
#endif
    for (; begin < einde; ++begin) n += *begin == '\n';
    return n;
}

bool allekort(std::string_view regels) {
    // A line from p on is too long when the next maxstartposities - 1 bytes
    // hold no line feed; otherwise every line up to the last line feed among
    // them is short, and the check goes on after it.
    const std::size_t venster = static_cast<std::size_t>(maxstartposities) - 1;
    const char* p = regels.data();
    const char* einde = p + regels.size();
    while (static_cast<std::size_t>(einde - p) > venster) {
        const char* lf = vorigelf(p, venster);
        if (!lf) return false;
        p = lf + 1;
    }
    return true;
}

Tabelzoeker::Tabelzoeker(std::vector<Ingang> ingangen) : ingangen_(std::move(ingangen)) {
    const std::size_t n = ingangen_.size();
    kortste_.assign(n + 1, std::numeric_limits<std::size_t>::max());
    for (std::size_t k = 1; k <= n; ++k) {
        kortste_[k] = std::min(kortste_[k - 1], ingangen_[k - 1].oud.size());
        if (leeg_ == 0 && ingangen_[k - 1].oud.empty()) leeg_ = static_cast<int>(k);
    }
    // An empty old text occurs in every line: the entries after it are never
    // chosen, and the automaton needs only those before it.
    const std::size_t inautomaat = leeg_ ? static_cast<std::size_t>(leeg_ - 1) : n;
    const std::size_t kiesbaar = leeg_ ? static_cast<std::size_t>(leeg_) : n;
    // Per entry its folded old text and its new text side by side, all in
    // one string: rewriting a line then touches a cache line or two.
    vervangingen_.reserve(kiesbaar);
    for (std::size_t k = 0; k < kiesbaar; ++k) {
        vervangingen_.push_back({vervangteksten_.size(), ingangen_[k].oud.size(), ingangen_[k].nieuw.size()});
        for (char c : ingangen_[k].oud) vervangteksten_ += static_cast<char>(kleineletter(static_cast<unsigned char>(c)));
        vervangteksten_.append(ingangen_[k].nieuw);
    }
    std::size_t totaal = 0;
    for (std::size_t k = 0; k < inautomaat; ++k) {
        // The scan lets a line feed reset the automaton, which is sound only
        // while no old text holds one; the table files never give such texts.
        if (ingangen_[k].oud.find('\n') != std::string_view::npos) eenvoudig_ = true;
        totaal += ingangen_[k].oud.size();
    }
    if (totaal > maxtrielengte) eenvoudig_ = true;
    zonderpatronen_ = inautomaat == 0;
    if (eenvoudig_ || zonderpatronen_) return;
    // With the filter every search goes through it, single lines included,
    // and the automaton, the larger and slower to build, is not needed.
    bouwfilter(inautomaat);
    if (filter_.breedte == 0) bouwautomaat(inautomaat);
}

void Tabelzoeker::bouwfilter(std::size_t aantal) {
#ifdef TABELZOEKER_AVX2
    if (!__builtin_cpu_supports("avx2")) return;
#else
    return;
#endif
    std::size_t kortst = std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < aantal; ++k) kortst = std::min(kortst, ingangen_[k].oud.size());
    if (kortst < minfilterbreedte) return;
    const int m = static_cast<int>(std::min<std::size_t>(kortst, Tabelfilter::maxbreedte));
    // One group per first byte to begin with; then, while there are more
    // groups than bits, the two that together let through least are merged.
    std::vector<Filtergroep> groepen;
    std::array<int, 256> groepvan;
    groepvan.fill(-1);
    for (std::size_t k = 0; k < aantal; ++k) {
        const std::string_view w = ingangen_[k].oud.substr(0, static_cast<std::size_t>(m));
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
                if (groepen[g].laag[j] >> x & 1) filter_.laag[j][x] |= static_cast<std::uint8_t>(1u << bit);
                if (groepen[g].hoog[j] >> x & 1) filter_.hoog[j][x] |= static_cast<std::uint8_t>(1u << bit);
            }
        ++bit;
    }

    // The beginnings for looking up, each with its old texts in entry order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> paren;  // beginning, entry index
    for (std::size_t k = 0; k < aantal; ++k) {
        std::uint64_t w = 0;
        for (int j = 0; j < m; ++j)
            w |= std::uint64_t{static_cast<unsigned char>(ingangen_[k].oud[static_cast<std::size_t>(j)])} << (8 * j);
        paren.emplace_back(w, static_cast<std::uint32_t>(k));
    }
    std::sort(paren.begin(), paren.end());
    std::size_t plaatsen = 16;
    int verschuiving = 60;
    while (plaatsen < 2 * paren.size()) plaatsen *= 2, --verschuiving;
    filter_.plekken.assign(plaatsen, {0, 0, 0});
    filter_.verschuiving = verschuiving;
    for (std::size_t i = 0; i < paren.size();) {
        const std::uint64_t w = paren[i].first;
        std::size_t p = static_cast<std::size_t>((w * hashfactor) >> verschuiving);
        while (filter_.plekken[p].aantal) p = (p + 1) & (plaatsen - 1);
        filter_.plekken[p] = {w, static_cast<std::uint32_t>(filter_.kandidaten.size()), 0};
        for (; i < paren.size() && paren[i].first == w; ++i) {
            const std::string_view oud = ingangen_[paren[i].second].oud;
            filter_.kandidaten.push_back({paren[i].second + 1, static_cast<std::uint32_t>(filter_.teksten.size()),
                                          static_cast<std::uint32_t>(oud.size())});
            filter_.teksten.append(oud);
            ++filter_.plekken[p].aantal;
        }
    }
    filter_.breedte = m;
}

void Tabelzoeker::bouwautomaat(std::size_t aantal) {
    // Bytes that occur in no old text all behave alike: one shared column,
    // class 0, that leads every state back to the start.
    std::array<bool, 256> gebruikt{};
    for (std::size_t k = 0; k < aantal; ++k)
        for (char c : ingangen_[k].oud) gebruikt[static_cast<unsigned char>(c)] = true;
    std::array<std::uint8_t, 256> klasse{};
    std::size_t klassen = 1;
    for (int b = 0; b < 256; ++b) klasse[b] = gebruikt[b] ? static_cast<std::uint8_t>(klassen++) : 0;

    // The trie, children kept as sibling lists while building.
    std::vector<std::uint32_t> eerstekind{geen}, broer{geen};
    std::vector<std::uint8_t> kindklasse{0};
    std::vector<int> eigen{0};
    auto kind = [&](std::uint32_t s, std::uint8_t c) {
        for (std::uint32_t u = eerstekind[s]; u != geen; u = broer[u])
            if (kindklasse[u] == c) return u;
        return geen;
    };
    for (std::size_t k = 0; k < aantal; ++k) {
        std::uint32_t s = 0;
        for (char b : ingangen_[k].oud) {
            const std::uint8_t c = klasse[static_cast<unsigned char>(b)];
            std::uint32_t u = kind(s, c);
            if (u == geen) {
                u = static_cast<std::uint32_t>(eerstekind.size());
                eerstekind.push_back(geen);
                broer.push_back(eerstekind[s]);
                kindklasse.push_back(c);
                eigen.push_back(0);
                eerstekind[s] = u;
            }
            s = u;
        }
        if (eigen[s] == 0) eigen[s] = static_cast<int>(k + 1);
    }
    const std::size_t toestanden = eerstekind.size();
    if (toestanden * klassen > maxcellen) {
        eenvoudig_ = true;
        return;
    }

    // Failure links breadth first; each state inherits the lowest entry
    // along its dictionary links.
    std::vector<std::uint32_t> volgorde{0}, terug(toestanden, 0);
    std::vector<int> beste(toestanden, 0);
    volgorde.reserve(toestanden);
    for (std::size_t i = 0; i < volgorde.size(); ++i) {
        const std::uint32_t s = volgorde[i];
        for (std::uint32_t u = eerstekind[s]; u != geen; u = broer[u]) {
            std::uint32_t f = 0;
            if (s != 0) {
                for (std::uint32_t t = terug[s];; t = terug[t]) {
                    const std::uint32_t v = kind(t, kindklasse[u]);
                    if (v != geen) {
                        f = v;
                        break;
                    }
                    if (t == 0) break;
                }
            }
            terug[u] = f;
            beste[u] = minnummer(eigen[u], beste[f]);
            volgorde.push_back(u);
        }
    }

    // Number the states without an entry first, the start among them as 0,
    // and those with one from a power of two on: all numbers below it then
    // have no bit at or above it, so the OR of the states a scan passes tells
    // whether it met an entry, and the scan need not test every byte.
    std::vector<std::uint32_t> nummer(toestanden);
    std::uint32_t volgende = 0;
    for (std::uint32_t s : volgorde)
        if (beste[s] == 0) nummer[s] = volgende++;
    std::uint32_t drempel = 1;
    while (drempel < volgende) drempel <<= 1;
    volgende = drempel;
    for (std::uint32_t s : volgorde)
        if (beste[s] != 0) nummer[s] = volgende++;
    const std::size_t rijen = volgende;
    if (rijen * klassen > maxcellen) {
        eenvoudig_ = true;
        return;
    }
    drempel_ = drempel;

    // Column by column: cell (class c, state s) at c * rijen + s. The states
    // a scan spends most time in are the shallow ones, numbered first, so
    // their cells of one class lie together.
    std::vector<std::uint32_t> cellen(rijen * klassen, 0);
    beste_.assign(rijen, 0);
    for (std::uint32_t s : volgorde) {
        const std::size_t i = nummer[s];
        // A missing edge goes where the failure state's goes; that state is
        // shallower, so its cells are complete already.
        if (s != 0) {
            const std::size_t f = nummer[terug[s]];
            for (std::size_t c = 0; c < klassen; ++c) cellen[c * rijen + i] = cellen[c * rijen + f];
        }
        for (std::uint32_t u = eerstekind[s]; u != geen; u = broer[u])
            cellen[std::size_t{kindklasse[u]} * rijen + i] = nummer[u];
        beste_[nummer[s]] = beste[s];
    }
    for (int b = 0; b < 256; ++b) kolom_[b] = static_cast<std::uint32_t>(klasse[b] * rijen);
    // Half the size, and so twice the states in each cache line, whenever
    // the numbers fit.
    if (rijen <= 0x10000) smal_.assign(cellen.begin(), cellen.end());
    else breed_ = std::move(cellen);
}

template <typename Cel>
int Tabelzoeker::kleinste(const Cel* t, std::string_view tekst) const {
    const std::uint32_t* k = kolom_.data();
    int m = INT_MAX;
    std::size_t s = 0;
    for (char c : tekst) {
        s = t[s + k[static_cast<unsigned char>(c)]];
        if (s >= drempel_) m = std::min(m, beste_[s]);
    }
    return m == INT_MAX ? 0 : m;
}

int Tabelzoeker::metfilter(std::string_view tekst) const {
    std::vector<Regeltreffer> treffers;
    filterscan(filter_, tekst, treffers);
    int m = 0;
    for (const Regeltreffer& t : treffers) m = minnummer(m, t.nummer);
    return m;
}

int Tabelzoeker::zoek(std::string_view regel) const {
    if (eenvoudig_) return eerstetreffer(ingangen_, regel);
    int m = zonderpatronen_       ? 0
            : filter_.breedte > 0 ? metfilter(regel)
            : smal_.empty()       ? kleinste(breed_.data(), regel)
                                  : kleinste(smal_.data(), regel);
    if (m == 0) m = leeg_;
    // `bevat` overflows for entry j when its old text is at most
    // L - maxstartposities long; the ordered loop meets such an entry when
    // it comes no later than the first match.
    const std::size_t l = regel.size();
    if (l >= static_cast<std::size_t>(maxstartposities)) {
        const std::size_t geprobeerd = m ? static_cast<std::size_t>(m) : ingangen_.size();
        if (geprobeerd > 0 && kortste_[geprobeerd] <= l - static_cast<std::size_t>(maxstartposities))
            throw BevatOverloop();
    }
    return m;
}

template <typename Cel>
void Tabelzoeker::scan(const Cel* t, const unsigned char* begin, const unsigned char* einde, std::size_t s,
                       std::vector<Gebeurtenis>& uit) const {
    const std::uint32_t* k = kolom_.data();
    for (const unsigned char* p = begin; p < einde; ++p) {
        s = t[s + k[*p]];
        if (s >= drempel_) uit.push_back({static_cast<std::size_t>(p - begin), beste_[s]});
    }
}

// Four stretches at once: each step of one waits on a load, so the steps of
// the others fill the wait. Per piece of `stap` bytes only the OR of the
// states passed is tested; a piece that met an entry is scanned again
// byte by byte from the states it began with.
template <typename Cel>
void Tabelzoeker::scanvier(const Cel* t, const unsigned char* const* begin, const unsigned char* const* einde,
                           std::vector<Gebeurtenis>* uit) const {
    constexpr std::size_t stap = 16;
    const std::uint32_t* k = kolom_.data();
    const std::size_t d = drempel_;
    const unsigned char* p0 = begin[0];
    const unsigned char* p1 = begin[1];
    const unsigned char* p2 = begin[2];
    const unsigned char* p3 = begin[3];
    std::size_t n = static_cast<std::size_t>(einde[0] - p0);
    for (int j = 1; j < 4; ++j) n = std::min(n, static_cast<std::size_t>(einde[j] - begin[j]));
    n -= n % stap;
    std::size_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (std::size_t i = 0; i < n; i += stap) {
        const std::size_t v0 = s0, v1 = s1, v2 = s2, v3 = s3;
        std::size_t of0 = 0, of1 = 0, of2 = 0, of3 = 0;
        for (std::size_t j = i; j < i + stap; ++j) {
            s0 = t[s0 + k[p0[j]]];
            of0 |= s0;
            s1 = t[s1 + k[p1[j]]];
            of1 |= s1;
            s2 = t[s2 + k[p2[j]]];
            of2 |= s2;
            s3 = t[s3 + k[p3[j]]];
            of3 |= s3;
        }
        if (((of0 | of1) | (of2 | of3)) >= d) [[unlikely]] {
            const std::size_t van[4] = {v0, v1, v2, v3};
            const std::size_t of[4] = {of0, of1, of2, of3};
            for (int j = 0; j < 4; ++j) {
                if (of[j] < d) continue;
                const std::size_t eerder = uit[j].size();
                scan(t, begin[j] + i, begin[j] + i + stap, van[j], uit[j]);
                for (std::size_t e = eerder; e < uit[j].size(); ++e) uit[j][e].positie += i;
            }
        }
    }
    // The rest of each stretch on its own, from the state it reached.
    const std::size_t staat[4] = {s0, s1, s2, s3};
    for (int j = 0; j < 4; ++j) {
        const std::size_t eerder = uit[j].size();
        scan(t, begin[j] + n, einde[j], staat[j], uit[j]);
        for (std::size_t e = eerder; e < uit[j].size(); ++e) uit[j][e].positie += n;
    }
}

std::size_t Tabelzoeker::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    // The filter counts the lines in the same pass.
    if (!eenvoudig_ && !zonderpatronen_ && filter_.breedte > 0) return filterscan(filter_, regels, treffers);
    zoekzonderfilter(regels, treffers);
    return telregels(regels.data(), regels.data() + regels.size());
}

void Tabelzoeker::zoekzonderfilter(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    const char* basis = regels.data();
    const std::size_t lengte = regels.size();
    if (eenvoudig_) {
        for (std::size_t a = 0; a < lengte;) {
            const void* lf = std::memchr(basis + a, '\n', lengte - a);
            const std::size_t e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : lengte;
            const int k = zoek(regels.substr(a, e - a));
            if (k > 0 && !ingang(k).oud.empty()) treffers.push_back({a, e - a, k});
            a = e;
        }
        return;
    }
    if (zonderpatronen_ || lengte == 0) return;

    // Each stretch begins just after a line feed, where the automaton is at
    // its start anyway, so the stretches are independent.
    const auto* u = reinterpret_cast<const unsigned char*>(basis);
    std::size_t grens[5] = {0, lengte, lengte, lengte, lengte};
    int stukken = 1;
    if (lengte >= minsplitsing) {
        for (int j = 1; j < 4; ++j) {
            const std::size_t vanaf = std::max(grens[j - 1], lengte * static_cast<std::size_t>(j) / 4);
            const void* lf = std::memchr(basis + vanaf, '\n', lengte - vanaf);
            grens[j] = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : lengte;
        }
        stukken = 4;
    }
    std::vector<Gebeurtenis> gebeurtenissen[4];
    if (stukken == 4) {
        const unsigned char* begin[4] = {u + grens[0], u + grens[1], u + grens[2], u + grens[3]};
        const unsigned char* einde[4] = {u + grens[1], u + grens[2], u + grens[3], u + grens[4]};
        if (smal_.empty()) scanvier(breed_.data(), begin, einde, gebeurtenissen);
        else scanvier(smal_.data(), begin, einde, gebeurtenissen);
    } else {
        if (smal_.empty()) scan(breed_.data(), u, u + lengte, 0, gebeurtenissen[0]);
        else scan(smal_.data(), u, u + lengte, 0, gebeurtenissen[0]);
    }

    // From match positions to lines, each with its lowest entry.
    bool open = false;
    Regeltreffer huidig{0, 0, 0};
    for (int j = 0; j < stukken; ++j) {
        for (const Gebeurtenis& g : gebeurtenissen[j]) {
            const std::size_t p = grens[j] + g.positie;
            if (open && p < huidig.begin + huidig.lengte) {
                huidig.nummer = std::min(huidig.nummer, g.nummer);
                continue;
            }
            if (open) treffers.push_back(huidig);
            const char* vorige = vorigelf(basis, p);
            const std::size_t b = vorige ? static_cast<std::size_t>(vorige - basis) + 1 : 0;
            const void* lf = std::memchr(basis + p, '\n', lengte - p);
            const std::size_t e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : lengte;
            huidig = {b, e - b, g.nummer};
            open = true;
        }
    }
    if (open) treffers.push_back(huidig);
}

void Tabelzoeker::haalvooraf(int nummer) const {
#ifdef __GNUC__
    const Vervanging& v = vervangingen_[static_cast<std::size_t>(nummer - 1)];
    const char* p = vervangteksten_.data() + v.positie;
    __builtin_prefetch(p);
    __builtin_prefetch(p + v.oud + v.nieuw);
#else
    (void)nummer;
#endif
}

void Tabelzoeker::vervang(std::string_view regel, int nummer, std::string& uit) const {
    const std::size_t i = static_cast<std::size_t>(nummer - 1);
    const Vervanging& v = vervangingen_[i];
    const std::string_view teksten(vervangteksten_);
    vervanggevouwen(regel, teksten.substr(v.positie, v.oud), teksten.substr(v.positie + v.oud, v.nieuw), uit);
}
