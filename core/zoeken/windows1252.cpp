/*
 * Converts text between Windows-1252 bytes and UTF-8, both ways over the same table of 32 code
 * points: indexed by byte on the way to UTF-8, searched by value on the way back. Neither
 * direction reports an error, since each byte or sequence yields output. The overload that returns
 * a string wraps the one that appends, which leaves what its buffer already holds in place.
 */
#include "windows1252.h"

#include <cstdint>

namespace {

// Bytes 0x80 .. 0x9F; the rest stand for the code point of their own value.
constexpr char16_t hoog[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::uint32_t codepunt(unsigned char b) { return b >= 0x80 && b < 0xA0 ? hoog[b - 0x80] : b; }

}  // namespace

void utf8van1252(std::string_view tekst, std::string& uit) {
    for (const char c : tekst) {
        const std::uint32_t u = codepunt(static_cast<unsigned char>(c));
        if (u < 0x80) {
            uit += c;
        } else if (u < 0x800) {
            uit += static_cast<char>(0xC0 | (u >> 6));
            uit += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes are enough, as no table value exceeds 0x2122: byte 0x80 becomes 0x20AC
            // and then E2 82 AC.
            uit += static_cast<char>(0xE0 | (u >> 12));
            uit += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            uit += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

std::string utf8van1252(std::string_view tekst) {
    std::string uit;
    utf8van1252(tekst, uit);
    return uit;
}

std::string windows1252vanutf8(std::string_view tekst) {
    std::string uit;
    for (std::size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        // Checked before the loop below reads the following bytes, so a sequence cut off by the
        // end is not read past it.
        if (n == 0 || i + n > tekst.size()) n = 0;
        for (std::size_t j = 1; n && j < n; ++j) {
            const auto v = static_cast<unsigned char>(tekst[i + j]);
            if ((v & 0xC0) != 0x80) n = 0;
            else u = u << 6 | (v & 0x3Fu);
        }
        if (n == 0) {
            // Takes one byte and resumes at the next: in E9 73 the lone E9 is copied and 73 is
            // read on its own.
            uit += tekst[i++];
            continue;
        }
        i += n;
        char teken = '?';
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            teken = static_cast<char>(u);
        } else {
            for (unsigned k = 0; k < 32; ++k)
                if (hoog[k] == u) teken = static_cast<char>(0x80 + k);
        }
        uit += teken;
    }
    return uit;
}
