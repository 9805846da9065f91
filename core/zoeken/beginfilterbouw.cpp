// Building the vector filter: the windows' bit groups, the pairs of bytes,
// the tables of places of the beginnings, and what is left to the automaton.
#include "beginfilterdelen.h"

#include "stopverzoek.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>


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
    std::array<std::uint16_t, Beginfilter::maxbreedte> laag{}, hoog{};

    void voegtoe(std::string_view w) {
        for (std::size_t j = 0; j < w.size(); ++j) {
            const unsigned char c = static_cast<unsigned char>(w[j]);
            laag[j] = static_cast<std::uint16_t>(laag[j] | 1u << (c & 15));
            hoog[j] = static_cast<std::uint16_t>(hoog[j] | 1u << (c >> 4));
        }
    }
    Filtergroep met(const Filtergroep& ander) const {
        Filtergroep g;
        for (int j = 0; j < Beginfilter::maxbreedte; ++j) {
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

// A common prefix longer than this is left to the automaton: comparing it
// at each window that begins so would cost more than walking it.
constexpr std::size_t langstevervolg = 64;

// Bytes [a, a + n) of `tekst` (n at most 8), the first one lowest.
std::uint64_t sleutelvan(std::string_view tekst, std::size_t a, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t j = 0; j < n; ++j) w |= std::uint64_t{static_cast<unsigned char>(tekst[a + j])} << (8 * j);
    return w;
}

Beginfilter::Kandidaat kandidaatvan(std::size_t nummer, std::string_view oud) {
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
std::string_view gemeenschappelijk(const std::vector<Beginfilter::Kandidaat>& k, std::uint32_t eerste, std::uint32_t aantal) {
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


}  // namespace

Beginfilter::Beginfilter(const std::vector<Ingang>& ingangen) {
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


Beginfilter::Plekken Beginfilter::leguit(const std::vector<Groep>& groepen, bool vervolgmag) {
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

std::uint32_t Beginfilter::vervolg(std::uint32_t eerste, std::uint32_t aantal, std::string_view voorvoegsel) {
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

void Beginfilter::verbind(const Automaat& automaat) {
    for (Zwaar& z : zware_) z.staat = automaat.vanbegin(z.voorvoegsel, z.beste);
}

Beginfilter::~Beginfilter() = default;

bool Beginfilter::zwaar() const { return !zware_.empty(); }
