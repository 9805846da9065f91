#include "core/regelhulp.h"

#include "core/functies.h"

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

void Regelkeuze::begin(std::size_t positie, int nummer) {
    sluit();
    const char* basis = regels_.data();
    // From the end of the line before: each byte is looked at once.
    const char* vorige = vorigelf(basis + einde_, positie - einde_);
    begin_ = vorige ? static_cast<std::size_t>(vorige - basis) + 1 : einde_;
    const void* lf = std::memchr(basis + positie, '\n', regels_.size() - positie);
    einde_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - basis) + 1 : regels_.size();
    beste_ = nummer;
}
