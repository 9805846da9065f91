// The second vector filter, keyed on the beginnings of the old texts: for
// stretches of lines made of other words than those the old texts begin
// with (amounts, numbers, words of their own), where the rare bytes of the
// old texts' ends are common. Old texts that share long beginnings are
// looked up again past them, or left to the automaton.
#pragma once

#include "automaat.h"
#include "regelhulp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A window is `breedte` bytes, no more than the shortest old text. The
// beginnings of the old texts are spread over eight groups; for byte j of a
// window, `laag` (indexed by the byte's low four bits) and `hoog` (by its
// high four) give a bit for each group that allows the byte there. A window
// whose bits, ANDed over its bytes, leave no group is the beginning of no
// old text. One that passes is tested on three pairs of its bytes, then
// looked up by its bytes among the beginnings. Up to 8 old texts that begin
// so are compared by their first and last 8 bytes, and in full where those
// agree. More have their common prefix compared once and are looked up
// again by the bytes after it; where still more than 8 share those, they
// are handed to the automaton by their common prefix. Each compare is
// charged to a budget, so the cost per byte has a bound whatever the table.
// Only where the processor has AVX2, 32 windows at a time.
class Beginfilter {
public:
    static constexpr int maxbreedte = 6;

    // For entries 1 .. n, each with a non-empty old text. Left unused
    // (breedte() 0) without AVX2 or when an old text is shorter than 3 bytes.
    explicit Beginfilter(const std::vector<Ingang>& ingangen);
    ~Beginfilter();
    Beginfilter(const Beginfilter&) = delete;
    Beginfilter& operator=(const Beginfilter&) = delete;

    int breedte() const { return breedte_; }

    // What Automaat::zoekregels() gives, and the number of lines as
    // telregels() counts them. False, with the treffers appended so far
    // incomplete, once comparing has taken more than `tegoed` bytes: then
    // the stretch is for the automaton. `automaat`, built from the same
    // entries, looks at the windows whose beginning many old texts share; it
    // walks each byte of the stretch at most once. It may be null when no
    // beginning is shared so (zwaar() false).
    bool zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                    std::size_t& regelaantal, const Automaat* automaat) const;
    // Whether some beginning is shared by so many old texts that the
    // automaton looks at its windows; then verbind() must be given it
    // before the first search.
    bool zwaar() const;
    void verbind(const Automaat& automaat);

    // The filter's own layout, in beginfilterdelen.h.
    struct Plek;
    struct Vervolg;
    struct Zwaar;
    struct Kandidaat;
    // A table of places, open addressing, a power of two in size: its
    // beginnings are found by the top bits of their hash.
    struct Plekken {
        std::uint32_t eerste = 0, aantal = 0;  // in `plekken`
        int verschuiving = 64;
    };
private:
    template <int M>
    bool scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
              std::size_t& regelaantal, const Automaat* automaat) const;
    bool doorgelaten(const unsigned char* w) const;

    // Whether three pairs of bytes of the window at w (at 0-1 and two
    // further on, as its width allows) stand there in some old text: a
    // window the vector test lets through is mostly turned away with three
    // loads, where old texts begin with bytes of every kind, or with digits
    // as the lines do.
    bool paren(const unsigned char* w) const {
        for (std::size_t i = 0; i < 3; ++i) {
            const unsigned v = w[paaroffset_[i]] | unsigned{w[paaroffset_[i] + 1]} << 8;
            if (!(paarbits_[i][v >> 6] >> (v & 63) & 1)) return false;
        }
        return true;
    }

    int breedte_ = 0;
    std::array<std::array<std::uint64_t, 1024>, 3> paarbits_{};  // a bit per pair of bytes
    std::array<std::size_t, 3> paaroffset_{};
    std::vector<Zwaar> zware_;
    std::vector<Vervolg> vervolgen_;
    std::size_t langst_ = 0;  // the longest old text
    std::array<std::array<std::uint8_t, 16>, maxbreedte> laag_{}, hoog_{};
    // The places of the beginnings first, those of each Vervolg after them.
    std::vector<Plek> plekken_;
    Plekken beginplekken_;
    std::vector<Kandidaat> kandidaten_;

    // Lays out a table of places for `groepen` (a key and the range of its
    // old texts in kandidaten_), filling in each Plek's beginning, range
    // and, for more than a few old texts, a Zwaar or a Vervolg.
    using Groep = std::pair<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>>;  // key; first, count
    Plekken leguit(const std::vector<Groep>& groepen, bool vervolgmag);
    // A Vervolg for the old texts [eerste, eerste + aantal) of kandidaten_,
    // which all begin with `voorvoegsel`; 1 + its place in vervolgen_.
    std::uint32_t vervolg(std::uint32_t eerste, std::uint32_t aantal, std::string_view voorvoegsel);
};
