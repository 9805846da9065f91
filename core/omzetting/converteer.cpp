#include "converteer.h"

#include "bestanden.h"
#include "bevat.h"
#include "stopverzoek.h"
#include "tabelzoeker.h"
#include "verslag.h"
#include "vervang.h"
#include "werkploeg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t blokgrootte = std::size_t{1} << 20;
// The bar moves in steps of this many input bytes, and at the last byte.
constexpr std::uint64_t voortgangsstap = std::uint64_t{1} << 16;
// The read block starts on a page boundary, as the page cache does: copying
// out of the cache into a buffer at another offset within a page runs at
// little more than half the speed on the processors measured.
constexpr std::align_val_t blokuitlijning{4096};
// How many rewritten lines ahead their entry's texts are asked for.
constexpr std::size_t vooruit = 4;
// A stretch is shared among threads in parts of at least this size (a
// thread's start costs more than a smaller part), and a part's output is
// held up to this size; past it the part is rewritten in blocks as usual.
constexpr std::size_t deelgrootte = std::size_t{128} << 10;
constexpr std::size_t deeluitgrens = std::size_t{2} << 20;

// Entries offset + 1 .. offset + aantal of the store, each slot checked.
std::vector<Ingang> kiestabel(const Declaraties& store, int offset, int aantal) {
    std::vector<Ingang> ingangen;
    for (int k = 1; k <= aantal; ++k) {
        const std::size_t slot = static_cast<std::size_t>(offset + k);
        ingangen.push_back({store.oud.at(slot), store.nieuw.at(slot)});
    }
    return ingangen;
}

// The matcher for the chosen table, built at its first run and kept with the
// store for later runs, a batch of files or the window's next click, while
// no slot has been written since (the versions say so in two compares).
std::shared_ptr<const Tabelzoeker> zoekervoor(Declaraties& store, bool bv, int offset, int aantal) {
    const std::size_t tabel = bv ? 0 : 1;
    std::shared_ptr<const Tabelzoeker>& bewaard = store.zoekers[tabel];
    const std::size_t n = static_cast<std::size_t>(std::max(aantal, 0));
    const std::pair<std::uint64_t, std::uint64_t> versies{store.oud.versie(), store.nieuw.versie()};
    if (bewaard && bewaard->ingangen().size() == n && store.zoekerversies[tabel] == versies) return bewaard;
    bewaard.reset();  // the old one's memory first
    bewaard = std::make_shared<const Tabelzoeker>(kiestabel(store, offset, aantal));
    store.zoekerversies[tabel] = versies;
    return bewaard;
}

struct Blok {
    struct Vrijgave {
        void operator()(char* p) const { ::operator delete[](p, blokuitlijning); }
    };
    std::unique_ptr<char[], Vrijgave> ruimte{new (blokuitlijning) char[blokgrootte]};
    char* data() const { return ruimte.get(); }
    static constexpr std::size_t size() { return blokgrootte; }
};

class Voortgang {
public:
    Voortgang(Hoofdscherm& scherm, std::uint64_t lengte) : scherm_(scherm), lengte_(lengte) {}

    // Fill width for byte number i: 1 + i * (W / length), W asked now. The
    // length is the size the input had when it was opened: bytes beyond it
    // keep the bar full, and with a size of 0 it fills at the end (klaar).
    void bereikt(std::uint64_t i) {
        if (i == laatste_ || (i < volgende_ && i != lengte_)) return;
        laatste_ = i;
        volgende_ = i + voortgangsstap;
        if (lengte_ == 0) return;
        zet(std::min(i, lengte_), lengte_);
    }
    // As bereikt() at each line end of the whole lines [stuk, stuk + n),
    // `voor` bytes into the file, and at their end: only the ones that set
    // a width are looked for.
    void regelsbereikt(const char* stuk, std::size_t n, std::uint64_t voor) {
        for (;;) {
            // The line end at the starting length sets a width of its own.
            if (lengte_ > laatste_ && lengte_ < volgende_ && lengte_ > voor && lengte_ < voor + n &&
                stuk[lengte_ - voor - 1] == '\n') {
                bereikt(lengte_);
                continue;
            }
            const std::uint64_t v = volgende_;
            if (v > voor + n) break;
            const std::size_t x = v > voor ? static_cast<std::size_t>(v - voor - 1) : 0;  // byte number v
            const void* lf = std::memchr(stuk + x, '\n', n - x);
            if (!lf) break;
            bereikt(voor + static_cast<std::uint64_t>(static_cast<const char*>(lf) - stuk) + 1);
        }
        bereikt(voor + n);
    }
    // After the last byte, `gelezen` bytes in all.
    void klaar(std::uint64_t gelezen) {
        if (lengte_ == 0 && gelezen > 0) zet(1, 1);
    }
    // The next byte number at which bereikt() sets a width (the last one
    // aside).
    std::uint64_t volgende() const { return volgende_; }

private:
    void zet(std::uint64_t i, std::uint64_t lengte) {
        const double w = static_cast<double>(scherm_.buitenbreedte());
        scherm_.zetvulbreedte(static_cast<float>(
            1.0 + static_cast<double>(i) * (w / static_cast<double>(lengte))));
    }

    Hoofdscherm& scherm_;
    std::uint64_t lengte_;
    std::uint64_t volgende_ = voortgangsstap;
    std::uint64_t laatste_ = 0;
};

// Takes a rewritten line's output into the file whenever it has grown to a
// block, so that new texts that make a line very long never make it whole.
class Naaruitvoer : public Afvoer {
public:
    explicit Naaruitvoer(std::function<void(const char*, std::size_t)> schrijf)
        : Afvoer(blokgrootte), schrijf_(std::move(schrijf)) {}
    void neem(std::string& uit) override {
        kijkofgestopt();
        schrijf_(uit.data(), uit.size());
        uit.clear();
    }

private:
    std::function<void(const char*, std::size_t)> schrijf_;
};

class Omzetting {
public:
    // With `rijen`, each line gets its row, written to `verslag` in order.
    Omzetting(const Tabelzoeker& zoeker, Uitvoerbestand& uit, const std::string& invoer,
              const Verslagrijen* rijen = nullptr, Verslag* verslag = nullptr)
        : zoeker_(zoeker), uit_(uit), invoer_(invoer), rijen_(rijen), verslag_(verslag),
          afvoer_([this](const char* data, std::size_t n) { schrijf(data, n); }) {
        buffer_.reserve(blokgrootte + blokgrootte / 4);
        // Entry 1 is always tried first: from this length on `bevat`
        // overflows on it, whatever the rest of the line holds.
        if (!zoeker_.ingangen().empty())
            regelgrens_ = static_cast<std::size_t>(maxstartposities) + zoeker_.ingang(1).oud.size();
    }

    // The length from which a line is certain to overflow, or 0 for none.
    std::size_t regelgrens() const { return regelgrens_; }

    // The run stops at a line that has reached regelgrens() bytes before its
    // end was read: the overflow error, at once.
    [[noreturn]] void telang(std::size_t gelezen) const {
        throw Conversiefout("Regel " + std::to_string(regelnummer_ + 1) + " van \"" + invoer_ +
                            "\" is te lang om te vergelijken met de conversietabel (ten minste " +
                            std::to_string(gelezen) + " tekens). Er is niets geschreven.");
    }

    // One whole line, its line feed included (the last line may lack one).
    void regel(std::string_view r) {
        ++regelnummer_;
        int k = 0;
        try {
            k = zoeker_.zoek(r);
        } catch (const BevatOverloop&) {
            throw Conversiefout("Regel " + std::to_string(regelnummer_) + " van \"" + invoer_ +
                                "\" is te lang om te vergelijken met de conversietabel (" +
                                std::to_string(r.size()) + " tekens). Er is niets geschreven.");
        }
        if (k > 0) {
            zoeker_.vervang(r, k, buffer_, &afvoer_);
        } else {
            buffer_.append(r);
        }
        if (rijen_) {
            // An empty old text is chosen but rewrites nothing.
            const int door = k > 0 && !zoeker_.ingang(k).oud.empty() ? k : 0;
            omgezet_ += door > 0;
            rijen_->rij(regelnummer_, r, door, verslagbuf_);
            if (verslagbuf_.size() >= blokgrootte) legverslag();
        }
        if (buffer_.size() >= blokgrootte) leeg();
    }

    // The rows of lines that a table without entries passes on in blocks
    // (`n` bytes, lines across their ends): of a line begun only what its
    // row shows is held.
    void verslagzonderingangen(const char* blok, std::size_t n) {
        if (!rijen_) return;
        for (std::size_t p = 0; p < n;) {
            const void* lf = std::memchr(blok + p, '\n', n - p);
            const std::size_t e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - blok) + 1 : n;
            if (begonnen_.size() < verslagtekens + 2)
                begonnen_.append(blok + p, std::min(e - p, verslagtekens + 2 - begonnen_.size()));
            p = e;
            if (lf) {
                rijen_->rij(++regelnummer_, begonnen_, 0, verslagbuf_);
                begonnen_.clear();
                if (verslagbuf_.size() >= blokgrootte) legverslag();
            }
        }
    }
    // After the last block: a last line without its line feed.
    void verslagzonderingangenklaar(bool laatsteregel) {
        if (rijen_ && laatsteregel) rijen_->rij(++regelnummer_, begonnen_, 0, verslagbuf_);
    }

    std::uint64_t regels() const { return regelnummer_; }
    std::uint64_t omgezet() const { return omgezet_; }

    // Whole lines [begin, einde), each ending in a line feed, `voor` input
    // bytes after the start of the file. The same as regel() and
    // voortgang.bereikt() line by line, but the table is applied to the
    // stretch at once and untouched lines are copied in bulk.
    // When the stretch goes to several threads, this thread meanwhile runs
    // `intussen` (reading the next block); otherwise it is not run.
    void regels(const char* begin, const char* einde, std::uint64_t voor, Voortgang& voortgang,
                const std::function<void()>& intussen = nullptr) {
        const std::string_view stuk(begin, static_cast<std::size_t>(einde - begin));
        if (!allekort(stuk)) {
            // A line long enough to overflow: line by line, as it may stop the run.
            while (begin < einde) {
                const char* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(einde - begin)));
                regel(std::string_view(begin, static_cast<std::size_t>(lf + 1 - begin)));
                voor += static_cast<std::uint64_t>(lf + 1 - begin);
                begin = lf + 1;
                voortgang.bereikt(voor);
            }
            return;
        }
        Werkploeg& ploeg = Werkploeg::gedeeld();
        const std::size_t aantal = std::min(ploeg.grootte(), stuk.size() / deelgrootte);
        if (aantal < 2) {
            treffers_.clear();
            const std::size_t regels = zoeker_.zoekregels(stuk, treffers_);
            if (rijen_) {
                omgezet_ += treffers_.size();
                verslagvan(stuk, treffers_, Verslagrijen::Stand{0, 0, regelnummer_});
            }
            regelnummer_ += regels;
            herschrijf(begin, einde, treffers_, voor, voortgang);
            return;
        }
        // Parts of about equal size, each of whole lines, matched and
        // rewritten side by side; written out here in their order.
        std::array<const char*, Werkploeg::maxgrootte + 1> grens{};
        grens[0] = begin;
        grens[aantal] = einde;
        for (std::size_t j = 1; j < aantal; ++j) {
            const char* p = std::max(grens[j - 1], begin + stuk.size() / aantal * j);
            grens[j] = p == einde ? einde
                                  : static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(einde - p))) + 1;
        }
        // Two sets of parts: while the threads fill one, this thread writes
        // out what the other holds of the stretch before.
        std::vector<Deel>& delen = delen_[stel_];
        stel_ = 1 - stel_;
        if (delen.size() < aantal) delen.resize(aantal);
        // The number of each part's first line, for its rows: counting is
        // quick next to matching.
        std::array<std::uint64_t, Werkploeg::maxgrootte> eerste{};
        if (rijen_) {
            eerste[0] = regelnummer_;
            for (std::size_t j = 1; j < aantal; ++j) eerste[j] = eerste[j - 1] + telregels(grens[j - 1], grens[j]);
        }
        ploeg.voeruit(
            aantal, [&](std::size_t j) { bewerk(delen[j], grens[j], grens[j + 1], eerste[j]); },
            [&] {
                schrijfwachtend();
                if (intussen) intussen();
            });
        // Where the parts ran on this thread alone (no threads could be
        // started, or after fork), the second function was not run: what the
        // stretch before left waiting goes out now, before its set of parts
        // is filled again by the next stretch.
        schrijfwachtend();
        for (std::size_t j = 0; j < aantal; ++j) {
            Deel& d = delen[j];
            regelnummer_ += d.regels;
            if (rijen_) {
                // Its rows after those before it; what the thread did not
                // make of them, this one makes now.
                omgezet_ += d.treffers.size();
                legverslag();
                verslag_->geef(d.verslag);
                if (!d.verslagklaar)
                    verslagvan(std::string_view(grens[j], static_cast<std::size_t>(grens[j + 1] - grens[j])),
                               d.treffers, d.stand);
            }
            const std::uint64_t vanaf = voor + static_cast<std::uint64_t>(grens[j] - begin);
            if (d.klaar) {
                // Written later, in its place: after what the buffer holds now.
                if (!buffer_.empty()) leeg();
                if (!d.uit.empty()) wachtend_.push_back(&d.uit);
                voortgang.regelsbereikt(grens[j], static_cast<std::size_t>(grens[j + 1] - grens[j]), vanaf);
            } else {
                herschrijf(grens[j], grens[j + 1], d.treffers, vanaf, voortgang);
            }
        }
    }

    // Everything so far out to the file: the parts still waiting first.
    // The rows too.
    void leeg() {
        schrijf(buffer_.data(), buffer_.size());
        buffer_.clear();
        if (rijen_) legverslag();
    }

private:
    // Out to the file, after the parts' output still waiting.
    void schrijf(const char* data, std::size_t n) {
        schrijfwachtend();
        if (n) uit_.schrijf(data, n);
    }
    void schrijfwachtend() {
        for (const std::string* w : wachtend_) uit_.schrijf(w->data(), w->size());
        wachtend_.clear();
    }
    // The rows so far to the report, which writes them meanwhile.
    void legverslag() { verslag_->geef(verslagbuf_); }
    // The rows of the stretch `regels` from `stand` on, out as they fill a block.
    void verslagvan(std::string_view regels, const std::vector<Regeltreffer>& treffers, Verslagrijen::Stand stand) {
        while (!rijen_->rijen(regels, treffers, stand, verslagbuf_, blokgrootte)) legverslag();
    }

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
    struct Tevol {};
    // Ends a part's rewriting once its output has grown past the bound: the
    // part is then written out the way a single thread does, in blocks.
    class Deelafvoer : public Afvoer {
    public:
        Deelafvoer() : Afvoer(deeluitgrens) {}
        void neem(std::string&) override { throw Tevol{}; }
    };

    // While line i of `treffers` is rewritten, the cache is asked for the
    // entries of lines a few steps ahead.
    void vraagvooruit(const std::vector<Regeltreffer>& treffers, std::size_t i) const {
        if (i + 2 * vooruit < treffers.size())
            zoeker_.haalvooraf(treffers[i + vooruit].nummer, treffers[i + 2 * vooruit].nummer);
        else if (i + vooruit < treffers.size())
            zoeker_.haalvooraf(treffers[i + vooruit].nummer);
    }

    // Run on a thread of the ploeg: touches only `d` and what it reads.
    void bewerk(Deel& d, const char* a, const char* b, std::uint64_t eersteregel) const {
        d.treffers.clear();
        d.uit.clear();
        d.klaar = false;
        d.regels = zoeker_.zoekregels(std::string_view(a, static_cast<std::size_t>(b - a)), d.treffers);
        if (rijen_) {
            d.verslag.clear();
            d.stand = Verslagrijen::Stand{0, 0, eersteregel};
            d.verslagklaar = rijen_->rijen(std::string_view(a, static_cast<std::size_t>(b - a)), d.treffers,
                                           d.stand, d.verslag, deeluitgrens);
        }
        Deelafvoer afvoer;
        try {
            const char* p = a;
            for (std::size_t i = 0; i < d.treffers.size(); ++i) {
                const Regeltreffer& t = d.treffers[i];
                vraagvooruit(d.treffers, i);
                d.uit.append(p, a + t.begin);
                zoeker_.vervang(std::string_view(a + t.begin, t.lengte), t.nummer, d.uit, &afvoer);
                p = a + t.begin + t.lengte;
                if (d.uit.size() >= deeluitgrens) throw Tevol{};
            }
            d.uit.append(p, b);
            d.klaar = true;
        } catch (const Tevol&) {
            d.uit.clear();
        }
    }

    // The lines `treffers` of the stretch [begin, einde) rewritten, the
    // others copied, into the buffer and out as it fills.
    void herschrijf(const char* begin, const char* einde, const std::vector<Regeltreffer>& treffers,
                    std::uint64_t voor, Voortgang& voortgang) {
        const char* p = begin;
        for (std::size_t i = 0; i < treffers.size(); ++i) {
            const Regeltreffer& t = treffers[i];
            vraagvooruit(treffers, i);
            kopieer(p, begin + t.begin, begin, voor, voortgang);
            zoeker_.vervang(std::string_view(begin + t.begin, t.lengte), t.nummer, buffer_, &afvoer_);
            p = begin + t.begin + t.lengte;
            if (buffer_.size() >= blokgrootte) leeg();
            voortgang.bereikt(voor + static_cast<std::uint64_t>(p - begin));
        }
        kopieer(p, einde, begin, voor, voortgang);
    }

    // Unchanged whole lines [a, b) of the stretch that starts at `begin`.
    // They go out in pieces that end at the lines where regel() would write
    // the buffer out or bereikt() would set a width, so that both happen
    // where they would line by line.
    void kopieer(const char* a, const char* b, const char* begin, std::uint64_t voor, Voortgang& voortgang) {
        while (a < b) {
            const char* tot = b;
            const std::size_t ruimte = blokgrootte - buffer_.size();
            if (static_cast<std::size_t>(b - a) >= ruimte) tot = eerstelfvanaf(a + ruimte - 1, b);
            const std::uint64_t v = voortgang.volgende();
            if (voor + static_cast<std::uint64_t>(tot - begin) >= v) {
                const char* x = begin + (v - voor - 1);  // byte number v
                tot = eerstelfvanaf(std::max(x, a), tot);
            }
            buffer_.append(a, tot);
            if (buffer_.size() >= blokgrootte) leeg();
            voortgang.bereikt(voor + static_cast<std::uint64_t>(tot - begin));
            a = tot;
        }
    }

    // Just after the first line feed in [a, b); b ends in one.
    static const char* eerstelfvanaf(const char* a, const char* b) {
        return static_cast<const char*>(std::memchr(a, '\n', static_cast<std::size_t>(b - a))) + 1;
    }

    const Tabelzoeker& zoeker_;
    Uitvoerbestand& uit_;
    const std::string& invoer_;  // named in the overflow error, as several files may be run
    const Verslagrijen* rijen_;
    Verslag* verslag_;
    Naaruitvoer afvoer_;
    std::string buffer_;
    std::vector<Regeltreffer> treffers_;
    std::array<std::vector<Deel>, 2> delen_;
    std::size_t stel_ = 0;  // the set of parts the next stretch goes into
    // Outputs of parts, in order, that come next in the file: those of the
    // last stretch, in the set the next one does not use.
    std::vector<const std::string*> wachtend_;
    std::uint64_t regelnummer_ = 0;
    std::size_t regelgrens_ = 0;
    std::string verslagbuf_;
    std::string begonnen_;  // without entries: the start of the line begun
    std::uint64_t omgezet_ = 0;
};

// With no entries every byte is copied: blocks go out as they were read,
// whatever their lines. The widths are set where the run line by line sets
// them: at the first line end that reaches each step, and at the block's end.
void kopieerdoor(const char* blok, std::size_t n, std::uint64_t voor, Voortgang& voortgang, Uitvoerbestand& uit) {
    for (;;) {
        const std::uint64_t v = voortgang.volgende();
        if (v > voor + n) break;
        const std::size_t x = v > voor ? static_cast<std::size_t>(v - voor - 1) : 0;  // byte number v
        const void* lf = std::memchr(blok + x, '\n', n - x);
        if (!lf) break;
        voortgang.bereikt(voor + static_cast<std::uint64_t>(static_cast<const char*>(lf) - blok) + 1);
    }
    uit.schrijf(blok, n);
    voortgang.bereikt(voor + n);
}

std::string foutbijbestand(const std::string& pad, const char* reden) {
    return "Het bestand \"" + pad + "\" kan niet worden gelezen: " + reden + ". Er is niets geschreven.";
}

std::string geheugenfout(const std::string& pad) {
    return "Het bestand \"" + pad + "\" kan niet worden omgezet: er is niet genoeg geheugen vrij. Er is niets geschreven.";
}

// A temporary file that could not be removed is named in the message.
std::string metrest(const std::string& melding, const std::string& rest) {
    return rest.empty() ? melding : melding + " Maar " + rest + ".";
}

}  // namespace

std::string uitvoerpad(const std::string& invoerpad) {
#ifdef _WIN32
    std::size_t naambegin = invoerpad.find_last_of("/\\");
#else
    // A backslash is an ordinary character of a name here.
    std::size_t naambegin = invoerpad.find_last_of('/');
#endif
    naambegin = naambegin == std::string::npos ? 0 : naambegin + 1;
    // Four characters back, each a UTF-8 sequence; never into the folder part,
    // so the output always lies beside the input.
    std::size_t i = invoerpad.size();
    for (int n = 0; n < 4 && i > naambegin; ++n) {
        --i;
        while (i > naambegin && (static_cast<unsigned char>(invoerpad[i]) & 0xC0) == 0x80) --i;
    }
    return invoerpad.substr(0, i) + " OMGEZET.csv";
}

void converteer(Hoofdscherm& scherm, Declaraties& store, Verslag* verslag) {
    const bool bv = scherm.bvgekozen();
    store.aantal = bv ? store.aantalbv : store.aantalez;
    const int offset = bv ? offsetbv : offsetez;
    const std::string invoer = scherm.gekozenpad();
    const std::string uitvoer = uitvoerpad(invoer);

    try {
        const std::shared_ptr<const Tabelzoeker> zoeker = zoekervoor(store, bv, offset, store.aantal);
        Invoerbestand in(padvanutf8(invoer));
        std::filesystem::path uitpad = padvanutf8(uitvoer);
        const Gezien doel(uitpad);
        // Through a link the copy can be the input itself, which is never replaced.
        if (in.is(doel))
            throw Conversiefout("Het bestand \"" + invoer + "\" kan niet worden omgezet: de kopie \"" + uitvoer +
                                "\" is hetzelfde bestand, en het mappingbestand wordt nooit veranderd. "
                                "Er is niets veranderd.");
        Uitvoerbestand uit(std::move(uitpad), in.rechten(), doel);
        const std::uint64_t lengte = in.lengte();

        // The report's rows of this input, none once the report has failed.
        if (verslag && !verslag->fout().empty()) verslag = nullptr;
        std::unique_ptr<Verslagrijen> rijen;
        if (verslag) {
            std::vector<int> tabelregels;
            for (std::size_t k = 1; k <= zoeker->ingangen().size(); ++k)
                tabelregels.push_back(store.tabelregels.at(static_cast<std::size_t>(offset) + k));
            rijen = std::make_unique<Verslagrijen>(verslag->naamvan(invoer), zoeker->ingangen(), std::move(tabelregels));
        }
        const std::uint64_t verslagbegin = verslag ? verslag->lengte() : 0;
        // Totals and entries used, for an input whose output is in place.
        auto neemop = [&](const Omzetting& o) {
            if (!verslag) return;
            verslag->bestanden.push_back({invoer, o.regels(), o.omgezet()});
            std::vector<bool>& gebruikt = verslag->gebruikt[bv ? 0 : 1];
            gebruikt.resize(zoeker->ingangen().size());
            for (std::size_t k = 1; k <= gebruikt.size(); ++k)
                if (rijen->gebruikt(static_cast<int>(k))) gebruikt[k - 1] = true;
        };

        scherm.toonvoortgang();
        try {
            Voortgang voortgang(scherm, lengte);
            Omzetting omzetting(*zoeker, uit, invoer, rijen.get(), verslag);
            const bool zoeken = !zoeker->ingangen().empty();
            const std::size_t grens = omzetting.regelgrens();
            // While threads work on the lines of a block, the next is read
            // into a second one, made the first time that happens.
            const Blok eerste;
            std::unique_ptr<Blok> tweede;
            std::string rest;  // a line begun in an earlier block, never grens bytes long
            // Appends [a, b) to the line begun; a line that reaches the bound
            // stops the run before it is held any longer.
            auto verleng = [&](const char* a, const char* b) {
                const std::size_t erbij = static_cast<std::size_t>(b - a);
                if (rest.size() + erbij >= grens) omzetting.telang(rest.size() + erbij);
                rest.append(a, b);
            };
            std::uint64_t gelezen = 0;
            bool eindigtoplf = true;  // the last byte passed on without entries
            char* blok = eerste.data();
            // To the end, whatever the size said.
            for (std::size_t n = in.lees(blok, blokgrootte); n != 0;) {
                if (!zoeken) {
                    omzetting.verslagzonderingangen(blok, n);
                    eindigtoplf = blok[n - 1] == '\n';
                    kopieerdoor(blok, n, gelezen, voortgang, uit);
                    gelezen += n;
                    n = in.lees(blok, blokgrootte);
                    continue;
                }
                // The next block, read once: meanwhile, or else after this
                // block. Its error waits until this block is done.
                char* volgendblok = nullptr;
                std::size_t volgende = 0;
                std::exception_ptr leesfout;
                auto lees = [&](char* naar) {
                    volgendblok = naar;
                    try {
                        volgende = in.lees(naar, blokgrootte);
                    } catch (...) {
                        leesfout = std::current_exception();
                    }
                };
                auto leesintussen = [&] {
                    if (!tweede) tweede = std::make_unique<Blok>();
                    lees(blok == eerste.data() ? tweede->data() : eerste.data());
                };
                const char* begin = blok;
                const char* einde = begin + n;
                if (!rest.empty()) {
                    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', n));
                    verleng(begin, lf ? lf + 1 : einde);
                    begin = lf ? lf + 1 : einde;
                    if (lf) {
                        omzetting.regel(rest);
                        rest.clear();
                        voortgang.bereikt(gelezen + static_cast<std::uint64_t>(begin - blok));
                    }
                }
                if (const char* lf = vorigelf(begin, static_cast<std::size_t>(einde - begin))) {
                    omzetting.regels(begin, lf + 1, gelezen + static_cast<std::uint64_t>(begin - blok), voortgang,
                                     leesintussen);
                    begin = lf + 1;
                }
                verleng(begin, einde);
                gelezen += n;
                voortgang.bereikt(gelezen);
                if (!volgendblok) lees(blok);
                if (leesfout) std::rethrow_exception(leesfout);
                n = volgende;
                blok = volgendblok;
            }
            if (gelezen < lengte) throw Conversiefout(foutbijbestand(invoer, "het is tijdens het lezen korter geworden"));
            // Bytes after the last line feed form a last line of their own.
            if (!rest.empty()) omzetting.regel(rest);
            if (!zoeken) omzetting.verslagzonderingangenklaar(gelezen > 0 && !eindigtoplf);
            voortgang.klaar(gelezen);
            omzetting.leeg();
            try {
                uit.voltooi();
            } catch (const Bestandsfout& fout) {
                if (fout.geschreven()) neemop(omzetting);
                throw;
            }
            neemop(omzetting);
        } catch (const Conversiefout& fout) {
            scherm.verbergvoortgang();
            if (verslag) verslag->terug(verslagbegin);
            throw Conversiefout(metrest(fout.what(), uit.ruimop()));
        } catch (const Bestandsfout& fout) {
            scherm.verbergvoortgang();
            if (verslag && !fout.geschreven()) verslag->terug(verslagbegin);
            throw Conversiefout(metrest(fout.what(), uit.ruimop()), fout.geschreven());
        } catch (const std::bad_alloc&) {
            // The run's buffers are freed by now, so the message can be made.
            scherm.verbergvoortgang();
            if (verslag) verslag->terug(verslagbegin);
            throw Conversiefout(metrest(geheugenfout(invoer), uit.ruimop()));
        } catch (...) {
            scherm.verbergvoortgang();
            if (verslag) verslag->terug(verslagbegin);
            throw;
        }
    } catch (const Bestandsfout& fout) {
        throw Conversiefout(fout.what());
    } catch (const std::bad_alloc&) {
        // Building the matcher or opening the files: no temporary file is left by then.
        throw Conversiefout(geheugenfout(invoer));
    }
    scherm.slotmelding();
    scherm.verbergvoortgang();
}
