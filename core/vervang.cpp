#include "core/vervang.h"

#include <array>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::array<unsigned char, 256> maakkleinetabel() {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    auto paar = [&t](int groot, int klein) { t[groot] = static_cast<unsigned char>(klein); };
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
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b = 0; b < 256; ++b)
        if (kleinetabel[b] != b) t[kleinetabel[b]] = static_cast<unsigned char>(b);
    return t;
}

constexpr auto grotetabel = maakgrotetabel();

}  // namespace

unsigned char kleineletter(unsigned char byte) { return kleinetabel[byte]; }

void vervangzondercase(std::string_view regel, std::string_view oud,
                       std::string_view nieuw, std::string& uit) {
    if (oud.empty() || oud.size() > regel.size()) {
        uit.append(regel);
        return;
    }
    std::string kleinoud(oud);
    for (char& c : kleinoud) c = static_cast<char>(kleinetabel[static_cast<unsigned char>(c)]);
    vervanggevouwen(regel, kleinoud, nieuw, uit);
}

void vervanggevouwen(std::string_view regel, std::string_view kleinoud,
                     std::string_view nieuw, std::string& uit) {
    const std::size_t n = regel.size();
    const std::size_t m = kleinoud.size();
    if (m == 0 || m > n) {
        uit.append(regel);
        return;
    }
    const unsigned char eerste = static_cast<unsigned char>(kleinoud[0]);
    const unsigned char groot = grotetabel[eerste];  // its partner, or itself
    const auto* r = reinterpret_cast<const unsigned char*>(regel.data());
    const std::size_t laatste = n - m;  // the last position an occurrence can start

    std::size_t vanaf = 0;  // first byte not yet copied
    std::size_t i = 0;
    while (i <= laatste) {
        // On to the next byte that folds to the first one of the pattern.
#if defined(__SSE2__) && defined(__GNUC__)
        const __m128i a = _mm_set1_epi8(static_cast<char>(eerste));
        const __m128i b = _mm_set1_epi8(static_cast<char>(groot));
        while (i + 16 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
            const unsigned masker = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b))));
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
        while (j < m && kleinetabel[r[i + j]] == static_cast<unsigned char>(kleinoud[j])) ++j;
        if (j < m) {
            ++i;
            continue;
        }
        uit.append(regel.substr(vanaf, i - vanaf));
        uit.append(nieuw);
        i += m;
        vanaf = i;
    }
    uit.append(regel.substr(vanaf));
}
