// Characters of UTF-8 text such as a file name, where bytes that are not
// UTF-8 may occur too: each such byte counts as a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

// The length (2 to 4) of the well-formed multibyte sequence that starts at
// tekst[i], or 0 when none starts there (an ASCII byte, or a byte that is
// not UTF-8: a stray continuation byte, an overlong or cut-off sequence).
inline std::size_t utf8reeks(std::string_view tekst, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(tekst[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned char laag = 0x80, hoog = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) laag = 0xA0;
        if (c == 0xED) hoog = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) laag = 0x90;
        if (c == 0xF4) hoog = 0x8F;
    } else {
        return 0;
    }
    if (tekst.size() - i < n || byte(i + 1) < laag || byte(i + 1) > hoog) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// Where the character that ends just before tekst[eind] begins, never
// before `begin` (begin < eind).
inline std::size_t tekenervoor(std::string_view tekst, std::size_t begin, std::size_t eind) {
    for (std::size_t n = 2; n <= 4 && eind - begin >= n; ++n)
        if (utf8reeks(tekst, eind - n) == n) return eind - n;
    return eind - 1;
}
