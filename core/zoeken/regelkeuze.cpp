#include "regelkeuze.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first line feed in [p, einde), or einde; and the last one in
// [begin, p), or null. Lines are short: sixteen bytes at a time inline
// costs less here than a call of memchr or memrchr.
const char* volgendelf(const char* p, const char* einde) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; einde - p >= 16; p += 16) {
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf)));
        if (m) return p + __builtin_ctz(m);
    }
#endif
    for (; p < einde; ++p)
        if (*p == '\n') return p;
    return einde;
}

const char* lfervoor(const char* begin, const char* p) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p - begin >= 16; p -= 16) {
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 16)), lf)));
        if (m) return p - 16 + (31 - __builtin_clz(m));
    }
#endif
    while (p > begin)
        if (*--p == '\n') return p;
    return nullptr;
}

}  // namespace

void Regelkeuze::begin(std::size_t positie, int nummer) {
    sluit();
    const char* basis = regels_.data();
    // From the end of the line before: each byte is looked at once.
    const char* vorige = lfervoor(basis + einde_, basis + positie);
    begin_ = vorige ? static_cast<std::size_t>(vorige - basis) + 1 : einde_;
    const char* lf = volgendelf(basis + positie, basis + regels_.size());
    einde_ = static_cast<std::size_t>(lf - basis) + (lf < basis + regels_.size());
    beste_ = nummer;
}
