// omzetten: the command-line converter, for batch use. Loads both tables as
// the desktop program does and converts each file as "Converteren" does.
#include "bestanden.h"
#include "console.h"
#include "controleer.h"
#include "converteer.h"
#include "declaraties.h"
#include "laadtabellen.h"
#include "programmamap.h"
#include "stopverzoek.h"
#include "verslag.h"
#include "verslagmelding.h"
#include "core/versie.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Says what the manual page omzetten(1) says, in short: the same options and
// the same exit statuses (the installation test compares them).
constexpr const char* hulptekst =
    "Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] [--verslag VERSLAG] BESTAND...\n"
    "         omzetten --controleer [--soort bv|ez] [--tabellen MAP]\n"
    "\n"
    "Zet mappings oude stijl om naar de nieuwe mappings. Elk BESTAND wordt\n"
    "omgezet naar een kopie in dezelfde map: de naam zonder de laatste vier\n"
    "tekens, gevolgd door \" OMGEZET.csv\". Het pad van elke kopie wordt op\n"
    "standaarduitvoer gezet; waarschuwingen en fouten komen op standaardfout.\n"
    "Het BESTAND zelf wordt nooit veranderd en de kopie verschijnt heel of\n"
    "helemaal niet.\n"
    "\n"
    "  --soort bv       BV of NV: tabel convtabelbv.csv (standaard)\n"
    "  --soort ez       Eenmanszaak of VOF: tabel convtabelez.csv\n"
    "  --tabellen MAP   de map met de twee conversietabellen\n"
    "                   (standaard: de map van het programma)\n"
    "  --verslag VERSLAG\n"
    "                   per regel van elk BESTAND een rij in VERSLAG (CSV met \";\",\n"
    "                   Windows-1252): de tabelregel die haar omzette, met de oude\n"
    "                   en de nieuwe tekst, of leeg; aan het eind per BESTAND\n"
    "                   \"N regels: M omgezet, K ongewijzigd\" en de tabelregels die\n"
    "                   geen enkele regel gebruikte, op standaardfout\n"
    "  --controleer     de conversietabellen controleren in plaats van omzetten\n"
    "                   (met --soort alleen die tabel): ingangen die nooit gekozen\n"
    "                   worden, dubbele oude teksten, regels met een losse LF, met\n"
    "                   meer dan een \";\" of zonder \";\", tekens na de laatste LF,\n"
    "                   ingangen voorbij de capaciteit, spaties of een CR in een\n"
    "                   oude tekst; elke bevinding met haar regelnummer op\n"
    "                   standaarduitvoer. Een tabel wordt daarbij nooit geschreven\n"
    "                   of aangemaakt.\n"
    "  --help           deze hulp tonen\n"
    "  --version        versie tonen\n"
    "\n"
    "De opties kunnen ook als --soort=bv, --tabellen=MAP en --verslag=VERSLAG\n"
    "worden geschreven. Na -- is elk argument een BESTAND, ook als het met een\n"
    "streepje begint.\n"
    "\n"
    "Afsluitstatus:\n"
    "  0  alles is omgezet; met --controleer: niets gevonden\n"
    "  1  een bestand kon niet worden omgezet (de andere worden wel omgezet),\n"
    "     een conversietabel gaf een waarschuwing of het verslag kon niet worden\n"
    "     geschreven; met --controleer: iets gevonden\n"
    "  2  verkeerd gebruik\n"
    "Na Ctrl+C of kill eindigt omzetten door hetzelfde signaal.\n"
    "\n"
    "Voorbeelden:\n"
    "  omzetten --soort ez --verslag verslag.csv *.csv\n"
    "  omzetten --controleer --tabellen ~/tabellen\n"
    "\n"
    "Meer in de handleiding: man omzetten\n";

// After Ctrl+C, kill or a closed terminal (onderbreking()), the run in
// progress is unwound at its next progress step, so its temporary file is
// removed and an older output stays whole; then the program ends as the
// interruption would have ended it. A run already past its last step (the
// closing sync and move) is finished first; a second interruption ends the
// program at once, removing the temporary file if still there. The core's
// own checks (while it builds a large matcher or rewrites at length) throw
// the same.
using Onderbreking = Gestopt;

void meld(const std::string& tekst) { schrijf(stderr, "omzetten: " + tekst + "\n"); }

// Whether a warning names `pad` already.
bool genoemd(const std::vector<std::string>& waarschuwingen, const fs::path& pad) {
    const std::string naam = "\"" + utf8vanpad(pad) + "\"";
    for (const std::string& w : waarschuwingen)
        if (w.find(naam) != std::string::npos) return true;
    return false;
}

// The full path of each input, as messages name it and the output is made
// from it: the working folder is asked once per call (the program never
// changes it), and a relative name is joined to it as fs::absolute() does.
class Absoluut {
public:
    Absoluut() {
#ifndef _WIN32
        std::error_code ec;
        const fs::path map = fs::current_path(ec);
        if (!ec) werkmap_ = utf8vanpad(map);
#endif
    }
    std::string operator()(const std::string& bestand) const {
#ifndef _WIN32
        if (bestand.starts_with('/')) return bestand;
        if (!bestand.empty() && !werkmap_.empty())
            return werkmap_ + (werkmap_.ends_with('/') ? "" : "/") + bestand;
#endif
        std::error_code ec;
        const fs::path absoluut = fs::absolute(padvanutf8(bestand), ec);
        return utf8vanpad(ec ? padvanutf8(bestand) : absoluut);
    }

private:
    std::string werkmap_;  // empty when it could not be asked: then as fs::absolute() does each time
};

// The output path in one spelling for all that name the same path
// ("./a", "b/../a", "a//b"): lexically normal. Most paths are so already,
// which is seen without building an fs::path.
std::string sleutelvan(const std::string& uitvoer) {
#ifndef _WIN32
    bool normaal = true;
    for (std::size_t i = uitvoer.starts_with('/') ? 1 : 0; normaal && i <= uitvoer.size();) {
        std::size_t e = uitvoer.find('/', i);
        if (e == std::string::npos) e = uitvoer.size();
        const std::string_view deel(uitvoer.data() + i, e - i);
        normaal = !(deel.empty() && e < uitvoer.size()) && deel != "." && deel != "..";
        i = e + 1;
    }
    if (normaal) return uitvoer;
#endif
    return utf8vanpad(padvanutf8(uitvoer).lexically_normal());
}

int gebruiksfout(const std::string& tekst) {
    meld(tekst);
    schrijf(stderr, "Probeer 'omzetten --help' voor meer informatie.\n");
    return 2;
}

// The window's operations, answered from the command line.
class Opdrachtregel : public Hoofdscherm {
public:
    Opdrachtregel(bool bv, std::string pad, bool terminal)
        : bv_(bv), pad_(std::move(pad)), terminal_(terminal) {}

    bool bvgekozen() override { return bv_; }
    std::string gekozenpad() override { return pad_; }
    void toonvoortgang() override {}
    float buitenbreedte() override { return 100.0f; }
    void zetvulbreedte(float twips) override {
        kijkofgestopt();
        if (!terminal_) return;
        const int procent = static_cast<int>(twips - 1.0f);
        if (procent == getoond_) return;
        getoond_ = procent;
        char getal[8];
        std::snprintf(getal, sizeof getal, "%3d%%", procent);
        schrijf(stderr, "\r" + pad_ + ": " + getal);
        std::fflush(stderr);
        regelopen_ = true;
    }
    void slotmelding() override {}
    void verbergvoortgang() override {
        if (!regelopen_) return;
        schrijf(stderr, "\r\033[K");
        std::fflush(stderr);
        regelopen_ = false;
    }

private:
    bool bv_;
    std::string pad_;
    bool terminal_;
    int getoond_ = -1;
    bool regelopen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    stelstromenin();
    const std::vector<std::string> args = argumenten(argc, argv);
    const int aantal = static_cast<int>(args.size());
    bool bv = true;
    bool soortgekozen = false;
    bool controleren = false;
    std::optional<std::string> verslagnaam;
    std::optional<std::string> tabellen;
    std::vector<std::string> bestanden;
    bool optiesklaar = false;
    for (int i = 0; i < aantal; ++i) {
        const std::string_view a = args[static_cast<std::size_t>(i)];
        if (optiesklaar || a.empty() || a[0] != '-' || a == "-") {
            bestanden.emplace_back(a);
        } else if (a == "--") {
            optiesklaar = true;
        } else if (a == "--help" || a == "-h") {
            schrijf(stdout, hulptekst);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        } else if (a == "--version") {
            std::puts("omzetten " MAPPING_VERSIE);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        } else if (a == "--soort" || a.starts_with("--soort=")) {
            std::string_view w;
            if (a == "--soort") {
                if (++i >= aantal) return gebruiksfout("--soort verwacht bv of ez");
                w = args[static_cast<std::size_t>(i)];
            } else {
                w = a.substr(8);
            }
            if (w == "bv") bv = true;
            else if (w == "ez") bv = false;
            else return gebruiksfout("onbekende soort '" + std::string(w) + "' (kies bv of ez)");
            soortgekozen = true;
        } else if (a == "--tabellen" || a.starts_with("--tabellen=")) {
            if (a == "--tabellen") {
                if (++i >= aantal) return gebruiksfout("--tabellen verwacht een map");
                tabellen = args[static_cast<std::size_t>(i)];
            } else {
                tabellen = std::string(a.substr(11));
            }
            if (tabellen->empty()) return gebruiksfout("--tabellen verwacht een map, geen lege naam");
        } else if (a == "--verslag" || a.starts_with("--verslag=")) {
            if (a == "--verslag") {
                if (++i >= aantal) return gebruiksfout("--verslag verwacht een bestand");
                verslagnaam = args[static_cast<std::size_t>(i)];
            } else {
                verslagnaam = std::string(a.substr(10));
            }
            if (verslagnaam->empty()) return gebruiksfout("--verslag verwacht een bestand, geen lege naam");
        } else if (a == "--controleer") {
            controleren = true;
        } else {
            return gebruiksfout("onbekende optie '" + std::string(a) + "'");
        }
    }
    if (controleren) {
        if (!bestanden.empty()) return gebruiksfout("--controleer controleert de tabellen en neemt geen BESTAND");
        if (verslagnaam) return gebruiksfout("--verslag hoort bij het omzetten, niet bij --controleer");
        const fs::path map = tabellen ? padvanutf8(*tabellen) : programmamap(argv[0]);
        return controleertabellen(map, !soortgekozen || bv, !soortgekozen || !bv);
    }
    if (bestanden.empty()) return gebruiksfout("geen bestand opgegeven");
    const Absoluut absoluutpad;
    if (verslagnaam) {
        // Never over an input or one of the copies.
        const std::string verslagsleutel = sleutelvan(absoluutpad(*verslagnaam));
        for (const std::string& bestand : bestanden) {
            const std::string invoer = absoluutpad(bestand);
            std::error_code ec;
            if (sleutelvan(invoer) == verslagsleutel || sleutelvan(uitvoerpad(invoer)) == verslagsleutel ||
                fs::equivalent(padvanutf8(invoer), padvanutf8(*verslagnaam), ec))
                return gebruiksfout("het verslag \"" + *verslagnaam + "\" zou \"" + bestand +
                                    "\" of zijn kopie overschrijven");
        }
    }

    const fs::path map = tabellen ? padvanutf8(*tabellen) : programmamap(argv[0]);
    std::vector<std::string> waarschuwingen = laadtabellen(map);
    // The desktop program starts silently with an empty table; a batch is
    // told, unless a warning about that table was given already.
    const fs::path gekozen = map / (bv ? tabelbestandbv : tabelbestandez);
    if ((bv ? declaraties.aantalbv : declaraties.aantalez) == 0 && !genoemd(waarschuwingen, gekozen))
        waarschuwingen.push_back("De conversietabel \"" + utf8vanpad(gekozen) +
                                 "\" heeft geen ingangen: elke regel wordt ongewijzigd overgenomen.");
    for (const std::string& w : waarschuwingen) meld(w);

    vangonderbrekingen(verwijdertijdelijkbijsignaal);

    // The report is made before the first run; one that cannot be made or
    // written is an error of its own, and the files are converted all the same.
    std::unique_ptr<Verslag> verslag;
    std::string verslagfout;
    if (verslagnaam) {
        try {
            verslag = std::make_unique<Verslag>(padvanutf8(absoluutpad(*verslagnaam)));
        } catch (const Bestandsfout& fout) {
            verslagfout = fout.what();
        }
    }

    const bool terminal = isterminal(stderr);
    // The files are still converted with what the tables hold, but a batch
    // must notice that a table was missing, unreadable, cut short or empty.
    int status = waarschuwingen.empty() ? 0 : 1;
    int uitvoerfout = 0;  // errno of the first failed write to standard output
    // Each output written so far, with the input it came from: a later input
    // with the same output ("a.csv", "a.bak") must not replace it. Keyed by
    // the output path in its lexically normal spelling.
    std::unordered_map<std::string, std::string> geschreven;
    std::string afgebroken;  // the output of the run a signal came in, and what became of it
    std::size_t gedaan = 0;
    for (const std::string& bestand : bestanden) {
        if (onderbreking()) break;
        ++gedaan;
        // The output lies beside the input, so the input's full path counts.
        const std::string absoluut = absoluutpad(bestand);
        const std::string uitvoer = uitvoerpad(absoluut);
        const std::string sleutel = sleutelvan(uitvoer);
        if (const auto eerder = geschreven.find(sleutel); eerder != geschreven.end()) {
            meld("\"" + absoluut + "\" wordt niet omgezet: de kopie \"" + uitvoer + "\" is al gemaakt van \"" +
                 eerder->second + "\" en blijft zoals ze is.");
            status = 1;
            continue;
        }
        Opdrachtregel regel(bv, absoluut, terminal);
        const auto gemaakt = [&] {
            geschreven.emplace(sleutel, absoluut);
            errno = 0;
            if (!schrijf(stdout, uitvoer + "\n") && !uitvoerfout) uitvoerfout = errno ? errno : EIO;
            if (onderbreking()) afgebroken = "\"" + uitvoer + "\" is nog wel helemaal geschreven";
        };
        try {
            converteer(regel, declaraties, verslag.get());
            gemaakt();
        } catch (const Conversiefout& fout) {
            meld(fout.what());
            status = 1;
            // In place, though not made lasting: still not to be replaced.
            if (fout.geschreven()) gemaakt();
        } catch (const Onderbreking&) {
            afgebroken = "\"" + uitvoer + "\" is niet geschreven";
            break;
        } catch (const std::exception& fout) {
            // Last resort, as the window has: the run has unwound (no
            // temporary file), where std::terminate would not have.
            meld("bij het omzetten van \"" + absoluut + "\" ging iets onverwachts mis (" + fout.what() +
                 "); controleer \"" + uitvoer + "\" voordat u het gebruikt.");
            status = 1;
        }
    }
    errno = 0;
    if (std::fflush(stdout) != 0 && !uitvoerfout) uitvoerfout = errno ? errno : EIO;
    if (const int signaal = onderbreking()) {
        verslag.reset();  // its temporary file goes, before the program ends
        std::string tekst = "afgebroken";
        if (!afgebroken.empty()) tekst += "; " + afgebroken;
        const std::size_t over = bestanden.size() - gedaan;
        if (over == 1) tekst += "; het volgende bestand is niet omgezet";
        if (over > 1) tekst += "; de volgende " + std::to_string(over) + " bestanden zijn niet omgezet";
        meld(tekst + ".");
        eindigdoor(signaal);
    }
    if (verslag) {
        for (const std::string& m : verslagmeldingen(*verslag, declaraties, map)) meld(m);
        try {
            verslag->voltooi();
        } catch (const Bestandsfout& fout) {
            if (!fout.geschreven()) {
                verslagfout = fout.what();
            } else {
                meld(fout.what());  // in place, though not made lasting
                status = 1;
            }
        }
    }
    if (!verslagfout.empty()) {
        meld("het verslag is niet geschreven. " + verslagfout);
        status = 1;
    }
    if (uitvoerfout || std::ferror(stdout)) {
        meld("kan niet naar standaarduitvoer schrijven: " + foutreden(uitvoerfout ? uitvoerfout : EIO));
        return 1;
    }
    return status;
}
