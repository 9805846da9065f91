#include "core/vervang.h"

#include <array>
#include <cstdint>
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
    const unsigned char eerste = klein(oud[0]);
    const unsigned char groot = grotetabel[eerste];  // its partner, or itself
    // A pattern of one byte tests its first byte twice.
    const std::size_t volgende = m > 1 ? 1 : 0;
    const unsigned char tweede = klein(oud[volgende]);
    const auto* r = reinterpret_cast<const unsigned char*>(regel.data());
    const std::size_t laatste = n - m;  // the last position an occurrence can start
    // Comparing at each candidate is fastest for short texts that rarely
    // almost match; past this many bytes compared the rest goes through kmp().
    std::size_t tegoed = 2 * n + 64;

    std::size_t i = 0;
    while (i <= laatste) {
        // On to the next pair of bytes that folds to the pattern's first
        // two (digits and amounts in a line would give a candidate at
        // nearly every digit of the first alone).
#if defined(__SSE2__) && defined(__GNUC__)
        const __m128i a = _mm_set1_epi8(static_cast<char>(eerste));
        const __m128i b = _mm_set1_epi8(static_cast<char>(groot));
        const __m128i c = _mm_set1_epi8(static_cast<char>(tweede));
        const __m128i d = _mm_set1_epi8(static_cast<char>(grotetabel[tweede]));
        while (i + 17 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i + volgende));
            const unsigned masker = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                              _mm_or_si128(_mm_cmpeq_epi8(y, c), _mm_cmpeq_epi8(y, d)))));
            if (masker) {
                i += static_cast<std::size_t>(__builtin_ctz(masker));
                break;
            }
            i += 16;
        }
#endif
        while (i <= laatste && kleinetabel[r[i]] != eerste) ++i;
        if (i > laatste) break;
        std::size_t j = 1;
        while (j < m && kleinetabel[r[i + j]] == klein(oud[j])) ++j;
        if (j > tegoed) {
            kmp(regel, oud, i, s);
            s.slot();
            return;
        }
        tegoed -= j;
        if (j < m) {
            ++i;
            continue;
        }
        s.treffer(i, m);
        i += m;
    }
    s.slot();
}
