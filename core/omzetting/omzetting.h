// Rewriting the lines of an input into its output, in order: a line at a
// time, or a stretch of whole lines at once, shared among the threads of a
// pool when it is large; each line's report row alongside.
#pragma once

#include "bestanden.h"
#include "blokkenlezer.h"
#include "regelhulp.h"
#include "tabelzoeker.h"
#include "verslag.h"
#include "vervang.h"
#include "volgorde.h"
#include "voortgang.h"
#include "werkploeg.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Omzetting {
public:
    // `invoer` as messages name it. With `rijen`, each line gets its row,
    // written to `verslag` in order.
    Omzetting(const Tabelzoeker& zoeker, Uitvoerdoel& uit, const std::string& invoer, Werkploeg& ploeg,
              const Verslagrijen* rijen = nullptr, Rijendoel* verslag = nullptr);
    Omzetting(const Omzetting&) = delete;
    Omzetting& operator=(const Omzetting&) = delete;

    // Makes room at once for the output of an input of `lengte` bytes.
    void ruimtevoor(std::uint64_t lengte);

    // The length from which a line is certain to overflow, or 0 for none.
    std::size_t regelgrens() const { return regelgrens_; }
    // The run stops at the line after the last one given, which has reached
    // `tekens` bytes before its end was read: the overflow error, at once.
    [[noreturn]] void telang(std::size_t tekens) const;

    // One whole line, its line feed included (the last line may lack one).
    void regel(std::string_view r);
    // Whole lines [begin, einde), each ending in a line feed, `voor` input
    // bytes after the start of the file. The same as regel() and
    // voortgang.bereikt() line by line, but the table is applied to the
    // stretch at once and untouched lines are copied in bulk. When the
    // stretch goes to the pool, `intussen` (reading the next block) runs
    // meanwhile; otherwise it is not run.
    void regels(const char* begin, const char* einde, std::uint64_t voor, Voortgang& voortgang,
                const std::function<void()>& intussen = nullptr);

    // The rows of lines that a table without entries passes on in blocks
    // (`n` bytes, lines across their ends): of a line begun only what its
    // row shows is held.
    void verslagzonderingangen(const char* blok, std::size_t n);
    // After the last block: a last line without its line feed.
    void verslagzonderingangenklaar(bool laatsteregel);

    std::uint64_t regels() const { return regelnummer_; }
    std::uint64_t omgezet() const { return omgezet_; }

    // Everything so far out to the file, the parts still waiting first; the
    // rows too.
    void leeg();

private:
    // What a thread made of a part of a stretch: its lines that change and,
    // unless that grew past deeluitgrens, its output.
    struct Deel {
        std::vector<Regeltreffer> treffers;
        std::string uit;
        std::size_t regels = 0;
        bool klaar = false;
        // Its rows, up to deeluitgrens bytes; where they stopped, if they did.
        std::string verslag;
        Verslagrijen::Stand stand;
        bool verslagklaar = true;
    };
    // Takes a rewritten line's output into the file whenever it has grown to
    // a block, so that new texts that make a line very long never make it whole.
    class Naaruitvoer : public Afvoer {
    public:
        explicit Naaruitvoer(Omzetting& o) : Afvoer(blokgrootte), o_(o) {}
        void neem(std::string& uit) override;

    private:
        Omzetting& o_;
    };
    struct Hier;
    struct Indeel;

    // Out to the file, after what waits.
    void schrijf(const char* data, std::size_t n);
    // The rows so far to the report, which writes them meanwhile.
    void legverslag();
    // The rows of the stretch `regels` from `stand` on, out as they fill a block.
    void verslagvan(std::string_view regels, const std::vector<Regeltreffer>& treffers, Verslagrijen::Stand stand);

    // While line i of `treffers` is rewritten, the cache is asked for the
    // entries of lines a few steps ahead.
    void vraagvooruit(const std::vector<Regeltreffer>& treffers, std::size_t i) const;
    // The one rewrite of a stretch: the lines `treffers` of [a, b)
    // rewritten, the others copied, through `doel` (this thread's buffer,
    // or a part's own output on a thread of the pool).
    template <typename Doel>
    void herschrijf(const char* a, const char* b, const std::vector<Regeltreffer>& treffers, Doel& doel) const;
    // Run on a thread of the pool: touches only `d` and what it reads.
    void bewerk(Deel& d, const char* a, const char* b, std::uint64_t eersteregel) const;
    // Unchanged whole lines [a, b) of the stretch that starts at `begin`, into the buffer.
    void kopieer(const char* a, const char* b, const char* begin, std::uint64_t voor, Voortgang& voortgang);

    const Tabelzoeker& zoeker_;
    const std::string& invoer_;  // named in the overflow error, as several files may be run
    Werkploeg& ploeg_;
    const Verslagrijen* rijen_;
    Rijendoel* verslag_;
    Volgorde<Uitvoerdoel> uitvoer_;
    Naaruitvoer afvoer_;
    std::string buffer_;
    std::vector<Regeltreffer> treffers_;
    // Two sets of parts: while the threads fill one, this thread writes out
    // what the other holds of the stretch before.
    std::array<std::vector<Deel>, 2> delen_;
    std::size_t stel_ = 0;  // the set of parts the next stretch goes into
    std::uint64_t regelnummer_ = 0;
    std::size_t regelgrens_ = 0;
    std::string verslagbuf_;
    std::string begonnen_;  // without entries: the start of the line begun
    std::uint64_t omgezet_ = 0;
};
