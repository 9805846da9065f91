#include "tabelzoeker.h"

#include "bevat.h"
#include "stopverzoek.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// How many bytes the filter may compare per byte of a stretch, and how many
// stretches the automaton then takes on its own.
constexpr std::size_t filtertegoed = 2;
constexpr int filterrust = 16;

// The entries (1-based) whose old text can occur in one line: those with no
// line feed before their last byte. The old texts of one table line begin
// at the same byte and come one after another: the line is searched once,
// as far as its longest old text, so the cost is the bytes of the lines,
// not of the old texts, which overlap. Stoppable.
std::vector<int> ineenregel(const std::vector<Ingang>& ingangen) {
    constexpr std::size_t stuk = std::size_t{1} << 20;
    std::vector<int> nummers;
    const char* regel = nullptr;
    std::size_t gezocht = 0;                      // bytes of `regel` searched so far
    std::size_t eerste = std::string_view::npos;  // its first line feed among them
    for (std::size_t k = 0; k < ingangen.size(); ++k) {
        const Ingang& i = ingangen[k];
        if (i.oud.data() != regel) {
            regel = i.oud.data();
            gezocht = 0;
            eerste = std::string_view::npos;
        }
        while (eerste == std::string_view::npos && gezocht < i.oud.size()) {
            const std::size_t n = std::min(stuk, i.oud.size() - gezocht);
            if (const void* lf = std::memchr(regel + gezocht, '\n', n))
                eerste = static_cast<std::size_t>(static_cast<const char*>(lf) - regel);
            gezocht += n;
            kijkofgestopt();
        }
        if (eerste == std::string_view::npos || eerste + 1 >= i.oud.size()) nummers.push_back(static_cast<int>(k + 1));
    }
    return nummers;
}

}  // namespace

int eerstetreffer(const std::vector<Ingang>& ingangen, std::string_view regel) {
    for (std::size_t k = 0; k < ingangen.size(); ++k)
        if (bevat(regel, ingangen[k].oud)) return static_cast<int>(k + 1);
    return 0;
}

Tabelzoeker::Tabelzoeker(std::vector<Ingang> ingangen) : ingangen_(std::move(ingangen)) {
    const std::size_t n = ingangen_.size();
    kortste_.assign(n + 1, std::numeric_limits<std::size_t>::max());
    for (std::size_t k = 1; k <= n; ++k) {
        kortste_[k] = std::min(kortste_[k - 1], ingangen_[k - 1].oud.size());
        if (leeg_ == 0 && ingangen_[k - 1].oud.empty()) leeg_ = static_cast<int>(k);
    }
    // An empty old text occurs in every line: the entries after it are never
    // chosen, and the automaton needs only those before it.
    const std::size_t inautomaat = leeg_ ? static_cast<std::size_t>(leeg_ - 1) : n;
    if (inautomaat == 0) return;
    // An old text with a line feed before its last byte never occurs in a
    // line: left out of the search, though not of the overflow rule above.
    std::vector<int> nummers =
        ineenregel(std::vector<Ingang>(ingangen_.begin(), ingangen_.begin() + static_cast<std::ptrdiff_t>(inautomaat)));
    if (nummers.size() < inautomaat) {
        weggelaten_ = true;
        // None left to search for: an empty nummers_ would stand for all.
        if (nummers.empty()) return;
        nummers_ = std::move(nummers);
    }
    const std::vector<Ingang> gezocht = gezochteingangen(inautomaat);
    gezocht_ = gezocht.size();
    // The automaton may be built only once a line needs it: a table it
    // cannot take is refused here, not in the middle of a run.
    if (gezocht_ > Automaat::maxingangen) throw std::length_error("te veel ingangen voor de zoeker");
    if (gezocht_ == 0) return;
    auto filter = std::make_unique<Tabelfilter>(gezocht);
    if (filter->breedte() > 0) {
        filter_ = std::move(filter);
        auto begin = std::make_unique<Beginfilter>(gezocht);
        if (begin->breedte() > 0) beginfilter_ = std::move(begin);
    }
    // The automaton waits until it is needed: while the filters keep within
    // their budget it never is, and a table of long old texts costs no
    // automaton at all; unless the beginnings filter hands it the
    // beginnings many old texts share.
    if (!filter_ || (beginfilter_ && beginfilter_->zwaar())) automaat();
    if (beginfilter_ && beginfilter_->zwaar()) {
        beginfilter_->verbind(*automaat_);
        beginautomaat_ = automaat_.get();
    }
}

const Automaat& Tabelzoeker::automaat() const {
    if (const Automaat* a = automaatklaar_.load(std::memory_order_acquire)) return *a;
    const std::lock_guard<std::mutex> slot(automaatslot_);
    if (!automaat_) {
        automaat_ = std::make_unique<Automaat>(gezochteingangen(leeg_ ? static_cast<std::size_t>(leeg_ - 1) : ingangen_.size()));
        automaatklaar_.store(automaat_.get(), std::memory_order_release);
    }
    return *automaat_;
}

std::vector<Ingang> Tabelzoeker::gezochteingangen(std::size_t inautomaat) const {
    if (nummers_.empty())
        return std::vector<Ingang>(ingangen_.begin(), ingangen_.begin() + static_cast<std::ptrdiff_t>(inautomaat));
    std::vector<Ingang> gezocht;
    for (const int k : nummers_) gezocht.push_back(ingang(k));
    return gezocht;
}

void Tabelzoeker::vertaal(std::vector<Regeltreffer>& treffers, std::size_t vanaf) const {
    if (nummers_.empty()) return;
    for (std::size_t i = vanaf; i < treffers.size(); ++i) treffers[i].nummer = terug(treffers[i].nummer);
}

int Tabelzoeker::kleinste(std::string_view regel) const {
    // A text of more than one line, which a run never asks about, may hold
    // an old text left out: the ordered loop over the entries before an
    // empty old text answers that (its overflow is judged in zoek()).
    if (weggelaten_ && regel.size() > 1 && std::memchr(regel.data(), '\n', regel.size() - 1)) {
        const std::size_t inautomaat = leeg_ ? static_cast<std::size_t>(leeg_ - 1) : ingangen_.size();
        for (std::size_t k = 0; k < inautomaat; ++k)
            if (ingangen_[k].oud.size() <= regel.size() && regel.find(ingangen_[k].oud) != std::string_view::npos)
                return static_cast<int>(k + 1);
        return 0;
    }
    if (gezocht_ == 0) return 0;
    if (filter_ && filterpauze_.load(std::memory_order_relaxed) == 0) {
        std::vector<Regeltreffer> t;
        std::size_t regels = 0;
        if (filterzoek(regel, t, regels)) {
            int m = 0;
            for (const Regeltreffer& r : t) m = m == 0 ? r.nummer : std::min(m, r.nummer);
            return terug(m);
        }
    }
    return terug(automaat().kleinste(regel));
}

int Tabelzoeker::zoek(std::string_view regel) const {
    int m = kleinste(regel);
    if (m == 0) m = leeg_;
    // The ordered loop meets an entry on which `bevat` overflows when it
    // comes no later than the first match: the shortest old text up to
    // there decides.
    if (regel.size() > langstekorteregel) {
        const std::size_t geprobeerd = m ? static_cast<std::size_t>(m) : ingangen_.size();
        if (geprobeerd > 0 && loopttover(regel.size(), kortste_[geprobeerd])) throw BevatOverloop();
    }
    return m;
}

std::size_t Tabelzoeker::zoekregels(std::string_view regels, std::vector<Regeltreffer>& treffers) const {
    kijkofgestopt();
    if (gezocht_ == 0) return telregels(regels.data(), regels.data() + regels.size());
    if (filter_ && filterpauze_.load(std::memory_order_relaxed) == 0) {
        const std::size_t voor = treffers.size();
        std::size_t aantal = 0;
        if (filterzoek(regels, treffers, aantal)) {
            vertaal(treffers, voor);
            return aantal;
        }
        filterpauze_.store(filterrust, std::memory_order_relaxed);
    } else if (const int pauze = filterpauze_.load(std::memory_order_relaxed); pauze > 0) {
        filterpauze_.store(pauze - 1, std::memory_order_relaxed);
    }
    const std::size_t voor = treffers.size();
    automaat().zoekregels(regels, treffers);
    vertaal(treffers, voor);
    return telregels(regels.data(), regels.data() + regels.size());
}

bool Tabelzoeker::filterzoek(std::string_view regels, std::vector<Regeltreffer>& treffers, std::size_t& aantal) const {
    constexpr auto los = std::memory_order_relaxed;
    // Each stretch goes to the filter that took least time per byte. Now and
    // then the other one first takes a quarter of it, in whole lines: the
    // more it cost, the less often, so that looking costs under a per cent
    // and goes on, as the data may change. The first stretch is halved
    // between them. A slice much smaller would measure the filter whose
    // tables went cold more than the filter itself.
    const std::uint32_t ronde = filterronde_.fetch_add(1, los);
    const std::uint32_t k0 = filterkosten_[0].load(los), k1 = filterkosten_[1].load(los);
    const bool twee = beginfilter_ != nullptr;
    const int beste = twee && k1 != 0 && (k0 == 0 || k1 < k0) ? 1 : 0;
    std::size_t plak = 0;  // the slice's end, 0 for none
    if (twee) {
        const std::uint64_t goedkoop = std::max<std::uint32_t>(1, std::min(k0, k1));
        const std::uint64_t duur = std::clamp<std::uint64_t>((beste ? k0 : k1) / goedkoop, 1, 32);
        const bool nieuw = k0 == 0 || k1 == 0;
        if (nieuw || ronde % (32 * duur) == 0) {
            const std::size_t doel = regels.size() / (nieuw ? 2 : 4);
            if (const void* lf = std::memchr(regels.data() + doel, '\n', regels.size() - doel))
                plak = static_cast<std::size_t>(static_cast<const char*>(lf) - regels.data()) + 1;
        }
    }
    const std::size_t voor = treffers.size();
    aantal = 0;
    if (plak > 0 && plak < regels.size()) {
        if (!filterdeel(regels.substr(0, plak), 1 - beste, treffers, aantal)) {
            treffers.resize(voor);
            return false;
        }
        const std::size_t midden = treffers.size();
        std::size_t meer = 0;
        if (!filterdeel(regels.substr(plak), beste, treffers, meer)) {
            treffers.resize(voor);
            return false;
        }
        for (std::size_t i = midden; i < treffers.size(); ++i) treffers[i].begin += plak;
        aantal += meer;
        return true;
    }
    if (filterdeel(regels, beste, treffers, aantal)) return true;
    treffers.resize(voor);
    return false;
}

bool Tabelzoeker::filterdeel(std::string_view regels, int keuze, std::vector<Regeltreffer>& treffers,
                             std::size_t& aantal) const {
    const std::size_t voor = treffers.size();
    const std::size_t tegoed = filtertegoed * regels.size() + 4096;
    for (int poging = 0; poging < 2; ++poging, keuze = 1 - keuze) {
        if (keuze == 1 && !beginfilter_) continue;
        std::size_t kosten = 0;
        const auto begin = std::chrono::steady_clock::now();
        const bool klaar = keuze == 0 ? filter_->zoekregels(regels, treffers, tegoed, aantal, kosten)
                                      : beginfilter_->zoekregels(regels, treffers, tegoed, aantal, beginautomaat_);
        // The time it took per 1024 bytes (what it costs in windows and
        // compares weighs each differently on each processor); a filter that
        // gave up costs the most there is. A time far above the last one is
        // taken as at most four times it: a thread that lost the processor
        // halfway says little of the filter, and one that really got
        // costlier is seen so within a few stretches.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count();
        std::uint64_t perkb = klaar ? (static_cast<std::uint64_t>(std::max<long long>(ns, 1)) << 10) / (regels.size() + 1) : UINT32_MAX;
        std::atomic<std::uint32_t>& k = filterkosten_[static_cast<std::size_t>(keuze)];
        if (const std::uint64_t vorig = k.load(std::memory_order_relaxed); klaar && vorig != 0)
            perkb = std::min(perkb, 4 * vorig);
        k.store(static_cast<std::uint32_t>(std::clamp<std::uint64_t>(perkb, 1, UINT32_MAX)), std::memory_order_relaxed);
        if (klaar) return true;
        treffers.resize(voor);
        aantal = 0;
    }
    return false;
}

void Tabelzoeker::haalvooraf(int nummer, int later) const {
#ifdef __GNUC__
    // The entry of a line further on first, so that its texts can be asked
    // for without waiting when that line is the next but few.
    if (later) __builtin_prefetch(&ingang(later));
    const Ingang& i = ingang(nummer);
    __builtin_prefetch(i.oud.data());
    __builtin_prefetch(i.nieuw.data());
#else
    (void)nummer;
    (void)later;
#endif
}

void Tabelzoeker::vervang(std::string_view regel, int nummer, std::string& uit, Afvoer* afvoer) const {
    const Ingang& i = ingang(nummer);
    vervangzondercase(regel, i.oud, i.nieuw, uit, afvoer);
}
