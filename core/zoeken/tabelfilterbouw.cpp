// Building the vector filter: a key per old text, the windows' bit groups,
// the pairs of bytes, and the table of places of the keys.
#include "tabelfilterdelen.h"

#include "stopverzoek.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// Shorter keys let too much through to be worth a pass of their own.
constexpr std::size_t minfilterbreedte = 3;
constexpr std::size_t filtergroepen = 8;
// A key is looked for among the first and the last this many places of its
// old text: enough to find rare bytes, and a bounded cost per old text
// however long it is.
constexpr std::size_t zoekruimte = 64;

// How rare a byte is in mapping text, in sixteenths of a bit (about
// -16 log2 of its share): spaces and the lower-case letters of words are
// common; digits less so (every line holds some, but each seldom), and
// capitals, punctuation and other bytes seldom occur at all.
constexpr int zeldzaamheid(unsigned char c) {
    if (c == ' ') return 40;
    if (c >= 'a' && c <= 'z') return 64;
    if (c == '"' || c == ';') return 72;
    if (c >= '0' && c <= '9') return 88;
    if (c == '.' || c == ',' || c == '-' || c == '\r' || c == '\n') return 120;
    if (c >= 'A' && c <= 'Z') return 136;
    if (c >= 0x20 && c < 0x7f) return 144;
    return 176;  // control and high bytes
}
// The same for the key at the very end of an old text, which mapping text
// holds the least of where old texts begin with common words and end in a
// code; and for each old text that has the key already: each costs a
// compare wherever the key stands, less than a key of common bytes costs.
constexpr int eindbonus = 256;
constexpr int gedeeldkost = 16;  // per doubling of the old texts with the key
// The first byte once more, half as much: the groups of the vector test
// are formed by it.
constexpr int eerstegewicht = 8;

// A group of keys while the filter is built: per byte of the window, the
// low and the high halves that occur there, one bit each.
struct Filtergroep {
    std::array<std::uint16_t, Tabelfilter::maxgroepbreedte> laag{}, hoog{};

    void voegtoe(const char* w, std::size_t n) {
        for (std::size_t j = 0; j < n; ++j) {
            const unsigned char c = static_cast<unsigned char>(w[j]);
            laag[j] = static_cast<std::uint16_t>(laag[j] | 1u << (c & 15));
            hoog[j] = static_cast<std::uint16_t>(hoog[j] | 1u << (c >> 4));
        }
    }
    Filtergroep met(const Filtergroep& ander) const {
        Filtergroep g;
        for (int j = 0; j < Tabelfilter::maxgroepbreedte; ++j) {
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

// Bytes [a, a + n) of `tekst` (n at most 8), the first one lowest.
std::uint64_t sleutelvan(const char* tekst, std::size_t a, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t j = 0; j < n; ++j) w |= std::uint64_t{static_cast<unsigned char>(tekst[a + j])} << (8 * j);
    return w;
}

// The offset of the key of `oud` (k bytes): the rarest of the places looked
// at, less for each old text that has its key already.
std::size_t kiesoffset(std::string_view oud, std::size_t k, const std::unordered_map<std::uint64_t, std::uint32_t>& gebruikt,
                       std::vector<std::pair<int, std::uint32_t>>& plaatsen) {
    const std::size_t laatste = oud.size() - k;
    plaatsen.clear();
    auto bekijk = [&](std::size_t van, std::size_t tot) {  // offsets [van, tot]
        int som = 0;
        for (std::size_t j = 0; j < k; ++j) som += zeldzaamheid(static_cast<unsigned char>(oud[van + j]));
        for (std::size_t o = van;; ++o) {
            plaatsen.emplace_back(som + (o == laatste ? eindbonus : 0) +
                                      eerstegewicht * zeldzaamheid(static_cast<unsigned char>(oud[o])) / 16,
                                  static_cast<std::uint32_t>(o));
            if (o == tot) break;
            som += zeldzaamheid(static_cast<unsigned char>(oud[o + k])) - zeldzaamheid(static_cast<unsigned char>(oud[o]));
        }
    };
    const std::size_t voor = std::min(laatste, zoekruimte - 1);
    bekijk(0, voor);
    if (laatste > voor) bekijk(std::max(voor + 1, laatste - (zoekruimte - 1)), laatste);
    // The rarest first, and of equals the later; a place's cost for sharing
    // is looked up only while it can still win.
    std::sort(plaatsen.begin(), plaatsen.end(), [](const auto& a, const auto& b) { return a > b; });
    int beste = std::numeric_limits<int>::min();
    std::size_t gekozen = laatste;
    for (const auto& [score, o] : plaatsen) {
        if (score <= beste) break;
        const auto g = gebruikt.find(sleutelvan(oud.data(), o, k));
        const int totaal = score - (g == gebruikt.end() ? 0 : static_cast<int>(std::bit_width(g->second)) * gedeeldkost);
        if (totaal > beste) beste = totaal, gekozen = o;
    }
    return gekozen;
}

}  // namespace

Tabelfilter::Tabelfilter(const std::vector<Ingang>& ingangen, Pad pad) {
    const std::size_t aantal = ingangen.size();
    if (aantal == 0) return;
#ifdef TABELFILTER_AVX2
    vector_ = pad == Pad::vanzelf && __builtin_cpu_supports("avx2");
#else
    (void)pad;
#endif
    std::size_t kortst = std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < aantal; ++k) kortst = std::min(kortst, ingangen[k].oud.size());
    if (kortst < minfilterbreedte) return;
    const std::size_t k = std::min<std::size_t>(kortst, maxbreedte);
    const int m = static_cast<int>(std::min<std::size_t>(k, maxgroepbreedte));

    // A key per old text, in entry order, each knowing those chosen before.
    std::vector<std::uint32_t> offsets(aantal);
    {
        std::unordered_map<std::uint64_t, std::uint32_t> gebruikt;
        gebruikt.reserve(aantal);
        std::vector<std::pair<int, std::uint32_t>> plaatsen;
        for (std::size_t e = 0; e < aantal; ++e) {
            const std::string_view oud = ingangen[e].oud;
            offsets[e] = static_cast<std::uint32_t>(kiesoffset(oud, k, gebruikt, plaatsen));
            ++gebruikt[sleutelvan(oud.data(), offsets[e], k)];
            if ((e & 255) == 255) kijkofgestopt();
        }
    }

    // One group per first byte of the key to begin with; then, while there
    // are more groups than bits, the two that together let through least
    // are merged.
    std::vector<Filtergroep> groepen;
    std::array<int, 256> groepvan;
    groepvan.fill(-1);
    for (std::size_t e = 0; e < aantal; ++e) {
        const char* w = ingangen[e].oud.data() + offsets[e];
        int& g = groepvan[static_cast<unsigned char>(w[0])];
        if (g < 0) {
            g = static_cast<int>(groepen.size());
            groepen.emplace_back();
        }
        groepen[static_cast<std::size_t>(g)].voegtoe(w, static_cast<std::size_t>(m));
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
    kijkofgestopt();

    // The keys for looking up, each with its old texts in entry order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> paren;  // key, entry index
    paren.reserve(aantal);
    for (std::size_t e = 0; e < aantal; ++e)
        paren.emplace_back(sleutelvan(ingangen[e].oud.data(), offsets[e], k), static_cast<std::uint32_t>(e));
    std::sort(paren.begin(), paren.end());
    std::size_t sleutels = 0;
    for (std::size_t i = 0; i < paren.size(); ++i) sleutels += i == 0 || paren[i].first != paren[i - 1].first;
    std::size_t plaatsen = 16;
    verschuiving_ = 60;
    while (plaatsen < 2 * sleutels) plaatsen *= 2, --verschuiving_;
    plekken_.assign(plaatsen, Plek{0, 0, 0});
    kandidaten_.reserve(aantal);
    for (std::size_t i = 0; i < paren.size();) {
        const std::uint64_t w = paren[i].first;
        const auto eerste = static_cast<std::uint32_t>(kandidaten_.size());
        for (; i < paren.size() && paren[i].first == w; ++i) {
            const std::size_t e = paren[i].second;
            const std::string_view oud = ingangen[e].oud;
            const std::size_t l = oud.size();
            kandidaten_.push_back({static_cast<std::uint32_t>(e + 1), static_cast<std::uint32_t>(l), offsets[e], oud.data(),
                                   sleutelvan(oud.data(), 0, std::min<std::size_t>(l, 8)),
                                   l >= 8 ? sleutelvan(oud.data(), l - 8, 8) : sleutelvan(oud.data(), 0, l)});
        }
        std::size_t p = static_cast<std::size_t>((w * hashfactor) >> verschuiving_);
        while (plekken_[p].aantal) p = (p + 1) & (plaatsen - 1);
        plekken_[p] = {w, eerste, static_cast<std::uint32_t>(kandidaten_.size()) - eerste};
    }
    paaroffset_ = {0, k / 2, k - 2};  // 0, 1, 1 for 3 bytes; 0, 4, 6 for 8
    for (std::size_t e = 0; e < aantal; ++e) {
        const auto* t = reinterpret_cast<const unsigned char*>(ingangen[e].oud.data() + offsets[e]);
        for (std::size_t i = 0; i < 3; ++i) {
            const unsigned v = t[paaroffset_[i]] | unsigned{t[paaroffset_[i] + 1]} << 8;
            paarbits_[i][v >> 6] |= std::uint64_t{1} << (v & 63);
        }
    }
    groepbreedte_ = m;
    breedte_ = static_cast<int>(k);
}

Tabelfilter::~Tabelfilter() = default;
