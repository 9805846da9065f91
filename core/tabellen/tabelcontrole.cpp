#include "tabelcontrole.h"

#include "automaat.h"
#include "bestanden.h"
#include "nieuwetekst.h"
#include "regelhulp.h"
#include "tabellezer.h"
#include "tabeltekst.h"
#include "valkuilen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace {

// A line with more ";" shows only its first entries.
constexpr std::size_t getoondeingangen = 4;

struct Onderzochteingang {
    std::string_view oud, nieuw;
    std::int64_t regel;
    bool metcr;  // a CR in the old text
};

std::string ingangtekst(const Onderzochteingang& i) { return ::ingangtekst(i.oud, i.nieuw); }
std::string bij(std::size_t k, const Onderzochteingang& i) {
    return "ingang " + std::to_string(k) + " (regel " + std::to_string(i.regel) + ")";
}

// Entries that can never be chosen, and old texts given twice, of the
// entries after the first `vanaf`: what blocks an entry is always an
// earlier one, so the entries read so far tell it.
void geblokkeerd(const std::vector<Onderzochteingang>& t, std::size_t vanaf, std::vector<Bevinding>& uit) {
    const std::size_t n = t.size();
    std::vector<Ingang> lijst;
    lijst.reserve(n);
    for (const Onderzochteingang& i : t) lijst.push_back({i.oud, i.nieuw});
    const Automaat automaat(lijst);
    // Per entry: the state its old text leads to from the start (the trie
    // node of that very text, so equal texts share it), and the lowest entry
    // whose old text occurs in it. The old texts of one table line are each
    // a prefix of the next, so the line is walked once for all of them.
    std::vector<std::uint32_t> staat(n, 0);
    std::vector<int> laagste(n, 0);
    for (std::size_t k = 0; k < n;) {
        std::size_t e = k;
        while (e + 1 < n && lijst[e + 1].oud.data() == lijst[k].oud.data() && lijst[e + 1].oud.size() >= lijst[e].oud.size())
            ++e;
        const std::string_view tekst = lijst[e].oud;
        const auto* p = reinterpret_cast<const unsigned char*>(tekst.data());
        std::vector<Regeltreffer> geen;
        Regelkeuze keuze(tekst, geen);  // an old text holds no line feed: one line
        std::uint32_t s = 0;
        std::size_t gelopen = 0;
        for (std::size_t j = k; j <= e; ++j) {
            const std::size_t l = lijst[j].oud.size();
            if (l == 0) continue;
            s = automaat.loop(s, p + gelopen, p + l, gelopen, keuze);
            gelopen = l;
            staat[j] = s;
            laagste[j] = keuze.beste(l - 1);
        }
        k = e + 1;
    }
    std::unordered_map<std::uint32_t, std::size_t> eerste;  // state -> first entry, 1-based
    std::size_t eersteleeg = 0;
    for (std::size_t j = 1; j <= n; ++j) {
        const Onderzochteingang& i = t[j - 1];
        if (j <= vanaf) {
            // Told before; only what later entries are measured against.
            if (i.oud.empty() && !eersteleeg) eersteleeg = j;
            if (!i.oud.empty()) eerste.emplace(staat[j - 1], j);
            continue;
        }
        const std::string wie = "ingang " + std::to_string(j) + " " + ingangtekst(i);
        if (i.oud.empty()) {
            if (eersteleeg)
                uit.push_back({i.regel, wie + ": de oude tekst is leeg, net als die van " + bij(eersteleeg, t[eersteleeg - 1]) +
                                            "; deze ingang wordt nooit gekozen."});
            else
                uit.push_back({i.regel, wie + ": de oude tekst is leeg. Deze ingang verandert niets, en geen "
                                              "ingang erna wordt nog gekozen: een lege tekst staat in elke regel."});
            if (!eersteleeg) eersteleeg = j;
            continue;
        }
        const auto [plek, nieuw] = eerste.emplace(staat[j - 1], j);
        if (!nieuw) {
            uit.push_back({i.regel, wie + ": dezelfde oude tekst staat al in " + bij(plek->second, t[plek->second - 1]) +
                                        "; deze ingang wordt nooit gekozen."});
            continue;
        }
        std::size_t voor = laagste[j - 1] > 0 && static_cast<std::size_t>(laagste[j - 1]) < j
                               ? static_cast<std::size_t>(laagste[j - 1])
                               : 0;
        if (eersteleeg && (voor == 0 || eersteleeg < voor)) voor = eersteleeg;
        if (!voor) continue;
        const Onderzochteingang& b = t[voor - 1];
        uit.push_back({i.regel, wie + " wordt nooit gekozen: " +
                                    (b.oud.empty() ? "de lege oude tekst van " + bij(voor, b) + " gaat altijd voor."
                                                   : "de oude tekst " + toon(b.oud) + " van " + bij(voor, b) +
                                                         " staat erin en gaat altijd voor.")});
    }
}

// The check of one table, line by line. A finding is given on as soon as
// nothing can come before it any more: at once, but while entries wait
// whose blocking is not yet worked out, the findings of their lines and
// after are held, until the capacity is reached or enough are held to
// make working it out again worth its cost.
class Onderzoek {
public:
    Onderzoek(std::size_t capaciteit, const std::function<void(const Bevinding&)>& meld)
        : capaciteit_(capaciteit), meld_(meld) {}

    void regel(Tabellezer& lezer);
    // After the last line: what waits, then past the capacity, then the tail.
    void einde(const Tabellezer& lezer);
    std::size_t ingangen() const { return t_.size(); }

private:
    void geef(Bevinding b);
    // Works out the entries not yet looked at, and gives on all that waits.
    void werkuit();

    std::size_t capaciteit_;
    const std::function<void(const Bevinding&)>& meld_;
    std::vector<Onderzochteingang> t_;
    std::deque<std::string> regels_;  // the lines that give an entry, views into them in t_
    std::size_t vastgehouden_ = 0;    // their bytes
    std::size_t uitgewerkt_ = 0;      // entries worked out and told
    std::vector<Bevinding> wachtend_;
    Valkuilen vallen_{[this](Bevinding b) { geef(std::move(b)); }};
};

void Onderzoek::geef(Bevinding b) {
    if (uitgewerkt_ == t_.size() && wachtend_.empty()) meld_(b);
    else wachtend_.push_back(std::move(b));
}

void Onderzoek::werkuit() {
    std::vector<Bevinding>& b = wachtend_;
    for (std::size_t k = uitgewerkt_; k < t_.size(); ++k) {
        const std::string_view oud = t_[k].oud;
        if (t_[k].metcr)
            b.push_back({t_[k].regel, "ingang " + std::to_string(k + 1) + ": de oude tekst " + toon(oud) +
                                          " bevat een CR; die moet dan ook in de regel staan."});
    }
    if (uitgewerkt_ < t_.size()) geblokkeerd(t_, uitgewerkt_, b);
    uitgewerkt_ = t_.size();
    std::stable_sort(b.begin(), b.end(), [](const Bevinding& x, const Bevinding& y) { return x.regel < y.regel; });
    for (const Bevinding& v : b) meld_(v);
    b.clear();
}

void Onderzoek::regel(Tabellezer& lezer) {
    std::string_view regel = lezer.regel();
    const std::int64_t regelnummer = lezer.nummer();
    const std::size_t c = regel.size();
    if (lezer.puntkommas() == 0) {
        const bool leeg = c == 1 || (c == 2 && regel[0] == '\r');
        if (!leeg)
            geef({regelnummer, "geen \";\" in deze regel, dus geen ingang: " +
                                   toon(regel.substr(0, c - (c >= 2 && regel[c - 2] == '\r' ? 2 : 1))) +
                                   " wordt overgeslagen."});
        return;
    }
    const std::size_t eerste = t_.size();
    if (lezer.ingangen() > 0) {
        // Kept, and from here on looked at in the copy (a long line is
        // taken over, not copied again).
        regel = regels_.emplace_back(lezer.neemregel());
        vastgehouden_ += regel.size();
        // The old texts of a line are prefixes of one another: its first CR
        // tells for each whether it holds one.
        const std::size_t cr = regel.find('\r');
        for (std::size_t k = 0; k < lezer.ingangen(); ++k) {
            const std::size_t q = lezer.puntkomma(k);
            t_.push_back({regel.substr(0, q), nieuwetekst(regel, q), regelnummer, cr < q});
            vallen_.ingang(t_.back().oud, t_.back().nieuw, regelnummer);
        }
    }
    if (c < 2 || regel[c - 2] != '\r') {
        // Shown with the last entry's new text, or the first's when the
        // last is empty; a lone ";" just before the LF loses nothing.
        const std::size_t laatste = lezer.laatstepuntkomma(), voorste = lezer.eerstepuntkomma();
        std::string_view bedoeld = regel.substr(laatste + 1, c - laatste - 2);
        if (bedoeld.empty()) bedoeld = regel.substr(voorste + 1, c - voorste - 2);
        if (!bedoeld.empty())
            geef({regelnummer, "eindigt op een LF zonder CR ervoor: het laatste teken valt weg, de nieuwe "
                               "tekst " + toon(bedoeld) + " wordt " +
                                   toon(bedoeld.substr(0, bedoeld.size() - 1)) + "."});
    }
    if (lezer.puntkommas() > 1) {
        std::string lijst;
        for (std::size_t k = eerste; k < t_.size() && k < eerste + getoondeingangen; ++k)
            lijst += (k == eerste ? "" : ", ") + ingangtekst(t_[k]);
        if (t_.size() - eerste > getoondeingangen) lijst += ", \u2026";
        geef({regelnummer, std::to_string(lezer.puntkommas()) + " keer \";\" in deze regel: elke \";\" maakt een ingang" +
                               (lijst.empty() ? "" : ": " + lijst) + "."});
    }
    // Held findings cost memory; working the entries out again costs about
    // their bytes: done once as many findings wait as that pays for.
    constexpr std::size_t minstwachtend = 4096;
    if (uitgewerkt_ < t_.size() &&
        (t_.size() >= capaciteit_ || (wachtend_.size() >= minstwachtend && wachtend_.size() * 64 >= vastgehouden_ / 4)))
        werkuit();
}

void Onderzoek::einde(const Tabellezer& lezer) {
    vallen_.einde();
    werkuit();
    if (const long long teveel = lezer.teveel())
        meld_({lezer.eersteteveel(), "vanaf hier " + std::to_string(teveel) + (teveel == 1 ? " ingang" : " ingangen") +
                                         " voorbij de " + std::to_string(capaciteit_) + " waarvoor plaats is: " +
                                         (teveel == 1 ? "die wordt" : "die worden") + " weggelaten."});
    if (const std::string_view staart = lezer.staart(); !staart.empty())
        meld_({lezer.regels() + 1, std::to_string(staart.size()) + (staart.size() == 1 ? " teken" : " tekens") +
                                       " na de laatste LF worden overgeslagen (er volgt geen LF meer): " +
                                       toon(staart) + "."});
}

}  // namespace

std::size_t onderzoektabel(Tabelbron bron, std::size_t capaciteit,
                           const std::function<void(const Bevinding&)>& meld) {
    Tabellezer lezer(std::move(bron), capaciteit);
    Onderzoek onderzoek(capaciteit, meld);
    while (lezer.volgende()) onderzoek.regel(lezer);
    onderzoek.einde(lezer);
    return onderzoek.ingangen();
}

Tabelonderzoek onderzoektabel(std::string_view bytes, std::size_t capaciteit) {
    Tabelonderzoek uit;
    uit.ingangen = onderzoektabel(tekstbron(bytes), capaciteit,
                                  [&](const Bevinding& b) { uit.bevindingen.push_back(b); });
    std::stable_sort(uit.bevindingen.begin(), uit.bevindingen.end(),
                     [](const Bevinding& x, const Bevinding& y) { return x.regel < y.regel; });
    return uit;
}

std::unique_ptr<std::FILE, int (*)(std::FILE*)> opentabelvoorcontrole(const std::filesystem::path& pad) {
    // Never waiting at the open: a FIFO or device is not a regular file.
    systeem::Invoerinfo info;
    errno = 0;
    std::FILE* geopend = systeem::openinvoer(pad, info);
    if (!geopend && errno == ENOENT) return {nullptr, &std::fclose};
    if (!geopend)
        throw Bestandsfout(
            kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(errno ? errno : EIO)));
    return {geopend, &std::fclose};
}
