// Finding, for one line, the first entry of the chosen table that applies.
#pragma once

#include "automaat.h"
#include "beginfilter.h"
#include "regelhulp.h"
#include "tabelfilter.h"
#include "vervang.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The plain rule: the lowest-numbered entry whose old text occurs in the
// line (exact bytes, through `bevat`), 1-based, or 0 when none does.
// Throws BevatOverloop as `bevat` does for every entry it tries.
int eerstetreffer(const std::vector<Ingang>& ingangen, std::string_view regel);

// Built once per table; zoek() gives what eerstetreffer() gives, overflow
// included, in time linear in the line whatever the table. Its const
// methods may be called from several threads at once. Lines go through
// the vector filter where it is built and keeps its cost within its budget,
// and otherwise through the automaton, which is built only once it is needed
// when the filter does all the searching.
class Tabelzoeker {
public:
    // Throws std::length_error for more than Automaat::maxingangen entries
    // to search for (a table holds at most 2001).
    explicit Tabelzoeker(std::vector<Ingang> ingangen);

    int zoek(std::string_view regel) const;

    // For a stretch of whole lines, each ending in a line feed and each
    // shorter than `maxstartposities` (so no entry can overflow), appends in
    // order the lines whose first entry changes them. Lines whose first entry
    // has an empty old text are left out: that entry leaves them as they are.
    // Returns the number of lines, as telregels() counts them.
    std::size_t zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const;

    // Appends `regel` rewritten by entry `nummer` (case ignored) to `uit`,
    // handing it to `afvoer` whenever it grows past the afvoer's threshold.
    void vervang(std::string_view regel, int nummer, std::string& uit, Afvoer* afvoer = nullptr) const;
    // Asks the cache for what vervang() with entry `nummer` will read, some
    // lines ahead, so that it need not wait for it then; and for the entry
    // `later` itself (0: none), for a line further ahead still.
    void haalvooraf(int nummer, int later = 0) const;

    const Ingang& ingang(int nummer) const { return ingangen_[static_cast<std::size_t>(nummer - 1)]; }
    const std::vector<Ingang>& ingangen() const { return ingangen_; }

    // The bytes of each window the filter looks at, or 0 when it is not used.
    int filterbreedte() const { return filter_ ? filter_->breedte() : 0; }

private:
    std::vector<Ingang> ingangen_;
    // kortste_[k]: the shortest old text among entries 1 .. k (kortste_[0] unused).
    std::vector<std::size_t> kortste_;
    int leeg_ = 0;           // first entry with an empty old text, or 0
    // The entries searched for, where some are left out because their old
    // text holds a line feed before its last byte (empty: entries 1 ..
    // gezocht_ all); the matcher's entry k is nummers_[k - 1].
    std::vector<int> nummers_;
    bool weggelaten_ = false;  // some entry left out so
    int terug(int k) const { return nummers_.empty() || k == 0 ? k : nummers_[static_cast<std::size_t>(k - 1)]; }
    // The entries of the first `inautomaat` that are searched for.
    std::vector<Ingang> gezochteingangen(std::size_t inautomaat) const;
    // The treffers from `vanaf` on, from the matcher's numbers to the table's.
    void vertaal(std::vector<Regeltreffer>& treffers, std::size_t vanaf) const;
    // The automaton over entries 1 .. gezocht_, built by automaat() when
    // first needed; none while there are no old texts to look for.
    const Automaat& automaat() const;
    // The lowest entry whose old text occurs in `regel`, or 0.
    int kleinste(std::string_view regel) const;
    std::size_t gezocht_ = 0;
    // Built once, also when several threads ask for it at the same time;
    // set in `automaatklaar_` once built. Not std::call_once: where the
    // build throws (memory, a stop), mingw's never lets a later call in.
    mutable std::mutex automaatslot_;
    mutable std::unique_ptr<Automaat> automaat_;
    mutable std::atomic<const Automaat*> automaatklaar_{nullptr};
    // Two filters over the same entries: keyed on rare bytes, and keyed on
    // the beginnings (null when there is no filter, or no vector steps for
    // the second). Each stretch goes to the one that took least time per
    // byte when it was last measured; now and then a slice to the other,
    // as the data may change.
    std::unique_ptr<Tabelfilter> filter_;
    std::unique_ptr<Beginfilter> beginfilter_;
    // The automaton the beginnings filter hands shared beginnings to, set
    // once here (null when it has none), so that no thread reads automaat_
    // for it.
    const Automaat* beginautomaat_ = nullptr;
    mutable std::atomic<std::uint32_t> filterronde_{0};
    mutable std::array<std::atomic<std::uint32_t>, 2> filterkosten_{};
    // What the filters give for `regels`, as Tabelfilter::zoekregels; false
    // when both gave up.
    bool filterzoek(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t& aantal) const;
    // The same by filter `keuze` (0 rare bytes, 1 beginnings), or the other
    // where it gives up; measuring what it took.
    bool filterdeel(std::string_view regels, int keuze, std::vector<Regeltreffer>& treffers, std::size_t& aantal) const;
    // After the filter gave up on a stretch, the next few go straight to the
    // automaton; the data that made it give up tends to go on. Only a hint
    // (both give the same), shared by the threads of a run.
    mutable std::atomic<int> filterpauze_{0};
};
