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

// Built once per run from the chosen table; zoek() gives what
// eerstetreffer() gives, overflow included, in one pass over the line
// whatever the number of entries.
//
// Inside is an Aho-Corasick automaton over byte classes, stored as a dense
// table of premultiplied 32-bit state ids. Each state carries the lowest
// entry number among the old texts that end there (its own and those along
// its dictionary links), so the answer for a line is the minimum over the
// states it passes. States that carry an entry are numbered last, so the
// scan tests a state with a single compare.
class Tabelzoeker {
public:
    explicit Tabelzoeker(std::vector<Ingang> ingangen);

    int zoek(std::string_view regel) const;

    // For a stretch of whole lines, each ending in a line feed and each
    // shorter than `maxstartposities` (so no entry can overflow), appends in
    // order the lines whose first entry changes them. Lines whose first entry
    // has an empty old text are left out: that entry leaves them as they are.
    void zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    // Appends `regel` rewritten by entry `nummer` (case ignored) to `uit`.
    void vervang(std::string_view regel, int nummer, std::string& uit) const;

    const Ingang& ingang(int nummer) const { return ingangen_[static_cast<std::size_t>(nummer - 1)]; }

private:
    struct Gebeurtenis {
        std::size_t positie;
        int nummer;
    };

    void bouwautomaat(std::size_t aantal);
    int kleinste(std::string_view tekst) const;
    void scan(const unsigned char* begin, const unsigned char* einde, std::vector<Gebeurtenis>& uit) const;
    void scanvier(const unsigned char* const* begin, const unsigned char* const* einde,
                  std::vector<Gebeurtenis>* uit) const;

    std::vector<Ingang> ingangen_;
    std::vector<std::string> kleinoud_;  // old texts folded to lower case
    // kortste_[k]: the shortest old text among entries 1 .. k (kortste_[0] unused).
    std::vector<std::size_t> kortste_;
    int leeg_ = 0;             // first entry with an empty old text, or 0
    bool eenvoudig_ = false;   // an old text holds a line feed: plain loop only
    bool zonderpatronen_ = true;

    std::array<std::uint8_t, 256> klasse_{};
    std::uint32_t breedte_ = 1;  // classes per state: the row length
    std::uint32_t drempel_ = 1;  // ids from here on carry an entry
    std::vector<std::uint32_t> overgang_;
    std::vector<int> beste_;     // per state (id / breedte_), 0 for none
};
