#include "vervang.h"

#include "leeswoord.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::array<unsigned char, 256> maakkleinetabel() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    auto paar = [&t](int groot, int klein) { t[static_cast<std::size_t>(groot)] = static_cast<unsigned char>(klein); };
    for (int b = 'A'; b <= 'Z'; ++b) paar(b, b + 32);
    for (int b = 0xC0; b <= 0xD6; ++b) paar(b, b + 32);
    for (int b = 0xD8; b <= 0xDE; ++b) paar(b, b + 32);
    paar(0x8A, 0x9A);  // Š š
    paar(0x8C, 0x9C);  // Œ œ
    paar(0x8E, 0x9E);  // Ž ž
    paar(0x9F, 0xFF);  // Ÿ ÿ
    return t;
}

constexpr auto kleinetabel = maakkleinetabel();

// The upper-case partner of a lower-case letter; other bytes map to themselves.
constexpr std::array<unsigned char, 256> maakgrotetabel() {
    std::array<unsigned char, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    for (std::size_t b = 0; b < 256; ++b)
        if (kleinetabel[b] != b) t[kleinetabel[b]] = static_cast<unsigned char>(b);
    return t;
}

constexpr auto grotetabel = maakgrotetabel();

inline unsigned char klein(char c) { return kleinetabel[static_cast<unsigned char>(c)]; }

// Collects the rewritten line: the untouched bytes since the last
// occurrence, then the new text, handing over to the afvoer when full.
struct Schrijver {
    std::string_view regel, nieuw;
    std::string& uit;
    Afvoer* afvoer;
    std::size_t vanaf = 0;  // first byte of the line not yet written

    void treffer(std::size_t begin, std::size_t lengte) {
        uit.append(regel.substr(vanaf, begin - vanaf));
        uit.append(nieuw);
        vanaf = begin + lengte;
        if (afvoer && uit.size() >= afvoer->drempel()) afvoer->neem(uit);
    }
    void slot() { uit.append(regel.substr(vanaf)); }
};

// Knuth-Morris-Pratt on folded bytes from position `i` on: linear whatever
// the pattern, for when comparing at each candidate costs too much.
void kmp(std::string_view regel, std::string_view oud, std::size_t i, Schrijver& s) {
    const std::size_t m = oud.size();
    std::vector<std::uint32_t> terug(m, 0);
    for (std::size_t j = 1, q = 0; j < m; ++j) {
        while (q > 0 && klein(oud[j]) != klein(oud[q])) q = terug[q - 1];
        if (klein(oud[j]) == klein(oud[q])) ++q;
        terug[j] = static_cast<std::uint32_t>(q);
    }
    for (std::size_t q = 0; i < regel.size(); ++i) {
        const unsigned char c = klein(regel[i]);
        while (q > 0 && klein(oud[q]) != c) q = terug[q - 1];
        if (klein(oud[q]) == c) ++q;
        if (q == m) {
            s.treffer(i + 1 - m, m);
            q = 0;  // occurrences do not overlap
        }
    }
}

}  // namespace

unsigned char kleineletter(unsigned char byte) { return kleinetabel[byte]; }

void vervangzondercase(std::string_view regel, std::string_view oud, std::string_view nieuw,
                       std::string& uit, Afvoer* afvoer) {
    const std::size_t n = regel.size();
    const std::size_t m = oud.size();
    Schrijver s{regel, nieuw, uit, afvoer};
    if (m == 0 || m > n) {
        s.slot();
        return;
    }
    const auto* r = reinterpret_cast<const unsigned char*>(regel.data());
    const auto* o = reinterpret_cast<const unsigned char*>(oud.data());
    const unsigned char eerste = kleinetabel[o[0]];
    const unsigned char laatst = kleinetabel[o[m - 1]];
    const std::size_t laatste = n - m;  // the last position an occurrence can start
    // Comparing at each candidate is fastest for short texts that rarely
    // almost match; past this many bytes compared the rest goes through kmp().
    std::size_t tegoed = 2 * n + 64;

    // Whether the occurrence at p holds the text between its first and its
    // last byte, both known to fold right; the bytes compared are charged.
    auto gelijk = [&](std::size_t p, std::size_t& kosten) {
        const unsigned char* t = r + p;
        kosten = m;
        // Mostly the same case as the table: its bytes as they stand, up to
        // 16 in two overlapping compares.
        if (m >= 8) {
            if (leesacht(t) == leesacht(o) && leesacht(t + m - 8) == leesacht(o + m - 8) &&
                (m <= 16 || std::memcmp(t + 8, o + 8, m - 16) == 0))
                return true;
        } else if (m >= 4) {
            if (leesvier(t) == leesvier(o) && leesvier(t + m - 4) == leesvier(o + m - 4)) return true;
        }
        std::size_t j = 1;
        while (j + 1 < m && kleinetabel[t[j]] == kleinetabel[o[j]]) ++j;
        return j + 1 >= m;
    };

    // The candidate at p, its cost charged: raak puts the new text in its
    // place; klaar when the budget ran out and kmp() has done the rest.
    enum class Uitkomst { mis, raak, klaar };
    auto probeer = [&](std::size_t p) {
        std::size_t kosten = 0;
        const bool raak = gelijk(p, kosten);
        if (kosten > tegoed) {
            kmp(regel, oud, p, s);
            return Uitkomst::klaar;
        }
        tegoed -= kosten;
        if (!raak) return Uitkomst::mis;
        s.treffer(p, m);
        return Uitkomst::raak;
    };

    std::size_t i = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    // Candidates are the positions whose first and last byte fold to the
    // text's: in lines of digits and amounts far fewer than by the first
    // byte alone, or by the first two, which digits share as often.
    const __m128i a = _mm_set1_epi8(static_cast<char>(eerste));
    const __m128i b = _mm_set1_epi8(static_cast<char>(grotetabel[eerste]));
    const __m128i c = _mm_set1_epi8(static_cast<char>(laatst));
    const __m128i d = _mm_set1_epi8(static_cast<char>(grotetabel[laatst]));
    while (i <= laatste) {
        const std::size_t over = laatste + 1 - i;  // positions left
        std::size_t basis = i;  // bit b of the mask is position basis + b
        if (over < 16) {
            // The last few: the sixteen positions that end at the last one,
            // those before i masked off; a line too short for that is done
            // byte by byte.
            if (laatste < 15) break;
            basis = laatste - 15;
        }
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + basis));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + basis + m - 1));
        unsigned masker = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                                            _mm_or_si128(_mm_cmpeq_epi8(y, c), _mm_cmpeq_epi8(y, d)))));
        masker &= ~0u << (i - basis);
        std::size_t verder = basis + 16;
        for (; masker; masker &= masker - 1) {
            const std::size_t p = basis + static_cast<std::size_t>(__builtin_ctz(masker));
            const Uitkomst u = probeer(p);
            if (u == Uitkomst::klaar) {
                s.slot();
                return;
            }
            if (u == Uitkomst::raak) {
                verder = p + m;  // occurrences do not overlap
                break;
            }
        }
        i = verder;
    }
#endif
    for (; i <= laatste; ++i) {
        if (kleinetabel[r[i]] != eerste || kleinetabel[r[i + m - 1]] != laatst) continue;
        const Uitkomst u = probeer(i);
        if (u == Uitkomst::klaar) {
            s.slot();
            return;
        }
        if (u == Uitkomst::raak) i += m - 1;
    }
    s.slot();
}
