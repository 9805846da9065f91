/*
 * Turns the argument list into an Opties struct in one pass from left to right, driven by a table
 * whose entries carry a name, whether a value is taken and a function that applies the option.
 * leesopties tells files from options, vind resolves a long name or its beginning to a table
 * entry, and that entry's function writes into the struct or hands back a message. The first error
 * ends the pass and drops what was gathered; help and version end it too, but keep it.
 */
#include "opties.h"

#include "bestandsfout.h"

#include <array>
#include <string_view>

namespace {

enum class Soort { geen, waarde };

struct Optie {
    std::string_view lang;  // without "--"
    char kort;              // 0: none
    Soort soort;
    // Applies the option; a message when its value is refused.
    std::string (*zet)(Opties&, std::string_view waarde);
};

std::string zetsoort(Opties& o, std::string_view w) {
    // As the window prints it ("BV"), or as typed: any case.
    std::string klein;
    // Folds ASCII letters only, so the result does not depend on the locale; other bytes pass
    // unchanged and end up in the refusal below.
    for (const char c : w) klein += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (klein == "bv") o.bv = true;
    else if (klein == "ez") o.bv = false;
    else return "onbekende soort '" + toonbaar(w) + "' (kies bv of ez)";
    // Reached only for an accepted value. As bv is true by default, this flag is what tells a
    // typed "bv" from no choice at all.
    o.soortgekozen = true;
    return {};
}

// A new name also changes which beginnings are unambiguous: "--ver" and "--vers" fit both verslag
// and version, "--versl" fits one. An option that takes a value needs its own line in verwacht,
// unless "een bestand" suits it.
constexpr std::array<Optie, 7> opties{{
    {"soort", 0, Soort::waarde, zetsoort},
    {"tabellen", 0, Soort::waarde,
     [](Opties& o, std::string_view w) -> std::string {
         if (w.empty()) return "--tabellen verwacht een map, geen lege naam";
         o.tabellen = std::string(w);
         return {};
     }},
    {"verslag", 0, Soort::waarde,
     [](Opties& o, std::string_view w) -> std::string {
         if (w.empty()) return "--verslag verwacht een bestand, geen lege naam";
         o.verslag = std::string(w);
         return {};
     }},
    {"controleer", 0, Soort::geen,
     [](Opties& o, std::string_view) -> std::string {
         o.actie = Opties::Actie::controleren;
         return {};
     }},
    {"nul", '0', Soort::geen,
     [](Opties& o, std::string_view) -> std::string {
         o.nul = true;
         return {};
     }},
    {"help", 'h', Soort::geen,
     [](Opties& o, std::string_view) -> std::string {
         o.actie = Opties::Actie::hulp;
         return {};
     }},
    {"version", 0, Soort::geen,
     [](Opties& o, std::string_view) -> std::string {
         o.actie = Opties::Actie::versie;
         return {};
     }},
}};

// What a value option expects, for the message when it has none.
std::string_view verwacht(const Optie& optie) {
    if (optie.lang == "soort") return "bv of ez";
    if (optie.lang == "tabellen") return "een map";
    return "een bestand";
}

// The option that `naam` names: itself, or the one option it begins; else
// the message, naming the candidates when there are more.
const Optie* vind(std::string_view naam, std::string& fout) {
    const Optie* gevonden = nullptr;
    std::string kandidaten;
    int aantal = 0;
    for (const Optie& optie : opties) {
        // A full name wins at once, even if it were also the beginning of another name.
        if (optie.lang == naam) return &optie;
        if (optie.lang.starts_with(naam)) {
            gevonden = &optie;
            kandidaten += std::string(" '--") + std::string(optie.lang) + "'";
            ++aantal;
        }
    }
    if (aantal == 1) return gevonden;
    if (aantal == 0) fout = "onbekende optie '--" + toonbaar(naam) + "'";
    else fout = "optie '--" + toonbaar(naam) + "' is dubbelzinnig; mogelijkheden:" + kandidaten;
    return nullptr;
}

bool klaar(const Opties& o) { return o.actie == Opties::Actie::hulp || o.actie == Opties::Actie::versie; }

}  // namespace

Optiesgelezen leesopties(const std::vector<std::string>& args) {
    Opties o;
    // An error carries no options, so a caller cannot go on with a half-filled struct.
    const auto fout = [](std::string tekst) { return Optiesgelezen{std::nullopt, std::move(tekst)}; };
    bool optiesklaar = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // A lone "-" and an empty argument are shorter than two characters and count as files, as
        // does everything after "--".
        if (optiesklaar || a.size() < 2 || a[0] != '-') {
            o.bestanden.emplace_back(a);
            continue;
        }
        if (a == "--") {
            optiesklaar = true;
            continue;
        }
        if (a.starts_with("--")) {
            const std::size_t is = a.find('=');
            // For "--tab=x" the sign is at 5, so 5 - 2 = 3 characters from position 2 give "tab".
            // Only the first '=' splits; later ones belong to the value.
            const std::string_view naam = a.substr(2, is == std::string_view::npos ? std::string_view::npos : is - 2);
            std::string melding;
            const Optie* optie = vind(naam, melding);
            if (!optie) return fout(melding);
            std::string_view waarde;
            if (optie->soort == Soort::geen) {
                if (is != std::string_view::npos)
                    return fout("optie '--" + std::string(optie->lang) + "' neemt geen waarde");
            } else if (is != std::string_view::npos) {
                waarde = a.substr(is + 1);
            } else if (++i < args.size()) {
                // The next argument is taken whatever it looks like: in "--tabellen --nul" the
                // folder is "--nul". The raised index keeps the loop from reading it again.
                waarde = args[i];
            } else {
                return fout("--" + std::string(optie->lang) + " verwacht " + std::string(verwacht(*optie)));
            }
            if (std::string m = optie->zet(o, waarde); !m.empty()) return fout(m);
            if (klaar(o)) return {o, {}};
            continue;
        }
        // One or more short options together.
        for (std::size_t k = 1; k < a.size(); ++k) {
            const Optie* optie = nullptr;
            for (const Optie& kandidaat : opties)
                if (kandidaat.kort && kandidaat.kort == a[k]) optie = &kandidaat;
            // Often a file's name (omzetten *.csv): shown whole, as names are.
            if (!optie) return fout("onbekende optie '" + toonbaar(a) + "'");
            // The message is not looked at, which holds as long as options with a short letter
            // take no value and cannot refuse.
            optie->zet(o, {});
            if (klaar(o)) return {o, {}};
        }
    }
    return {o, {}};
}
