// A report of what each line of each input became, for the accountant to
// check: CSV as a Dutch spreadsheet opens it directly (";" between fields,
// Windows-1252 like the mapping files, CR LF, a header row), one row per line:
// the input, the line's number, the table line of the entry that rewrote it
// with that entry's old and new text (empty when none did), and the line as
// it was.
#pragma once

#include "bestanden.h"
#include "regelhulp.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The texts in a row (the line, the old and the new text) are cut to this
// many characters, followed by "…", so that a row has a bound whatever the
// table or the line; the line's own CR LF or LF is left off.
inline constexpr std::size_t verslagtekens = 200;

// The rows of one input. Its const methods may be called from several
// threads at once, each on rows of its own.
class Verslagrijen {
public:
    // `invoer` as messages name it (UTF-8); `ingangen` the table the run
    // uses, `tabelregels[k - 1]` the line of its table file entry k comes
    // from (0: not known).
    Verslagrijen(std::string_view invoer, const std::vector<Ingang>& ingangen, std::vector<int> tabelregels);

    // Where rijen() is within a stretch: the next line's offset, the next
    // of its treffers, and the number of the last line given a row.
    struct Stand {
        std::size_t positie = 0;
        std::size_t treffer = 0;
        std::uint64_t regel = 0;
    };
    // Appends the rows of the whole lines of `regels` from `stand` on, the
    // lines `treffers` (in order, as Tabelzoeker::zoekregels() gives them)
    // with their entry, the others with none. Stops after the row that
    // makes `uit` reach `grens` bytes: false, and `stand` tells where to go
    // on; true once the stretch is done.
    bool rijen(std::string_view regels, const std::vector<Regeltreffer>& treffers, Stand& stand, std::string& uit,
               std::size_t grens) const;
    // The row of line `regel`, rewritten by entry `nummer` (0: none).
    void rij(std::uint64_t regel, std::string_view tekst, int nummer, std::string& uit) const;

    // Whether some row was given entry `nummer`.
    bool gebruikt(int nummer) const { return gebruikt_[static_cast<std::size_t>(nummer - 1)].load(std::memory_order_relaxed); }

private:
    void markeer(int nummer) const;

    std::string bestand_;               // the first field and its ";"
    std::vector<std::string> ingang_;   // per entry: ";table line;old;new;"
    std::unique_ptr<std::atomic<bool>[]> gebruikt_;
};

// The report file of a batch: written to a temporary file beside it and put
// in place only at voltooi(), as an output is; what it holds of an input that
// failed is taken back, so it tells only of the conversions that were made.
// A write that fails does not stop the conversions: the temporary file is
// removed then, fout() tells why, and what comes after is not written.
class Verslag {
public:
    // Throws Bestandsfout.
    explicit Verslag(const std::filesystem::path& pad);

    void schrijf(const char* data, std::size_t grootte);
    std::uint64_t lengte() const { return uit_.lengte(); }
    // Drops what was written after the first `lengte` bytes.
    void terug(std::uint64_t lengte);
    // Puts the report in place. Throws Bestandsfout.
    void voltooi() { uit_.voltooi(); }

    // The Dutch message of the write that failed, or "".
    const std::string& fout() const { return fout_; }

    // What a run made of one input, told by the run when it has succeeded.
    struct Bestand {
        std::string invoer;
        std::uint64_t regels = 0;
        std::uint64_t omgezet = 0;
    };
    std::vector<Bestand> bestanden;
    // Per table (BV, EZ) and entry: whether a line of an input converted
    // used it. Empty while no input was converted with that table.
    std::vector<bool> gebruikt[2];

private:
    Uitvoerbestand uit_;
    std::string fout_;
};

// "1 regel" or "N regels": the Dutch forms of a count with its noun.
std::string aantalmet(std::uint64_t n, const char* enkelvoud, const char* meervoud);
// "N regels: M omgezet, K ongewijzigd" for one input.
std::string samenvatting(const Verslag::Bestand& b);
