// The vector filter in front of the automaton: for stretches of lines
// where the beginnings of the old texts are rare, a few vector steps per
// 32 bytes instead of a table walk per byte.
#pragma once

#include "core/regelhulp.h"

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
// old text. One that passes is looked up by its bytes among the beginnings,
// and the old texts that begin so are compared in full. Only where the
// processor has AVX2, 32 windows at a time.
class Tabelfilter {
public:
    static constexpr int maxbreedte = 6;

    // For entries 1 .. n, each with a non-empty old text. Left unused
    // (breedte() 0) without AVX2 or when an old text is shorter than 3 bytes.
    explicit Tabelfilter(const std::vector<Ingang>& ingangen);

    int breedte() const { return breedte_; }

    // What Automaat::zoekregels() gives, and the number of lines as
    // telregels() counts them. False, with the treffers appended so far
    // incomplete, once comparing has taken more than `tegoed` bytes: then
    // the stretch is for the automaton.
    bool zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                    std::size_t& regelaantal) const;

    struct Plek {
        std::uint64_t begin;  // the window's bytes, the first one lowest
        std::uint32_t eerste, aantal;  // its old texts in `kandidaten`; 0 for a free place
    };
    struct Kandidaat {
        std::uint32_t nummer;  // the entry, 1-based; ascending within one beginning
        std::string_view oud;
    };

private:
    template <int M>
    bool scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
              std::size_t& regelaantal) const;
    bool doorgelaten(const unsigned char* w) const;

    int breedte_ = 0;
    std::array<std::array<std::uint8_t, 16>, maxbreedte> laag_{}, hoog_{};
    std::vector<Plek> plekken_;  // open addressing; a power of two in size
    int verschuiving_ = 64;      // a hash's top bits give its place
    std::vector<Kandidaat> kandidaten_;
};
