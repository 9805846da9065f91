// The table store and the start-up flag: the program's only global state.
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

inline constexpr int aantalslots = 4001;      // slots 0 .. 4000
inline constexpr int16_t offsetbv = 0;        // entry k of the BV table is slot k
inline constexpr int16_t offsetez = 1999;     // entry k of the EZ table is slot 1999 + k
inline constexpr int16_t capaciteitbv = 1999; // slot 2000 belongs to the EZ table
inline constexpr int16_t capaciteitez = 2001; // slot 4000 is the last one

class Tabelzoeker;

// A slot's text is a range of the bytes of a table line: the entries of a
// line with many ";" share that line's bytes instead of each holding a copy.
// The bytes a slot views never change while the store lives.
struct Declaraties {
    std::array<std::string_view, aantalslots> oud{};
    std::array<std::string_view, aantalslots> nieuw{};
    int16_t aantal = 0;
    int16_t aantalbv = 0;
    int16_t aantalez = 0;
    int16_t gestart = 0;

    // The table lines the slots point into; kept, unmoved, for the store's life.
    std::forward_list<std::string> teksten;
    // Keeps `tekst` with the store and returns a view of it, for a slot.
    std::string_view houd(std::string tekst) { return teksten.emplace_front(std::move(tekst)); }
    // Points `slot` at copies of `o` and `n` held by the store, for callers
    // whose own texts do not live as long as the store.
    void zet(std::size_t slot, std::string_view o, std::string_view n) {
        oud.at(slot) = houd(std::string(o));
        nieuw.at(slot) = houd(std::string(n));
    }

    // The matcher last built for each table (BV, EZ), reused by later runs
    // while that table's slots still view the same bytes.
    std::array<std::shared_ptr<const Tabelzoeker>, 2> zoekers;
};

// The one program-wide store; tests make their own fresh Declaraties instead.
extern Declaraties declaraties;
