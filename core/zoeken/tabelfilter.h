// The vector filter in front of the automaton: each old text is looked for
// by a short window of its own bytes that mapping text seldom holds, so
// that a stretch of lines costs a few vector steps per 32 bytes and a
// compare now and then, instead of a table walk per byte.
#pragma once

#include "regelhulp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Every old text has a key: `breedte` of its bytes (no more than the
// shortest old text holds, at most 8) at an offset chosen when the filter is
// built, near its end or its beginning, where the bytes are rare in mapping
// text and few other old texts have the same key. The first bytes of the
// keys (at most 6) are spread over eight groups; for byte j of a window,
// `laag` (indexed by the byte's low four bits) and `hoog` (by its high four)
// give a bit for each group that allows the byte there. A window whose bits,
// ANDed over its bytes, leave no group is no old text's key. One that passes
// is tested on three pairs of its bytes, then looked up by its bytes among
// the keys; the old texts with that key are compared where they would
// begin, by their first and last 8 bytes, and in full where those agree.
// Each compare is charged to a budget, so the cost per byte has a bound
// whatever the table: where it runs out, the automaton takes the stretch.
// With AVX2, 32 windows at a time; without, the pairs alone test each window.
class Tabelfilter {
public:
    static constexpr int maxbreedte = 8;
    static constexpr int maxgroepbreedte = 6;  // the bytes of a key the vector test looks at

    // Whether the vector steps are used: `vanzelf` where the processor has
    // them; `draagbaar` tests each window without (as on other processors).
    enum class Pad { vanzelf, draagbaar };

    // For entries 1 .. n, each with a non-empty old text. Left unused
    // (breedte() 0) when an old text is shorter than 3 bytes. The build
    // costs time linear in the old texts' count (a bounded look at each) and
    // looks at the stop flag as it goes.
    explicit Tabelfilter(const std::vector<Ingang>& ingangen, Pad pad = Pad::vanzelf);
    ~Tabelfilter();
    Tabelfilter(const Tabelfilter&) = delete;
    Tabelfilter& operator=(const Tabelfilter&) = delete;

    int breedte() const { return breedte_; }

    // What Automaat::zoekregels() gives, and the number of lines as
    // telregels() counts them. False, with the treffers appended so far
    // incomplete, once comparing has taken more than `tegoed` bytes: then
    // the stretch is for the automaton. Adds to `kosten` what the stretch
    // cost: the windows the vector test let through (each as two) and the
    // bytes compared.
    bool zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                    std::size_t& regelaantal, std::size_t& kosten) const;

    // The filter's own layout, in tabelfilterdelen.h.
    struct Plek;
    struct Kandidaat;

private:
    template <int M, int K>
    bool scan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
              std::size_t& regelaantal, std::size_t& kosten) const;
    template <int M>
    bool kiesscan(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t tegoed,
                  std::size_t& regelaantal, std::size_t& kosten) const;
    bool doorgelaten(const unsigned char* w) const;

    // Whether three pairs of bytes of the window at w (at 0-1 and two
    // further on, as its width allows) stand there in some key: a window
    // the vector test lets through is mostly turned away with three loads.
    bool paren(const unsigned char* w) const {
        for (std::size_t i = 0; i < 3; ++i) {
            const unsigned v = w[paaroffset_[i]] | unsigned{w[paaroffset_[i] + 1]} << 8;
            if (!(paarbits_[i][v >> 6] >> (v & 63) & 1)) return false;
        }
        return true;
    }

    int breedte_ = 0;       // the bytes of each key
    int groepbreedte_ = 0;  // of them, those the vector test looks at
    bool vector_ = false;   // the AVX2 steps
    std::array<std::array<std::uint64_t, 1024>, 3> paarbits_{};  // a bit per pair of bytes
    std::array<std::size_t, 3> paaroffset_{};
    std::array<std::array<std::uint8_t, 16>, maxgroepbreedte> laag_{}, hoog_{};
    // A table of places, open addressing, a power of two in size: a key
    // finds its place by the top bits of its hash.
    std::vector<Plek> plekken_;
    int verschuiving_ = 64;
    std::vector<Kandidaat> kandidaten_;
};
