// The table store and the start-up flag: the program's only global state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int aantalslots = 4001;      // slots 0 .. 4000
inline constexpr int16_t offsetbv = 0;        // entry k of the BV table is slot k
inline constexpr int16_t offsetez = 1999;     // entry k of the EZ table is slot 1999 + k
inline constexpr int16_t capaciteitbv = 1999; // slot 2000 belongs to the EZ table
inline constexpr int16_t capaciteitez = 2001; // slot 4000 is the last one

struct Declaraties {
    std::array<std::string, aantalslots> oud{};
    std::array<std::string, aantalslots> nieuw{};
    int16_t aantal = 0;
    int16_t aantalbv = 0;
    int16_t aantalez = 0;
    int16_t gestart = 0;
};

// The one program-wide store; tests make their own fresh Declaraties instead.
extern Declaraties declaraties;
