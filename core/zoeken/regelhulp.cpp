#include "regelhulp.h"

#include "overloop.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // A line from p on is too long when the next langstekorteregel bytes
    // hold no line feed; otherwise every line up to the last line feed among
    // them is short, and the check goes on after it.
    const std::size_t venster = langstekorteregel;
    const char* p = regels.data();
    const char* einde = p + regels.size();
    while (static_cast<std::size_t>(einde - p) > venster) {
        const char* lf = vorigelf(p, venster);
        if (!lf) return false;
        p = lf + 1;
    }
    return true;
}
