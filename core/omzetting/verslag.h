// A report of what each line of each input became, for the accountant to
// check: CSV as a Dutch spreadsheet opens it directly (";" between fields,
// Windows-1252 like the mapping files, CR LF, a header row), one row per line:
// the input, the line's number, the table line of the entry that rewrote it
// with that entry's old and new text (empty when none did), and the line as
// it was. A report whose name ends in ".xlsx" is a workbook instead
// (werkmap.h), with the same rows.
//
// In the CSV report a text that begins with "=", "+", "-", "@", a tab or a
// CR gets a "'" before it, inside the field's quotes, so that a spreadsheet
// shows it and never takes it for a formula.
#pragma once

#include "bestanden.h"
#include "regelhulp.h"
#include "werkmap.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The texts in a row (the line, the old and the new text) are cut to this
// many characters, followed by "…", so that a row has a bound whatever the
// table or the line; the line's own CR LF or LF is left off.
inline constexpr std::size_t verslagtekens = 200;

class Verslag;

// The rows of one input. Its const methods may be called from several
// threads at once, each on rows of its own.
class Verslagrijen {
public:
    // `invoer` as messages name it (UTF-8); `ingangen` the table the run
    // uses, `tabelregels[k - 1]` the line of its table file entry k comes
    // from (0: not known).
    // With `verslag` a workbook, the rows are those of its sheet.
    Verslagrijen(std::string_view invoer, const std::vector<Ingang>& ingangen, std::vector<std::int64_t> tabelregels,
                 const Verslag* verslag = nullptr);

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
    // The bytes a row of a line of `n` bytes may take, and 16 to spare.
    std::size_t ruimte(std::size_t n) const;
    // Writes the row at `o`, which has ruimte() bytes; returns its end. The
    // bytes of the line's buffer up to `leesbaar` may be read past its end.
    char* schrijfrij(char* o, std::uint64_t regel, std::string_view tekst, int nummer, const char* leesbaar) const;

    std::string bestand_;               // the first field and its ";"
    // Per entry k: ";table line;old;new;" at [begin_[k - 1], begin_[k]) of
    // one text, so that a row's lookup stays within a small part of memory.
    std::string ingangen_;
    std::vector<std::size_t> begin_;
    std::size_t grootsteingang_ = 4;  // the longest of those, ";;;;" at least
    std::unique_ptr<std::atomic<bool>[]> gebruikt_;
    std::unique_ptr<Werkbladrijen> blad_;
};

// The permission bits and the group a report gets (less the umask, and
// never more than an older report it replaces), as Uitvoerbestand gives them.
struct Verslagrechten {
    std::filesystem::perms rechten = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::optional<std::uint32_t> groep;
};

// Where a run hands its rows, in order: the report, or memory (the fuzz targets).
class Rijendoel {
public:
    virtual ~Rijendoel() = default;
    // Takes `rijen` to be written after what came before; `rijen` is left
    // empty, its memory possibly another's.
    virtual void geef(std::string& rijen) = 0;
};

// The report file of a batch: written to a temporary file beside it and put
// in place only at voltooi(), as an output is; what it holds of an input that
// failed is taken back, so it tells only of the conversions that were made.
// A write that fails does not stop the conversions: the temporary file is
// removed then, fout() tells why, and what comes after is not written.
//
// The rows are written by a thread of the report's own, in the order they
// are handed over, while the run reads and writes its files: the report is
// often larger than the output. At most `maxwachtend` bytes wait at a time.
class Verslag : public Rijendoel {
public:
    static constexpr std::size_t maxwachtend = std::size_t{8} << 20;

    // Opened at `pad` as given (a relative one from the working folder);
    // messages name it `naam`, its full path (UTF-8), from whose folder
    // naamvan() names the inputs. Throws Bestandsfout.
    explicit Verslag(const std::filesystem::path& pad, const std::string& naam = {}, const Verslagrechten& rechten = {});
    ~Verslag() override;
    Verslag(const Verslag&) = delete;
    Verslag& operator=(const Verslag&) = delete;

    // Takes `rijen` to be written after what came before, and leaves in it
    // an empty buffer (one written already, so its memory is reused).
    void geef(std::string& rijen) override;
    // The bytes handed over so far, the header included.
    std::uint64_t lengte() const { return lengte_; }
    // The same, as the place that terug() may come back to.
    std::uint64_t merk() {
        if (werkmap_) werkmap_->merkbij(lengte_);
        return lengte_;
    }
    // The workbook this report is, or nullptr for CSV.
    Werkmap* werkmap() const { return werkmap_.get(); }
    // Drops what was handed over after the first `lengte` bytes.
    void terug(std::uint64_t lengte);
    // Puts the report in place once all is written. Throws Bestandsfout.
    void voltooi();

    // The Dutch message of the write that failed, or "".
    std::string fout() const;

    // How the rows name an input (UTF-8): the file it is on the disk (links
    // and ".." resolved), relative to the report's folder when it lies
    // within it, as the report usually lies beside the mappings; otherwise
    // in full. Never cut, unlike the texts of a row.
    std::string naamvan(const std::string& invoer) const;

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
    // The tables with lines that no line used, named as messages name them:
    // given before voltooi(), for the workbook's summary.
    std::vector<Werkmap::Tabel> ongebruikt;

private:
    void schrijver();
    void schrijf(const std::string& rijen);  // on the writing thread, or this one without it
    void wacht();                            // until every buffer handed over is written

    std::string naam_;  // the report's path as messages show it
    Uitvoerbestand uit_;
    std::unique_ptr<Werkmap> werkmap_;
    std::filesystem::path map_;  // the report's folder, lexically normal
    std::uint64_t lengte_ = 0;
    mutable std::mutex slot_;
    std::condition_variable erbij_, minder_;
    std::deque<std::string> rij_;      // handed over, not yet written
    std::vector<std::string> vrij_;    // written, for reuse
    std::size_t wachtend_ = 0;         // bytes in rij_
    bool bezig_ = false;               // the thread is writing one
    bool stoppen_ = false;
    std::string fout_;
    std::exception_ptr schrijffout_;  // what a write threw, kept as it came
    std::thread draad_;                // none when it could not be started
};

// "1 regel" or "N regels": the Dutch forms of a count with its noun.
std::string aantalmet(std::uint64_t n, const char* enkelvoud, const char* meervoud);
// "N regels: M omgezet, K ongewijzigd" for one input.
std::string samenvatting(const Verslag::Bestand& b);
