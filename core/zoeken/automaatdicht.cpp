// The automaton's dense form: a cell per state and class of bytes, a step
// one load; four stretches at once where they are long.
#include "automaat.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Stretches shorter than this are scanned as one: splitting costs more.
constexpr std::size_t minsplitsing = 4096;

}  // namespace

template <typename Cel>
int Automaat::kleinstedicht(const Cel* t, std::string_view tekst) const {
    const std::uint32_t* k = kolom_.data();
    int m = INT_MAX;
    std::size_t s = 0;
    for (char c : tekst) {
        s = t[s + k[static_cast<unsigned char>(c)]];
        if (s >= drempel_) m = std::min(m, bestedicht_[s]);
    }
    return m == INT_MAX ? 0 : m;
}

template <typename Cel>
std::uint32_t Automaat::loopdicht(const Cel* t, std::uint32_t s, const unsigned char* p, const unsigned char* einde,
                                  std::size_t basis, Regelkeuze& keuze) const {
    const std::uint32_t* k = kolom_.data();
    for (const unsigned char* b = p; b < einde; ++b) {
        s = t[s + k[*b]];
        if (s >= drempel_) keuze.meld(basis + static_cast<std::size_t>(b - p), bestedicht_[s]);
    }
    return s;
}

// Positions where a state with an entry is met, each with its entry; within
// a line only those lower than the last one given.
template <typename Cel>
void Automaat::scan(const Cel* t, const unsigned char* begin, const unsigned char* einde, std::size_t s,
                    std::vector<std::pair<std::size_t, int>>& uit) const {
    const std::uint32_t* k = kolom_.data();
    int laatst = INT_MAX;
    for (const unsigned char* p = begin; p < einde; ++p) {
        s = t[s + k[*p]];
        if (s >= drempel_ && bestedicht_[s] < laatst) {
            laatst = bestedicht_[s];
            uit.emplace_back(static_cast<std::size_t>(p - begin), laatst);
        }
        if (*p == '\n') laatst = INT_MAX;
    }
}

// Four stretches at once: each step of one waits on a load, so the steps of
// the others fill the wait. Per piece of `stap` bytes only the OR of the
// states passed is tested; a piece that met an entry is scanned again
// byte by byte from the states it began with.
template <typename Cel>
void Automaat::scanvier(const Cel* t, const unsigned char* const* begin, const unsigned char* const* einde,
                        std::vector<std::pair<std::size_t, int>>* uit) const {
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
            for (std::size_t j = 0; j < 4; ++j) {
                if (of[j] < d) continue;
                const std::size_t eerder = uit[j].size();
                scan(t, begin[j] + i, begin[j] + i + stap, van[j], uit[j]);
                for (std::size_t e = eerder; e < uit[j].size(); ++e) uit[j][e].first += i;
            }
        }
    }
    // The rest of each stretch on its own, from the state it reached.
    const std::size_t staat[4] = {s0, s1, s2, s3};
    for (std::size_t j = 0; j < 4; ++j) {
        const std::size_t eerder = uit[j].size();
        scan(t, begin[j] + n, einde[j], staat[j], uit[j]);
        for (std::size_t e = eerder; e < uit[j].size(); ++e) uit[j][e].first += n;
    }
}

void Automaat::zoekdicht(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    const char* basis = regels.data();
    const std::size_t lengte = regels.size();
    if (lengte == 0) return;
    // Each stretch begins just after a line feed, where the automaton is at
    // its start anyway, so the stretches are independent.
    const auto* u = reinterpret_cast<const unsigned char*>(basis);
    std::size_t grens[5] = {0, lengte, lengte, lengte, lengte};
    std::size_t stukken = 1;
    if (lengte >= minsplitsing) {
        for (std::size_t j = 1; j < 4; ++j) {
            const std::size_t vanaf = std::max(grens[j - 1], lengte * j / 4);
            const void* lf = std::memchr(basis + vanaf, '\n', lengte - vanaf);
            grens[j] = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : lengte;
        }
        stukken = 4;
    }
    std::vector<std::pair<std::size_t, int>> gebeurtenissen[4];
    if (stukken == 4) {
        const unsigned char* begin[4] = {u + grens[0], u + grens[1], u + grens[2], u + grens[3]};
        const unsigned char* einde[4] = {u + grens[1], u + grens[2], u + grens[3], u + grens[4]};
        if (smal_.empty()) scanvier(breed_.data(), begin, einde, gebeurtenissen);
        else scanvier(smal_.data(), begin, einde, gebeurtenissen);
    } else {
        if (smal_.empty()) scan(breed_.data(), u, u + lengte, 0, gebeurtenissen[0]);
        else scan(smal_.data(), u, u + lengte, 0, gebeurtenissen[0]);
    }
    Regelkeuze keuze(regels, treffers);
    for (std::size_t j = 0; j < stukken; ++j)
        for (const auto& [positie, nummer] : gebeurtenissen[j]) keuze.meld(grens[j] + positie, nummer);
    keuze.sluit();
}

template int Automaat::kleinstedicht(const std::uint16_t*, std::string_view) const;
template int Automaat::kleinstedicht(const std::uint32_t*, std::string_view) const;
template std::uint32_t Automaat::loopdicht(const std::uint16_t*, std::uint32_t, const unsigned char*,
                                           const unsigned char*, std::size_t, Regelkeuze&) const;
template std::uint32_t Automaat::loopdicht(const std::uint32_t*, std::uint32_t, const unsigned char*,
                                           const unsigned char*, std::size_t, Regelkeuze&) const;
