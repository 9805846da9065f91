#include "tabelcontrole.h"

#include "automaat.h"
#include "bestanden.h"
#include "nieuwetekst.h"
#include "regelhulp.h"
#include "windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Texts are shown cut to this many characters, so that one line says it.
constexpr std::size_t getoondetekens = 60;
// A line with more ";" shows only its first entries.
constexpr std::size_t getoondeingangen = 4;

// A table text in double quotes, readable on a terminal: CR, tabs and
// other control bytes by name, also the five bytes the code page leaves
// open, which would reach the terminal as C1 control characters.
std::string toon(std::string_view tekst) {
    std::string uit = "\"";
    const bool afgekapt = tekst.size() > getoondetekens;
    if (afgekapt) tekst = tekst.substr(0, getoondetekens);
    for (const char c : tekst) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r') uit += "<CR>";
        else if (b == '\t') uit += "<TAB>";
        else if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            static constexpr char hex[] = "0123456789ABCDEF";
            uit += "<0x";
            uit += hex[b >> 4];
            uit += hex[b & 15];
            uit += '>';
        } else {
            utf8van1252(std::string_view(&c, 1), uit);
        }
    }
    if (afgekapt) uit += "\u2026";
    return uit + "\"";
}

struct Tabelingang {
    std::string_view oud, nieuw;
    std::int64_t regel;
    bool metcr;  // a CR in the old text
};

std::string ingangtekst(const Tabelingang& i) { return toon(i.oud) + " \u2192 " + toon(i.nieuw); }
std::string bij(std::size_t k, const Tabelingang& i) {
    return "ingang " + std::to_string(k) + " (regel " + std::to_string(i.regel) + ")";
}

// Entries that can never be chosen, and old texts given twice.
void geblokkeerd(const std::vector<Tabelingang>& t, std::vector<Bevinding>& uit) {
    const std::size_t n = t.size();
    std::vector<Ingang> lijst;
    lijst.reserve(n);
    for (const Tabelingang& i : t) lijst.push_back({i.oud, i.nieuw});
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
        const Tabelingang& i = t[j - 1];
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
        const Tabelingang& b = t[voor - 1];
        uit.push_back({i.regel, wie + " wordt nooit gekozen: " +
                                    (b.oud.empty() ? "de lege oude tekst van " + bij(voor, b) + " gaat altijd voor."
                                                   : "de oude tekst " + toon(b.oud) + " van " + bij(voor, b) +
                                                         " staat erin en gaat altijd voor.")});
    }
}

}  // namespace

Tabelonderzoek onderzoektabel(std::string_view bytes, std::size_t capaciteit) {
    Tabelonderzoek uit;
    std::vector<Bevinding>& b = uit.bevindingen;
    std::vector<Tabelingang> t;
    std::int64_t regelnummer = 0;
    std::int64_t eersteteveel = 0;
    long long teveel = 0;
    std::vector<std::size_t> puntkommas;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const void* lf = std::memchr(bytes.data() + begin, '\n', bytes.size() - begin);
        if (!lf) break;
        const std::size_t einde = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        const std::string_view regel = bytes.substr(begin, einde - begin);
        begin = einde;
        ++regelnummer;
        const std::size_t c = regel.size();
        puntkommas.clear();
        for (const char* p = regel.data(); (p = static_cast<const char*>(std::memchr(p, ';', c - static_cast<std::size_t>(p - regel.data()))));
             ++p)
            puntkommas.push_back(static_cast<std::size_t>(p - regel.data()));
        if (puntkommas.empty()) {
            const bool leeg = c == 1 || (c == 2 && regel[0] == '\r');
            if (!leeg)
                b.push_back({regelnummer, "geen \";\" in deze regel, dus geen ingang: " +
                                              toon(regel.substr(0, c - (c >= 2 && regel[c - 2] == '\r' ? 2 : 1))) +
                                              " wordt overgeslagen."});
            continue;
        }
        const std::size_t eerste = t.size();
        // The old texts of a line are prefixes of one another: its first CR
        // tells for each whether it holds one.
        const std::size_t cr = regel.find('\r');
        for (const std::size_t q : puntkommas) {
            if (t.size() >= capaciteit) {
                if (!eersteteveel) eersteteveel = regelnummer;
                ++teveel;
                continue;
            }
            t.push_back({regel.substr(0, q), nieuwetekst(regel, q), regelnummer, cr < q});
        }
        if (c < 2 || regel[c - 2] != '\r') {
            // Shown with the last entry's new text, or the first's when the
            // last is empty; a lone ";" just before the LF loses nothing.
            std::string_view bedoeld = regel.substr(puntkommas.back() + 1, c - puntkommas.back() - 2);
            if (bedoeld.empty()) bedoeld = regel.substr(puntkommas.front() + 1, c - puntkommas.front() - 2);
            if (!bedoeld.empty())
                b.push_back({regelnummer, "eindigt op een LF zonder CR ervoor: het laatste teken valt weg, de nieuwe "
                                          "tekst " + toon(bedoeld) + " wordt " +
                                              toon(bedoeld.substr(0, bedoeld.size() - 1)) + "."});
        }
        if (puntkommas.size() > 1) {
            std::string lijst;
            for (std::size_t k = eerste; k < t.size() && k < eerste + getoondeingangen; ++k)
                lijst += (k == eerste ? "" : ", ") + ingangtekst(t[k]);
            if (t.size() - eerste > getoondeingangen) lijst += ", \u2026";
            b.push_back({regelnummer, std::to_string(puntkommas.size()) +
                                          " keer \";\" in deze regel: elke \";\" maakt een ingang" +
                                          (lijst.empty() ? "" : ": " + lijst) + "."});
        }
    }
    if (begin < bytes.size())
        b.push_back({regelnummer + 1, std::to_string(bytes.size() - begin) +
                                          (bytes.size() - begin == 1 ? " teken" : " tekens") +
                                          " na de laatste LF worden overgeslagen (er volgt geen LF meer): " +
                                          toon(bytes.substr(begin)) + "."});
    if (teveel)
        b.push_back({eersteteveel, "vanaf hier " + std::to_string(teveel) +
                                       (teveel == 1 ? " ingang" : " ingangen") + " voorbij de " + std::to_string(capaciteit) +
                                       " waarvoor plaats is: " + (teveel == 1 ? "die wordt" : "die worden") +
                                       " weggelaten."});
    for (std::size_t k = 0; k < t.size(); ++k) {
        const std::string_view oud = t[k].oud;
        const std::string wie = "ingang " + std::to_string(k + 1) + ": de oude tekst " + toon(oud);
        const bool voor = !oud.empty() && oud.front() == ' ';
        const bool achter = !oud.empty() && oud.back() == ' ';
        if (voor || achter)
            b.push_back({t[k].regel, wie + (voor && achter ? " begint en eindigt met een spatie"
                                            : voor         ? " begint met een spatie"
                                                           : " eindigt op een spatie") +
                                         "; die moet dan ook in de regel staan."});
        if (t[k].metcr)
            b.push_back({t[k].regel, wie + " bevat een CR; die moet dan ook in de regel staan."});
    }
    geblokkeerd(t, b);
    std::stable_sort(b.begin(), b.end(), [](const Bevinding& x, const Bevinding& y) { return x.regel < y.regel; });
    uit.ingangen = t.size();
    return uit;
}

std::optional<std::string> leestabelbestand(const std::filesystem::path& pad) {
    auto fout = [&](const std::string& reden) {
        return Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", reden));
    };
    // Never waiting at the open: a FIFO or device is not a regular file.
    systeem::Invoerinfo info;
    errno = 0;
    std::FILE* geopend = systeem::openinvoer(pad, info);
    if (!geopend && errno == ENOENT) return std::nullopt;
    if (!geopend) throw fout(foutreden(errno ? errno : EIO));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(geopend, &std::fclose);
    std::string bytes;
    std::vector<char> blok(1 << 16);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(blok.data(), 1, blok.size(), f.get());
        if (std::ferror(f.get())) throw fout(foutreden(errno ? errno : EIO));
        if (n == 0) break;
        bytes.append(blok.data(), n);
    }
    return bytes;
}
