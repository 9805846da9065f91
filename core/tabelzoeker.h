// Finding, for one line, the first entry of the chosen table that applies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Ingang {
    std::string_view oud;
    std::string_view nieuw;
};

// The plain rule: the lowest-numbered entry whose old text occurs in the
// line (exact bytes, through `bevat`), 1-based, or 0 when none does.
// Throws BevatOverloop as `bevat` does for every entry it tries.
int eerstetreffer(const std::vector<Ingang>& ingangen, std::string_view regel);

// The last line feed in [begin, begin + n), or null.
const char* vorigelf(const char* begin, std::size_t n);
// The number of line feeds in [begin, einde).
std::size_t telregels(const char* begin, const char* einde);
// True when every line in the stretch (the last may lack its line feed) is
// shorter than `maxstartposities`, so that `bevat` cannot overflow on it.
bool allekort(std::string_view regels);

// A line, within a stretch of lines, that an entry rewrites.
struct Regeltreffer {
    std::size_t begin;   // offset of the line's first byte in the stretch
    std::size_t lengte;  // its line feed included
    int nummer;          // the entry, 1-based
};

// The filter in front of the automaton of a Tabelzoeker, for stretches of
// lines. A window is `breedte` bytes, no more than the shortest old text.
// The beginnings of the old texts are spread over eight groups; for byte j
// of a window, `laag` (indexed by the byte's low four bits) and `hoog` (by
// its high four) give a bit for each group that allows the byte there. A
// window whose bits, ANDed over its bytes, leave no group is the beginning
// of no old text. One that passes is looked up by its bytes among the
// beginnings, and the old texts that begin so are compared in full. Only
// where the processor has AVX2, 32 windows at a time.
struct Tabelfilter {
    static constexpr int maxbreedte = 6;
    int breedte = 0;  // 0: none
    std::array<std::array<std::uint8_t, 16>, maxbreedte> laag{}, hoog{};

    struct Plek {
        std::uint64_t begin;  // the window's bytes, the first one lowest
        std::uint32_t eerste, aantal;  // its old texts in `kandidaten`; 0 for a free place
    };
    struct Kandidaat {
        std::uint32_t nummer;  // the entry, 1-based; ascending within one beginning
        std::uint32_t positie, lengte;  // its old text in `teksten`
    };
    std::vector<Plek> plekken;  // open addressing; a power of two in size
    int verschuiving = 64;      // a hash's top bits give its place
    std::vector<Kandidaat> kandidaten;
    std::string teksten;
};

// Built once per run from the chosen table; zoek() gives what
// eerstetreffer() gives, overflow included, in one pass over the line
// whatever the number of entries.
//
// Inside is an Aho-Corasick automaton over byte classes, stored as a dense
// table, column by column, so that a byte's column offset added to the
// state gives the cell of the next state. Each state carries the lowest
// entry number among the old texts that end there (its own and those along
// its dictionary links), so the answer for a line is the minimum over the
// states it passes. States that carry an entry are numbered last, from a
// power of two on, so the scan tests a state, or the OR of several, with a
// single compare. Where the processor and the table allow the filter, it
// does all the searching instead and no automaton is built: most lines then
// cost a few vector steps and no table walk.
class Tabelzoeker {
public:
    explicit Tabelzoeker(std::vector<Ingang> ingangen);

    int zoek(std::string_view regel) const;

    // For a stretch of whole lines, each ending in a line feed and each
    // shorter than `maxstartposities` (so no entry can overflow), appends in
    // order the lines whose first entry changes them. Lines whose first entry
    // has an empty old text are left out: that entry leaves them as they are.
    // Returns the number of lines, as telregels() counts them.
    std::size_t zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    // Appends `regel` rewritten by entry `nummer` (case ignored) to `uit`.
    void vervang(std::string_view regel, int nummer, std::string& uit) const;
    // Asks the cache for what vervang() with entry `nummer` will read, some
    // lines ahead, so that it need not wait for it then.
    void haalvooraf(int nummer) const;

    const Ingang& ingang(int nummer) const { return ingangen_[static_cast<std::size_t>(nummer - 1)]; }

private:
    struct Gebeurtenis {
        std::size_t positie;
        int nummer;
    };

    void bouwautomaat(std::size_t aantal);
    void bouwfilter(std::size_t aantal);
    void zoekzonderfilter(std::string_view regels, std::vector<Regeltreffer>& treffers) const;
    // The lowest entry found anywhere in `tekst` through the filter, or 0.
    int metfilter(std::string_view tekst) const;
    template <typename Cel>
    int kleinste(const Cel* t, std::string_view tekst) const;
    template <typename Cel>
    void scan(const Cel* t, const unsigned char* begin, const unsigned char* einde, std::size_t staat,
              std::vector<Gebeurtenis>& uit) const;
    template <typename Cel>
    void scanvier(const Cel* t, const unsigned char* const* begin, const unsigned char* const* einde,
                  std::vector<Gebeurtenis>* uit) const;

    std::vector<Ingang> ingangen_;
    struct Vervanging {
        std::size_t positie;     // in vervangteksten_: the old text folded to lower case, then the new one
        std::size_t oud, nieuw;  // their lengths
    };
    std::vector<Vervanging> vervangingen_;
    std::string vervangteksten_;
    // kortste_[k]: the shortest old text among entries 1 .. k (kortste_[0] unused).
    std::vector<std::size_t> kortste_;
    int leeg_ = 0;             // first entry with an empty old text, or 0
    bool eenvoudig_ = false;   // an old text holds a line feed: plain loop only
    bool zonderpatronen_ = true;

    // The next state is cel[kolom_[byte] + state]: one column per class of
    // bytes that no old text tells apart; class 0, the bytes in no old text,
    // leads every state back to the start (0).
    std::array<std::uint32_t, 256> kolom_{};
    std::vector<std::uint16_t> smal_;  // the cells, when the states fit 16 bits
    std::vector<std::uint32_t> breed_;  // otherwise
    std::uint32_t drempel_ = 1;  // states from here on carry an entry; a power of two
    std::vector<int> beste_;     // per state, 0 for none

    Tabelfilter filter_;

public:
    // The bytes of each window the filter looks at, or 0 when it is not used.
    int filterbreedte() const { return filter_.breedte; }
};
