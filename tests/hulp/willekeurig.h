// Random bytes for the tables and inputs that tests make.
#pragma once

#include <cstddef>
#include <random>
#include <string>

// Bytes of any value but the line feed and ";", which the table file gives meaning.
inline std::string willekeurig(std::mt19937_64& toeval, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(toeval() % 256);
        if (c == '\n' || c == ';') c = '\xe9';
    }
    return s;
}
