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

// A new number for each change of any Slots in the process: Slots with the
// same version hold the same views (never written, they are all empty).
std::uint64_t nieuweslotversie();

// The old or the new texts of all slots, written only through zet(), so that
// whatever was made of them (a matcher) sees from versie() alone that they
// are as they were, without looking at every slot again. Not copied: its
// views point into the bytes its store holds, and a copy would outlive them.
class Slots {
public:
    Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    const std::string_view& operator[](std::size_t slot) const { return s_[slot]; }
    const std::string_view& at(std::size_t slot) const { return s_.at(slot); }
    const std::string_view* data() const { return s_.data(); }
    static constexpr std::size_t size() { return aantalslots; }
    auto begin() const { return s_.begin(); }
    auto end() const { return s_.end(); }

    void zet(std::size_t slot, std::string_view tekst) {
        s_.at(slot) = tekst;
        versie_ = nieuweslotversie();
    }
    // 0 for slots never written: all empty, as those of any fresh store.
    std::uint64_t versie() const { return versie_; }

private:
    std::array<std::string_view, aantalslots> s_{};
    std::uint64_t versie_ = 0;
};

// A slot's text is a range of the bytes of a table line: the entries of a
// line with many ";" share that line's bytes instead of each holding a copy.
// The bytes a slot views never change while the store lives. Not copied: the
// views of a copy, and its matchers, would point into the original's bytes.
struct Declaraties {
    Declaraties() = default;
    Declaraties(const Declaraties&) = delete;
    Declaraties& operator=(const Declaraties&) = delete;

    Slots oud;
    Slots nieuw;
    int16_t aantal = 0;
    int16_t aantalbv = 0;
    int16_t aantalez = 0;
    int16_t gestart = 0;

    // Per slot, the line of its table file the entry comes from (0: none,
    // or set by other means than the loading), for a report to name.
    std::array<std::int64_t, aantalslots> tabelregels{};

    // The table lines the slots point into; kept, unmoved, for the store's life.
    std::forward_list<std::string> teksten;
    // Keeps `tekst` with the store and returns a view of it, for a slot.
    std::string_view houd(std::string tekst) { return teksten.emplace_front(std::move(tekst)); }
    // Points `slot` at copies of `o` and `n` held by the store, for callers
    // whose own texts do not live as long as the store.
    void zet(std::size_t slot, std::string_view o, std::string_view n) {
        oud.zet(slot, houd(std::string(o)));
        nieuw.zet(slot, houd(std::string(n)));
    }
};

// The one program-wide store; tests make their own fresh Declaraties instead.
extern Declaraties declaraties;
