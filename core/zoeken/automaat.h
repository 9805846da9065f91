// An Aho-Corasick automaton over the old texts of a table: for a text, the
// lowest entry whose old text occurs in it, in one pass.
#pragma once

#include "regelhulp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Built from entries 1 .. n of a table, each with a non-empty old text.
// Building costs time and memory linear in the bytes of the table lines the
// old texts come from (the old texts of one line, each a prefix of the
// next, are walked once), never in the sum of their lengths.
//
// Small automata are stored dense: a cell per state and class of bytes that
// no old text tells apart, so that a step is one load. Larger ones keep the
// trie sparse, about 8 bytes per state: the first child of a state is the
// state after it, states with more children are looked up in a side table,
// and missing edges follow failure links (at most two steps per byte, on
// average, whatever the table).
class Automaat {
public:
    // The most entries an automaton is built for: a state keeps its lowest
    // entry in 16 bits (a table holds at most 2001). More is a
    // std::length_error from the build, before anything is laid out.
    static constexpr std::size_t maxingangen = 0xFFFF;

    explicit Automaat(const std::vector<Ingang>& ingangen);

    // The lowest entry (1-based) whose old text occurs in `tekst`, or 0.
    int kleinste(std::string_view tekst) const;
    // Per line of the stretch, the lowest entry whose old text occurs in
    // it, appended for the lines with one. Sound when no old text holds a
    // line feed before its last byte: then no occurrence spans two lines.
    void zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    // Walks [p, einde) from state `staat` (0 is the start), telling `keuze`
    // of each state with an entry at its position (p's offset is `basis`);
    // returns the state reached. So a caller can hand the automaton pieces
    // of a stretch in order and resume where it left off.
    std::uint32_t loop(std::uint32_t staat, const unsigned char* p, const unsigned char* einde, std::size_t basis,
                       Regelkeuze& keuze) const;

    // The state reached from the start over `tekst`, and in `beste` the
    // lowest entry met on the way (0: none).
    std::uint32_t vanbegin(std::string_view tekst, int& beste) const;

    bool dicht() const { return vorm_ == Vorm::smal || vorm_ == Vorm::breed; }

private:
    static constexpr std::uint32_t geen = 0xFFFFFFFFu;

    struct Knoop {
        std::uint32_t terug = 0;  // failure link
        std::uint16_t beste = 0;  // lowest entry along its dictionary links, 0 for none; see maxingangen
        std::uint8_t teken = 0;   // the byte on the edge into it
        std::uint8_t vlag = 0;    // heeftkind | vertakt
    };
    static constexpr std::uint8_t heeftkind = 1;  // its first child is the next state
    static constexpr std::uint8_t vertakt = 2;    // it has more: see takken_

    struct Tak {
        std::uint32_t knoop = geen;   // geen: a free place
        std::uint32_t begin = 0;      // its children in tekens_/doelen_, by byte
        std::uint32_t aantal = 0;
        std::uint32_t rij = geen;     // a full row in rijen_, for many children
    };

    // Which of its forms every search takes: chosen once, when built.
    enum class Vorm : std::uint8_t { leeg, ijl, smal, breed };
    Vorm vorm_ = Vorm::leeg;

    // The lower of two entries, 0 standing for none.
    static int minnummer(int a, int b) { return a == 0 ? b : (b == 0 ? a : std::min(a, b)); }
    // The place of state `knoop` in a table of places of size masker + 1.
    static std::size_t plaatsvan(std::uint32_t knoop, std::size_t masker) {
        return static_cast<std::size_t>((std::uint64_t{knoop} * 0x9E3779B97F4A7C15ULL) >> 40) & masker;
    }

    // The sparse form (automaatijl.cpp).
    std::uint32_t kind(std::uint32_t s, unsigned char c) const;
    std::uint32_t stap(std::uint32_t s, unsigned char c) const {
        for (;;) {
            if (s == 0) return wortel_[c];
            const std::uint32_t u = kind(s, c);
            if (u != geen) return u;
            s = knopen_[s].terug;
        }
    }
    const Tak& tak(std::uint32_t s) const;
    int kleinsteijl(std::string_view tekst) const;
    std::uint32_t loopijl(std::uint32_t s, const unsigned char* p, const unsigned char* einde, std::size_t basis,
                          Regelkeuze& keuze) const;
    void zoekijl(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    // The dense form, made from the sparse one once it is whole
    // (automaatbouw.cpp), and searched through (automaatdicht.cpp).
    void bouwdicht(const std::vector<std::uint32_t>& volgorde);

    template <typename Cel>
    int kleinstedicht(const Cel* t, std::string_view tekst) const;
    template <typename Cel>
    std::uint32_t loopdicht(const Cel* t, std::uint32_t s, const unsigned char* p, const unsigned char* einde,
                            std::size_t basis, Regelkeuze& keuze) const;
    template <typename Cel>
    void scan(const Cel* t, const unsigned char* begin, const unsigned char* einde, std::size_t staat,
              std::vector<std::pair<std::size_t, int>>& uit) const;
    template <typename Cel>
    void scanvier(const Cel* t, const unsigned char* const* begin, const unsigned char* const* einde,
                  std::vector<std::pair<std::size_t, int>>* uit) const;
    void zoekdicht(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    std::size_t toestanden_ = 0;

    // Sparse.
    std::vector<Knoop> knopen_;
    std::array<std::uint32_t, 256> wortel_{};  // the start's next state per byte
    std::vector<Tak> takken_;                  // open addressing on the state
    std::vector<std::uint8_t> tekens_;
    std::vector<std::uint32_t> doelen_;
    std::vector<std::uint32_t> rijen_;         // 256 per row, geen for no child

    // Dense: the next state is cel[kolom_[byte] + state]; class 0, the bytes
    // in no old text, leads every state back to the start (0). States that
    // carry an entry are numbered from the power of two `drempel_` on.
    std::array<std::uint32_t, 256> kolom_{};
    std::vector<std::uint16_t> smal_;
    std::vector<std::uint32_t> breed_;
    std::uint32_t drempel_ = 1;
    std::vector<int> bestedicht_;
};
