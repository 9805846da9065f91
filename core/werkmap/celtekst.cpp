/*
 * Writes the cells of a worksheet as XML, escaping text from either encoding through the same
 * per-byte table of ready-made forms. Each text cell is an opening from begincel(), the escaped
 * text and a fixed ending, all appended to the caller's string. Windows-1252 text goes sixteen
 * bytes at a time where SSE2 is present and otherwise through byte(); UTF-8 text keeps its valid
 * sequences and sends the remaining bytes through byte() as well.
 */
#include "celtekst.h"

#include "windows1252.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Per byte of Windows-1252: its form in a cell, at most celtekstmax bytes,
// and that length; "_" is looked at apart.
struct Vorm {
    // Not terminated: the longest forms fill all seven places, and `lengte` says how many count.
    char tekens[celtekstmax];
    unsigned char lengte;
};

std::array<Vorm, 256> maakvormen() {
    std::array<Vorm, 256> v{};
    constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned b = 0; b < 256; ++b) {
        std::string s;
        if (b == '&') s = "&amp;";
        else if (b == '<') s = "&lt;";
        else if (b == '>') s = "&gt;";
        else if (b < 0x20 && b != '\t' && b != '\n') s = std::string("_x00") + hex[b >> 4] + hex[b & 15] + '_';
        else utf8van1252(std::string_view(reinterpret_cast<const char*>(&b), 1).substr(0, 1), s);
        if (b < 0x80 && s.empty()) s = static_cast<char>(b);
        std::memcpy(v[b].tekens, s.data(), s.size());
        v[b].lengte = static_cast<unsigned char>(s.size());
    }
    return v;
}

const std::array<Vorm, 256>& vormen() {
    // Built at the first call; the language makes the initialisation of a local static happen once
    // even when threads arrive together.
    static const std::array<Vorm, 256> v = maakvormen();
    return v;
}

bool ishex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether the "_" at `p` starts what a reader would take for an escape.
bool lijktescape(const char* p, const char* e) {
    // The length test comes first, so that p[6] is never read at or past `e`.
    return e - p >= 7 && p[1] == 'x' && ishex(p[2]) && ishex(p[3]) && ishex(p[4]) && ishex(p[5]) && p[6] == '_';
}

// Writes seven bytes at `o` whatever the form's length, since a copy of fixed size is cheap; the
// caller must have that room, and the next form overwrites the surplus. The returned pointer is
// the end of the bytes that count.
char* byte(const char* p, const char* e, char* o) {
    const auto b = static_cast<unsigned char>(*p);
    // Only this underscore is replaced and the text after it is looked at anew, so in
    // _x0041_x0042_ the first underscore and the one before x0042 are both escaped, the last one
    // is not.
    if (b == '_' && lijktescape(p, e)) {
        std::memcpy(o, "_x005F_", 7);
        return o + 7;
    }
    const Vorm& v = vormen()[b];
    std::memcpy(o, v.tekens, celtekstmax);
    return o + v.lengte;
}

constexpr char cel[] = "<c t=\"inlineStr\"><is><t>";
constexpr char celbewaard[] = "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">";
constexpr char celeinde[] = "</t></is></c>";

void begincel(std::string_view tekst, std::string& uit, int stijl) {
    std::string_view begin = randwit(tekst) ? celbewaard : cel;
    if (stijl > 0) {
        uit += "<c s=\"";
        uit += std::to_string(stijl);
        uit += '"';
        // Both openings start with the same two characters, the bracket and the element's name;
        // they are dropped here because they were just written with the style attribute behind
        // them.
        uit.append(begin.substr(2));
    } else {
        uit.append(begin);
    }
}

}  // namespace

char* xmlvan1252(std::string_view tekst, char* o) {
    const char* p = tekst.data();
    const char* e = p + tekst.size();
    (void)vormen();
#ifdef __SSE2__
    // Sixteen plain ASCII bytes at a time, as most of a mapping line is.
    while (e - p >= 16) {
        // The compare with 0x20 is signed, so bytes from 0x80 on count as negative and are caught
        // together with the control bytes. Tab and LF are caught too, and byte() then writes them
        // unchanged.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i apart = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(x, _mm_set1_epi8('&'))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('<')), _mm_cmpeq_epi8(x, _mm_set1_epi8('>'))),
                         _mm_cmpeq_epi8(x, _mm_set1_epi8('_'))));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(apart));
        if (m == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
            o += 16;
            p += 16;
            continue;
        }
        const auto i = static_cast<std::size_t>(__builtin_ctz(m));
        // The lowest set bit is the first special byte: with "&" at index 4, four bytes are
        // copied, byte() writes the entity, and the next load starts at index 5.
        std::memcpy(o, p, i);
        o += i;
        p += i;
        o = byte(p, e, o);
        ++p;
    }
#endif
    for (; p < e; ++p) o = byte(p, e, o);
    return o;
}

void xmlvan1252(std::string_view tekst, std::string& uit) {
    const std::size_t begin = uit.size();
    // Room for the worst case, cut back to the real end below. Resizing may move the buffer, so
    // `tekst` must not point into `uit`.
    uit.resize(begin + celtekstmax * tekst.size() + 16);
    char* o = xmlvan1252(tekst, uit.data() + begin);
    uit.resize(static_cast<std::size_t>(o - uit.data()));
}

namespace {

// The length of the valid UTF-8 sequence at `i` that XML 1.0 allows, or 0.
std::size_t utf8teken(std::string_view t, std::size_t i) {
    const auto b = static_cast<unsigned char>(t[i]);
    const std::size_t n = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return 0;
    std::uint32_t u = n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t j = 1; j < n; ++j) {
        const auto v = static_cast<unsigned char>(t[i + j]);
        if ((v & 0xC0) != 0x80) return 0;
        u = u << 6 | (v & 0x3Fu);
    }
    // The smallest code point that needs n bytes, indexed by n. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong. Surrogates, 0xFFFE and 0xFFFF are refused because XML 1.0 does
    // not allow them.
    const std::uint32_t kleinste[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < kleinste[n] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000) || u == 0xFFFE || u == 0xFFFF) return 0;
    return n;
}

}  // namespace

void xmlvanutf8(std::string_view tekst, std::string& uit) {
    // Exactly the seven bytes that byte() writes each time.
    char buf[celtekstmax];
    for (std::size_t i = 0; i < tekst.size();) {
        if (static_cast<unsigned char>(tekst[i]) >= 0x80) {
            if (const std::size_t n = utf8teken(tekst, i)) {
                uit.append(tekst.substr(i, n));
                i += n;
                continue;
            }
        }
        const char* p = tekst.data() + i;
        const char* e = byte(p, tekst.data() + tekst.size(), buf);
        uit.append(buf, static_cast<std::size_t>(e - buf));
        ++i;
    }
}

std::size_t tekensvanutf8(std::string_view tekst) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < tekst.size(); ++n) {
        const std::size_t k = static_cast<unsigned char>(tekst[i]) >= 0x80 ? utf8teken(tekst, i) : 1;
        // A byte outside any valid sequence counts as one character, just as xmlvanutf8() writes
        // it as one.
        i += k ? k : 1;
    }
    return n;
}

bool randwit(std::string_view tekst) {
    // CR is not in the list: it is written as an escape, so no white space is left at that edge.
    auto wit = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    return !tekst.empty() && (wit(tekst.front()) || wit(tekst.back()));
}

void tekstcel1252(std::string_view tekst, bool afgekapt, std::string& uit) {
    // After a cut the ellipsis comes last, so only the first byte can be white space at an edge.
    begincel(afgekapt ? tekst.substr(0, tekst.empty() ? 0 : 1) : tekst, uit, 0);
    xmlvan1252(tekst, uit);
    if (afgekapt) uit += "\xE2\x80\xA6";
    uit += celeinde;
}

void tekstcelutf8(std::string_view tekst, std::string& uit, int stijl) {
    begincel(tekst, uit, stijl);
    xmlvanutf8(tekst, uit);
    uit += celeinde;
}

void getalcel(std::uint64_t n, std::string& uit) {
    // The largest 64-bit number has 20 digits, so to_chars() cannot run out of room; it adds no
    // terminator, hence the append up to r.ptr.
    char tekens[24];
    const auto r = std::to_chars(tekens, tekens + sizeof tekens, n);
    uit += "<c><v>";
    uit.append(tekens, r.ptr);
    uit += "</v></c>";
}
