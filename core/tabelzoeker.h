// Finding, for one line, the first entry of the chosen table that applies.
#pragma once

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

// Built once per run from the chosen table; zoek() gives what
// eerstetreffer() gives, overflow included.
class Tabelzoeker {
public:
    explicit Tabelzoeker(std::vector<Ingang> ingangen);
    int zoek(std::string_view regel) const;
    const Ingang& ingang(int nummer) const { return ingangen_[static_cast<std::size_t>(nummer - 1)]; }

private:
    std::vector<Ingang> ingangen_;
};
