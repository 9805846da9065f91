// Loads of 4 and 8 bytes from any address, in the processor's byte order:
// the search compares and hashes texts a word at a time.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t leesvier(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline std::uint64_t leesacht(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
