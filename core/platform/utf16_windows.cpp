#include "utf16.h"

#include <cstdint>

namespace {

void voegtoe(std::string& uit, std::uint32_t u) {
    if (u < 0x80) {
        uit += static_cast<char>(u);
        return;
    }
    if (u < 0x800) {
        uit += static_cast<char>(0xC0 | (u >> 6));
    } else if (u < 0x10000) {
        uit += static_cast<char>(0xE0 | (u >> 12));
        uit += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    } else {
        uit += static_cast<char>(0xF0 | (u >> 18));
        uit += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        uit += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    uit += static_cast<char>(0x80 | (u & 0x3F));
}

bool hoog(std::uint32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool laag(std::uint32_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

std::string utf8vanutf16(std::wstring_view tekst) {
    std::string uit;
    uit.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        std::uint32_t u = static_cast<char16_t>(tekst[i]);
        if (hoog(u) && i + 1 < tekst.size() && laag(static_cast<char16_t>(tekst[i + 1])))
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<char16_t>(tekst[++i]) - 0xDC00u);
        voegtoe(uit, u);
    }
    return uit;
}

std::wstring utf16vanutf8(std::string_view tekst) {
    std::wstring uit;
    uit.reserve(tekst.size());
    for (std::size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool geldig = n != 0 && i + n <= tekst.size();
        for (std::size_t j = 1; geldig && j < n; ++j) {
            const auto v = static_cast<unsigned char>(tekst[i + j]);
            geldig = (v & 0xC0) == 0x80;
            u = u << 6 | (v & 0x3Fu);
        }
        // The shortest form only, and no more than Unicode holds.
        constexpr std::uint32_t kleinste[] = {0, 0, 0x80, 0x800, 0x10000};
        geldig = geldig && u >= kleinste[n] && u < 0x110000;
        if (!geldig) {
            uit += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        i += n;
        if (u >= 0x10000) {
            uit += static_cast<wchar_t>(0xD800 + ((u - 0x10000) >> 10));
            uit += static_cast<wchar_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            uit += static_cast<wchar_t>(u);
        }
    }
    return uit;
}
