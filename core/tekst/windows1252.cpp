/*
 * Converts text between Windows-1252 and UTF-8 with one table of 32 code points, used by index
 * towards UTF-8 and searched by value on the way back. On that way back utf8reeks() decides which
 * bytes form one character, and a byte it rejects is copied unchanged, so malformed input is not
 * an error.
 */
#include "windows1252.h"

#include "tekens.h"

#include <cstdint>
#include <cstdio>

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
        // The highest code point codepunt() gives is 0x2122, so three bytes are enough: 0xE9
        // becomes C3 A9, and 0x80, code point 0x20AC, becomes E2 82 AC.
        if (u < 0x80) {
            uit += c;
        } else if (u < 0x800) {
            uit += static_cast<char>(0xC0 | (u >> 6));
            uit += static_cast<char>(0x80 | (u & 0x3F));
        } else {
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
        // Only well-formed UTF-8, as names are checked: an overlong form
        // (C0 80 for a NUL) is a byte of the code page each, never a NUL.
        const std::size_t n = static_cast<unsigned char>(tekst[i]) < 0x80 ? 1 : utf8reeks(tekst, i);
        if (n <= 1) {
            uit += tekst[i++];
            continue;
        }
        const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(tekst[i + k])); };
        // The shifted mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for n = 2, 3 or 4.
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        std::uint32_t u = b(0) & (0x7Fu >> n);
        for (std::size_t j = 1; j < n; ++j) u = u << 6 | (b(j) & 0x3Fu);
        i += n;
        int teken = -1;
        if (u >= 0xA0 && u < 0x100) {
            teken = static_cast<int>(u);
        } else {
            // Code points 0x80 to 0x9F are looked up too: 0x81 is in the table at its own place,
            // but 0x80 is not and is written as its number.
            for (unsigned k = 0; k < 32; ++k)
                if (hoog[k] == u) teken = static_cast<int>(0x80 + k);
        }
        if (teken >= 0) {
            uit += static_cast<char>(teken);
        } else {
            char nummer[16];
            // At most ten characters, for 0x10FFFF, and the terminator.
            std::snprintf(nummer, sizeof nummer, "<U+%04X>", static_cast<unsigned>(u));
            uit += nummer;
        }
    }
    return uit;
}
