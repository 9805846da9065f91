#include "omzetting.h"

#include "meldingen.h"
#include "overloop.h"
#include "stopverzoek.h"

#include <algorithm>

namespace {

// How many rewritten lines ahead their entry's texts are asked for.
constexpr std::size_t vooruit = 4;
// A stretch is shared among threads in parts of at least this size (a
// thread's start costs more than a smaller part), and a part's output is
// held up to this size; past it the part is rewritten in blocks as usual.
constexpr std::size_t deelgrootte = std::size_t{128} << 10;
constexpr std::size_t deeluitgrens = std::size_t{2} << 20;

struct Tevol {};
// Ends a part's rewriting once its output has grown past the bound: the
// part is then written out the way a single thread does, in blocks.
class Deelafvoer : public Afvoer {
public:
    Deelafvoer() : Afvoer(deeluitgrens) {}
    void neem(std::string&) override { throw Tevol{}; }
};

}  // namespace

// This thread's buffer: copies go out in pieces where the progress and the
// buffer say, and after each rewritten line the buffer may go out and the
// bar move.
struct Omzetting::Hier {
    Omzetting& o;
    const char* begin;
    std::uint64_t voor;
    Voortgang& voortgang;
    std::string& uit = o.buffer_;
    Afvoer* afvoer = &o.afvoer_;

    void kopieer(const char* a, const char* b) { o.kopieer(a, b, begin, voor, voortgang); }
    void naregel(const char* p) {
        if (uit.size() >= blokgrootte) o.leeg();
        voortgang.bereikt(voor + static_cast<std::uint64_t>(p - begin));
    }
};

// A part's own output, on a thread of the pool, up to its bound.
struct Omzetting::Indeel {
    std::string& uit;
    Deelafvoer grens;
    Afvoer* afvoer = &grens;

    void kopieer(const char* a, const char* b) { uit.append(a, b); }
    void naregel(const char*) {
        if (uit.size() >= deeluitgrens) throw Tevol{};
    }
};

Omzetting::Omzetting(const Tabelzoeker& zoeker, Uitvoerdoel& uit, const std::string& invoer, Werkploeg& ploeg,
                     const Verslagrijen* rijen, Rijendoel* verslag)
    : zoeker_(zoeker), invoer_(invoer), ploeg_(ploeg), rijen_(rijen), verslag_(verslag), uitvoer_(&uit),
      afvoer_(*this) {
    // Entry 1 is always tried first: from this length on `bevat`
    // overflows on it, whatever the rest of the line holds.
    if (!zoeker_.ingangen().empty()) regelgrens_ = overloopvanaf(zoeker_.ingang(1).oud.size());
}

void Omzetting::ruimtevoor(std::uint64_t lengte) {
    // A block and a line's growth past it; an input smaller than that (by
    // the size it had when opened) gets what its own output needs, a little
    // more where a new text is longer than its old one.
    constexpr std::size_t vol = blokgrootte + blokgrootte / 4;
    buffer_.reserve(lengte >= vol ? vol : static_cast<std::size_t>(lengte + lengte / 4 + 64));
}

void Omzetting::Naaruitvoer::neem(std::string& uit) {
    kijkofgestopt();
    o_.schrijf(uit.data(), uit.size());
    uit.clear();
}

void Omzetting::telang(std::size_t tekens) const {
    throw Bestandsfout(telangmelding(regelnummer_ + 1, invoer_, tekens, true));
}

void Omzetting::regel(std::string_view r) {
    ++regelnummer_;
    int k = 0;
    try {
        k = zoeker_.zoek(r);
    } catch (const BevatOverloop&) {
        throw Bestandsfout(telangmelding(regelnummer_, invoer_, r.size(), false));
    }
    if (k > 0) {
        zoeker_.vervang(r, k, buffer_, &afvoer_);
    } else {
        buffer_.append(r);
    }
    // An empty old text is chosen but rewrites nothing.
    const int door = k > 0 && !zoeker_.ingang(k).oud.empty() ? k : 0;
    omgezet_ += door > 0;
    if (rijen_) {
        rijen_->rij(regelnummer_, r, door, verslagbuf_);
        if (verslagbuf_.size() >= blokgrootte) legverslag();
    }
    if (buffer_.size() >= blokgrootte) leeg();
}

void Omzetting::verslagzonderingangen(const char* blok, std::size_t n) {
    if (!rijen_) return;
    for (const std::string_view r : Regels(std::string_view(blok, n))) {
        if (begonnen_.size() < verslagtekens + 2)
            begonnen_.append(r.data(), std::min(r.size(), verslagtekens + 2 - begonnen_.size()));
        if (r.back() == '\n') {
            rijen_->rij(++regelnummer_, begonnen_, 0, verslagbuf_);
            begonnen_.clear();
            if (verslagbuf_.size() >= blokgrootte) legverslag();
        }
    }
}

void Omzetting::verslagzonderingangenklaar(bool laatsteregel) {
    if (rijen_ && laatsteregel) rijen_->rij(++regelnummer_, begonnen_, 0, verslagbuf_);
}

void Omzetting::regels(const char* begin, const char* einde, std::uint64_t voor, Voortgang& voortgang,
                       const std::function<void()>& intussen) {
    const std::string_view stuk(begin, static_cast<std::size_t>(einde - begin));
    if (!allekort(stuk)) {
        // A line long enough to overflow: line by line, as it may stop the run.
        for (const std::string_view r : Regels(stuk)) {
            regel(r);
            voor += r.size();
            voortgang.bereikt(voor);
        }
        return;
    }
    const std::size_t aantal = std::min(ploeg_.grootte(), stuk.size() / deelgrootte);
    if (aantal < 2) {
        treffers_.clear();
        const std::size_t regels = zoeker_.zoekregels(stuk, treffers_);
        omgezet_ += treffers_.size();
        if (rijen_) {
            verslagvan(stuk, treffers_, Verslagrijen::Stand{0, 0, regelnummer_});
        }
        regelnummer_ += regels;
        Hier hier{*this, begin, voor, voortgang};
        herschrijf(begin, einde, treffers_, hier);
        return;
    }
    // Parts of about equal size, each of whole lines, matched and
    // rewritten side by side; written out here in their order.
    std::array<const char*, Werkploeg::maxgrootte + 1> grens{};
    grens[0] = begin;
    grens[aantal] = einde;
    for (std::size_t j = 1; j < aantal; ++j) {
        const char* p = std::max(grens[j - 1], begin + stuk.size() / aantal * j);
        grens[j] = nalf(p, einde);
    }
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
    // Meanwhile, with threads or without, what the stretch before left
    // waiting goes out, before its set of parts is filled again by the next.
    ploeg_.voeruit(
        aantal, [&](std::size_t j) { bewerk(delen[j], grens[j], grens[j + 1], eerste[j]); },
        [&] {
            uitvoer_.schrijfwachtend();
            if (intussen) intussen();
        });
    for (std::size_t j = 0; j < aantal; ++j) {
        Deel& d = delen[j];
        regelnummer_ += d.regels;
        omgezet_ += d.treffers.size();
        if (rijen_) {
            // Its rows after those before it; what the thread did not
            // make of them, this one makes now.
            legverslag();
            verslag_->geef(d.verslag);
            if (!d.verslagklaar)
                verslagvan(std::string_view(grens[j], static_cast<std::size_t>(grens[j + 1] - grens[j])), d.treffers,
                           d.stand);
        }
        const std::uint64_t vanaf = voor + static_cast<std::uint64_t>(grens[j] - begin);
        if (d.klaar) {
            // Written later, in its place: after what the buffer holds now.
            if (!buffer_.empty()) leeg();
            uitvoer_.wacht(d.uit);
            voortgang.regelsbereikt(grens[j], static_cast<std::size_t>(grens[j + 1] - grens[j]), vanaf);
        } else {
            Hier hier{*this, grens[j], vanaf, voortgang};
            herschrijf(grens[j], grens[j + 1], d.treffers, hier);
        }
    }
}

void Omzetting::leeg() {
    schrijf(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (rijen_) legverslag();
}

void Omzetting::schrijf(const char* data, std::size_t n) { uitvoer_.schrijf(data, n); }

void Omzetting::legverslag() { verslag_->geef(verslagbuf_); }

void Omzetting::verslagvan(std::string_view regels, const std::vector<Regeltreffer>& treffers,
                           Verslagrijen::Stand stand) {
    while (!rijen_->rijen(regels, treffers, stand, verslagbuf_, blokgrootte)) legverslag();
}

void Omzetting::vraagvooruit(const std::vector<Regeltreffer>& treffers, std::size_t i) const {
    if (i + 2 * vooruit < treffers.size())
        zoeker_.haalvooraf(treffers[i + vooruit].nummer, treffers[i + 2 * vooruit].nummer);
    else if (i + vooruit < treffers.size())
        zoeker_.haalvooraf(treffers[i + vooruit].nummer);
}

template <typename Doel>
void Omzetting::herschrijf(const char* a, const char* b, const std::vector<Regeltreffer>& treffers,
                           Doel& doel) const {
    const char* p = a;
    for (std::size_t i = 0; i < treffers.size(); ++i) {
        const Regeltreffer& t = treffers[i];
        vraagvooruit(treffers, i);
        doel.kopieer(p, a + t.begin);
        zoeker_.vervang(std::string_view(a + t.begin, t.lengte), t.nummer, doel.uit, doel.afvoer);
        p = a + t.begin + t.lengte;
        doel.naregel(p);
    }
    doel.kopieer(p, b);
}

void Omzetting::bewerk(Deel& d, const char* a, const char* b, std::uint64_t eersteregel) const {
    d.treffers.clear();
    d.uit.clear();
    d.klaar = false;
    d.regels = zoeker_.zoekregels(std::string_view(a, static_cast<std::size_t>(b - a)), d.treffers);
    if (rijen_) {
        d.verslag.clear();
        d.stand = Verslagrijen::Stand{0, 0, eersteregel};
        d.verslagklaar = rijen_->rijen(std::string_view(a, static_cast<std::size_t>(b - a)), d.treffers, d.stand,
                                       d.verslag, deeluitgrens);
    }
    try {
        Indeel doel{d.uit, {}};
        herschrijf(a, b, d.treffers, doel);
        d.klaar = true;
    } catch (const Tevol&) {
        d.uit.clear();
    }
}

void Omzetting::kopieer(const char* a, const char* b, const char* begin, std::uint64_t voor, Voortgang& voortgang) {
    // In pieces that end at the lines where regel() would write the buffer
    // out or bereikt() would set a width, so that both happen where they
    // would line by line.
    while (a < b) {
        const char* tot = b;
        const std::size_t ruimte = blokgrootte - buffer_.size();
        if (static_cast<std::size_t>(b - a) >= ruimte) tot = nalf(a + ruimte - 1, b);
        const std::uint64_t v = voortgang.volgende();
        if (voor + static_cast<std::uint64_t>(tot - begin) >= v) {
            const char* x = begin + (v - voor - 1);  // byte number v
            tot = nalf(std::max(x, a), tot);
        }
        buffer_.append(a, tot);
        if (buffer_.size() >= blokgrootte) leeg();
        voortgang.bereikt(voor + static_cast<std::uint64_t>(tot - begin));
        a = tot;
    }
}
