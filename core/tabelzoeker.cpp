#include "tabelzoeker.h"

#include "functies.h"
#include "vervang.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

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
    // Eight bytes at a time: a byte of the word is zero exactly where the
    // text has a line feed; the high bit of each such byte is counted in a
    // per-byte tally, summed before any byte of it can pass 255.
    constexpr std::uint64_t een = 0x0101010101010101ULL;
    constexpr std::uint64_t laag = 0x7f7f7f7f7f7f7f7fULL;
    std::size_t n = 0;
    while (einde - begin >= 8) {
        std::uint64_t tal = 0;
        for (int w = 0; w < 255 && einde - begin >= 8; ++w, begin += 8) {
            std::uint64_t x;
            std::memcpy(&x, begin, 8);
            x ^= een * '\n';
            const std::uint64_t nul = ~(((x & laag) + laag) | x | laag);
            tal += nul >> 7;
        }
        constexpr std::uint64_t paren = 0x00ff00ff00ff00ffULL;
        tal = (tal & paren) + ((tal >> 8) & paren);
        n += static_cast<std::size_t>((tal * 0x0001000100010001ULL) >> 48);
    }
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
    kleinoud_.reserve(kiesbaar);
    for (std::size_t k = 0; k < kiesbaar; ++k) {
        std::string klein(ingangen_[k].oud);
        for (char& c : klein) c = static_cast<char>(kleineletter(static_cast<unsigned char>(c)));
        kleinoud_.push_back(std::move(klein));
    }
    std::size_t totaal = 0;
    for (std::size_t k = 0; k < inautomaat; ++k) {
        // The scan lets a line feed reset the automaton, which is sound only
        // while no old text holds one; the table files never give such texts.
        if (ingangen_[k].oud.find('\n') != std::string_view::npos) eenvoudig_ = true;
        totaal += ingangen_[k].oud.size();
    }
    if (totaal > maxtrielengte) eenvoudig_ = true;
    if (!eenvoudig_) bouwautomaat(inautomaat);
}

void Tabelzoeker::bouwautomaat(std::size_t aantal) {
    zonderpatronen_ = aantal == 0;
    // Bytes that occur in no old text all behave alike: one shared column,
    // class 0, that leads every state back to the start.
    std::array<bool, 256> gebruikt{};
    for (std::size_t k = 0; k < aantal; ++k)
        for (char c : ingangen_[k].oud) gebruikt[static_cast<unsigned char>(c)] = true;
    std::uint32_t klassen = 1;
    for (int b = 0; b < 256; ++b) klasse_[b] = gebruikt[b] ? static_cast<std::uint8_t>(klassen++) : 0;
    breedte_ = klassen;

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
            const std::uint8_t c = klasse_[static_cast<unsigned char>(b)];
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
    if (toestanden * breedte_ > maxcellen) {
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

    // Number the states without an entry first, the start among them as 0.
    std::vector<std::uint32_t> nummer(toestanden);
    std::uint32_t volgende = 0;
    for (std::uint32_t s : volgorde)
        if (beste[s] == 0) nummer[s] = volgende++;
    drempel_ = volgende * breedte_;
    for (std::uint32_t s : volgorde)
        if (beste[s] != 0) nummer[s] = volgende++;

    overgang_.assign(toestanden * breedte_, 0);
    beste_.assign(toestanden, 0);
    for (std::uint32_t s : volgorde) {
        std::uint32_t* rij = overgang_.data() + std::size_t{nummer[s]} * breedte_;
        // A missing edge goes where the failure state's goes; that state is
        // shallower, so its row is complete already.
        if (s != 0)
            std::memcpy(rij, overgang_.data() + std::size_t{nummer[terug[s]]} * breedte_,
                        breedte_ * sizeof(std::uint32_t));
        for (std::uint32_t u = eerstekind[s]; u != geen; u = broer[u])
            rij[kindklasse[u]] = nummer[u] * breedte_;
        beste_[nummer[s]] = beste[s];
    }
}

int Tabelzoeker::kleinste(std::string_view tekst) const {
    const std::uint32_t* t = overgang_.data();
    const std::uint8_t* k = klasse_.data();
    const std::uint32_t d = drempel_;
    int m = INT_MAX;
    std::uint32_t s = 0;
    for (char c : tekst) {
        s = t[s + k[static_cast<unsigned char>(c)]];
        if (s >= d) m = std::min(m, beste_[s / breedte_]);
    }
    return m == INT_MAX ? 0 : m;
}

int Tabelzoeker::zoek(std::string_view regel) const {
    if (eenvoudig_) return eerstetreffer(ingangen_, regel);
    int m = zonderpatronen_ ? 0 : kleinste(regel);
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

void Tabelzoeker::scan(const unsigned char* begin, const unsigned char* einde,
                       std::vector<Gebeurtenis>& uit) const {
    const std::uint32_t* t = overgang_.data();
    const std::uint8_t* k = klasse_.data();
    const std::uint32_t d = drempel_;
    std::uint32_t s = 0;
    for (const unsigned char* p = begin; p < einde; ++p) {
        s = t[s + k[*p]];
        if (s >= d) uit.push_back({static_cast<std::size_t>(p - begin), beste_[s / breedte_]});
    }
}

// Four stretches at once: each step of one waits on a load, so the steps of
// the others fill the wait.
void Tabelzoeker::scanvier(const unsigned char* const* begin, const unsigned char* const* einde,
                           std::vector<Gebeurtenis>* uit) const {
    const std::uint32_t* t = overgang_.data();
    const std::uint8_t* k = klasse_.data();
    const std::uint32_t d = drempel_;
    const unsigned char* p0 = begin[0];
    const unsigned char* p1 = begin[1];
    const unsigned char* p2 = begin[2];
    const unsigned char* p3 = begin[3];
    std::size_t n = static_cast<std::size_t>(einde[0] - p0);
    for (int i = 1; i < 4; ++i) n = std::min(n, static_cast<std::size_t>(einde[i] - begin[i]));
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s0 = t[s0 + k[p0[i]]];
        s1 = t[s1 + k[p1[i]]];
        s2 = t[s2 + k[p2[i]]];
        s3 = t[s3 + k[p3[i]]];
        if (s0 >= d) [[unlikely]] uit[0].push_back({i, beste_[s0 / breedte_]});
        if (s1 >= d) [[unlikely]] uit[1].push_back({i, beste_[s1 / breedte_]});
        if (s2 >= d) [[unlikely]] uit[2].push_back({i, beste_[s2 / breedte_]});
        if (s3 >= d) [[unlikely]] uit[3].push_back({i, beste_[s3 / breedte_]});
    }
    // The rest of each stretch on its own, from the state it reached.
    const std::uint32_t staat[4] = {s0, s1, s2, s3};
    for (int j = 0; j < 4; ++j) {
        std::uint32_t s = staat[j];
        for (std::size_t i = n; begin[j] + i < einde[j]; ++i) {
            s = t[s + k[begin[j][i]]];
            if (s >= d) uit[j].push_back({i, beste_[s / breedte_]});
        }
    }
}

void Tabelzoeker::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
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
        scanvier(begin, einde, gebeurtenissen);
    } else {
        scan(u, u + lengte, gebeurtenissen[0]);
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

void Tabelzoeker::vervang(std::string_view regel, int nummer, std::string& uit) const {
    const std::size_t i = static_cast<std::size_t>(nummer - 1);
    vervanggevouwen(regel, kleinoud_[i], ingangen_[i].nieuw, uit);
}
