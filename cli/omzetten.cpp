// omzetten: the command-line converter, for batch use. Loads both tables as
// the desktop program does and converts each file as "Converteren" does.
#include "bestanden.h"
#include "console.h"
#include "controleer.h"
#include "converteer.h"
#include "declaraties.h"
#include "herhaling.h"
#include "laadtabellen.h"
#include "melding.h"
#include "opties.h"
#include "programmamap.h"
#include "stopverzoek.h"
#include "verslag.h"
#include "verslagdoel.h"
#include "verslagherkenning.h"
#include "verslagmelding.h"
#include "naamvergelijking.h"
#include "systeem.h"
#include "zelfdeplek.h"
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
    "Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] [--verslag VERSLAG] [--nul]\n"
    "                  BESTAND...\n"
    "         omzetten --controleer [--soort bv|ez] [--tabellen MAP]\n"
    "\n"
    "Zet mappings oude stijl om naar de nieuwe mappings. Elk BESTAND wordt\n"
    "omgezet naar een kopie in dezelfde map: de naam zonder de laatste vier\n"
    "tekens, gevolgd door \" OMGEZET.csv\". Het pad van elke kopie wordt op\n"
    "standaarduitvoer gezet, elk op een regel; waarschuwingen en fouten komen\n"
    "op standaardfout. Een naam met stuurtekens (zoals een regeleinde of ESC)\n"
    "of bytes die geen UTF-8 zijn, wordt daar getoond met elk van die bytes\n"
    "als escape, zoals GNU-programma's dat op een terminal doen (zie de\n"
    "handleiding). Het BESTAND zelf wordt nooit veranderd en de kopie\n"
    "verschijnt heel of helemaal niet.\n"
    "\n"
    "  --soort bv       BV of NV: tabel convtabelbv.csv (standaard)\n"
    "  --soort ez       Eenmanszaak of VOF: tabel convtabelez.csv\n"
    "                   (bv en ez ook in hoofdletters, zoals het venster ze toont)\n"
    "  --tabellen MAP   de map met de twee conversietabellen\n"
    "                   (standaard: de map van het programma)\n"
    "  --verslag VERSLAG\n"
    "                   per regel van elk BESTAND een rij in VERSLAG (CSV met \";\",\n"
    "                   Windows-1252): de tabelregel die haar omzette, met de oude\n"
    "                   en de nieuwe tekst, of leeg; aan het eind per BESTAND\n"
    "                   \"N regels: M omgezet, K ongewijzigd\" en de tabelregels die\n"
    "                   geen enkele regel gebruikte, op standaardfout. Eindigt de\n"
    "                   naam op .xlsx, dan is VERSLAG een werkmap waarin elke tekst\n"
    "                   tekst blijft (0010, 1-2, =1+1), met een blad Samenvatting.\n"
    "                   In de CSV staat voor een veld dat met =, +, -, @, een tab\n"
    "                   of een CR begint een ' (binnen de aanhalingstekens), zodat\n"
    "                   een spreadsheet het niet als formule leest\n"
    "  --controleer     de conversietabellen controleren in plaats van omzetten\n"
    "                   (met --soort alleen die tabel): ingangen die nooit gekozen\n"
    "                   worden, dubbele oude teksten, regels met een losse LF, met\n"
    "                   meer dan een \";\" of zonder \";\", tekens na de laatste LF,\n"
    "                   ingangen voorbij de capaciteit, een CR in een oude tekst,\n"
    "                   ingangen voorbij de overloop van een eerdere; en wat een\n"
    "                   spreadsheet achterlaat: een kopregel (de eerste ingang\n"
    "                   zonder cijfer, terwijl ten minste de helft van de andere\n"
    "                   ingangen er een heeft in de oude of de nieuwe tekst),\n"
    "                   aanhalingstekens om een tekst,\n"
    "                   spaties, tabs of harde spaties aan het begin of eind, een\n"
    "                   tab in een oude tekst, een BOM, UTF-8 in plaats van\n"
    "                   Windows-1252; elke bevinding met haar regelnummer op\n"
    "                   standaarduitvoer. Een tabel wordt daarbij nooit geschreven\n"
    "                   of aangemaakt.\n"
    "  --nul, -0        elk pad op standaarduitvoer precies zoals het is,\n"
    "                   gevolgd door een NUL-byte in plaats van een regeleinde\n"
    "  --help, -h       deze hulp tonen\n"
    "  --version        versie, auteursrecht en licentie tonen\n"
    "\n"
    "De opties kunnen ook als --soort=bv, --tabellen=MAP en --verslag=VERSLAG\n"
    "worden geschreven, en worden afgekort zolang de afkorting bij maar een optie\n"
    "past (--tab voor --tabellen). Na -- is elk argument een BESTAND, ook als het\n"
    "met een streepje begint.\n"
    "\n"
    "Afsluitstatus:\n"
    "  0  alles is omgezet; met --controleer: niets gevonden\n"
    "  1  een bestand kon niet worden omgezet (de andere worden wel omgezet),\n"
    "     een conversietabel gaf een waarschuwing of het verslag kon niet worden\n"
    "     geschreven; kon de gekozen tabel niet worden gelezen, dan is er niets\n"
    "     omgezet; met --controleer: iets gevonden\n"
    "  2  verkeerd gebruik\n"
    "Na Ctrl+C, kill of een ander signaal dat het programma beëindigt, eindigt\n"
    "omzetten door hetzelfde signaal.\n"
    "\n"
    "Voorbeelden:\n"
    "  omzetten --soort ez --verslag verslag.csv *.csv\n"
    "  omzetten --verslag verslag.xlsx *.csv\n"
    "  omzetten --controleer --tabellen ~/tabellen\n"
    "\n"
    "Meer in de handleiding: man omzetten\n"
    "\n"
    "Fouten melden: " MAPPING_FOUTENMELDEN "\n"
    "Thuispagina van Mappingomzetter: <" MAPPING_THUISPAGINA ">\n";

constexpr const char* versietekst = "omzetten " MAPPING_VERSIE "\n" MAPPING_VERSIE_VOORWAARDEN;

// After Ctrl+C, kill or a closed terminal (onderbreking()), the run in
// progress is unwound at its next progress step, so its temporary file is
// removed and an older output stays whole; then the program ends as the
// interruption would have ended it. A run already past its last step (the
// closing sync and move) is finished first; a second interruption ends the
// program at once, removing the temporary file if still there. The core's
// own checks (while it builds a large matcher or rewrites at length) throw
// the same.
using Onderbreking = Gestopt;

// Whether a warning names `pad` already.
bool genoemd(const std::vector<std::string>& waarschuwingen, const fs::path& pad) {
    const std::string naam = getoond(pad);
    for (const std::string& w : waarschuwingen)
        if (w.find(naam) != std::string::npos) return true;
    return false;
}

// The full path of each input, as messages name it: the working folder is
// asked once per call (the program never changes it), and a relative name is
// joined to it as fs::absolute() does. Files are opened by the name as given,
// so that a relative name the system takes is taken whatever the length of
// the working folder's path.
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
#else
        // A path the system takes as it stands ("\\?\C:\...", "\\.\..."), which
        // fs::absolute() would put behind the current drive.
        if (bestand.starts_with("\\\\?\\") || bestand.starts_with("\\\\.\\")) return bestand;
#endif
        std::error_code ec;
        const fs::path absoluut = fs::absolute(padvanutf8(bestand), ec);
        return utf8vanpad(ec ? padvanutf8(bestand) : absoluut);
    }

private:
    std::string werkmap_;  // empty when it could not be asked: then as fs::absolute() does each time
};

int gebruiksfout(const std::string& tekst) {
    meld(tekst);
    schrijf(stderr, "Probeer 'omzetten --help' voor meer informatie.\n");
    return 2;
}

// The window's operations, answered from the command line.
class Opdrachtregel : public Hoofdscherm {
public:
    // `pad` as given, `volledig` as messages name it.
    Opdrachtregel(bool bv, std::string pad, std::string volledig, bool terminal)
        : bv_(bv), pad_(std::move(pad)), volledig_(std::move(volledig)), terminal_(terminal) {}

    bool bvgekozen() override { return bv_; }
    std::string gekozenpad() override { return pad_; }
    std::string getoondpad() override { return volledig_; }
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
        schrijf(stderr, "\r" + toonbaar(volledig_) + ": " + getal);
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
    std::string volledig_;
    bool terminal_;
    int getoond_ = -1;
    bool regelopen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    stelstromenin();
    const std::vector<std::string> args = argumenten(argc, argv);
    const Optiesgelezen gelezen = leesopties(args);
    if (!gelezen.opties) return gebruiksfout(gelezen.fout);
    const Opties& opties = *gelezen.opties;
    if (opties.actie == Opties::Actie::hulp || opties.actie == Opties::Actie::versie) {
        schrijf(stdout, opties.actie == Opties::Actie::hulp ? hulptekst : versietekst);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const bool bv = opties.bv;
    const bool soortgekozen = opties.soortgekozen;
    const bool controleren = opties.actie == Opties::Actie::controleren;
    const std::optional<std::string>& verslagnaam = opties.verslag;
    const bool nul = opties.nul;
    const std::optional<std::string>& tabellen = opties.tabellen;
    const std::vector<std::string>& bestanden = opties.bestanden;
    if (controleren) {
        if (!bestanden.empty()) return gebruiksfout("--controleer controleert de tabellen en neemt geen BESTAND");
        if (verslagnaam) return gebruiksfout("--verslag hoort bij het omzetten, niet bij --controleer");
        const fs::path map = tabellen ? padvanutf8(*tabellen) : programmamap(argv[0]);
        return controleertabellen(map, !soortgekozen || bv, !soortgekozen || !bv);
    }
    if (bestanden.empty()) return gebruiksfout("geen bestand opgegeven");
    const Absoluut absoluutpad;
    const fs::path map = tabellen ? padvanutf8(*tabellen) : programmamap(argv[0]);
    // The report of an earlier run among the inputs (omzetten --verslag
    // verslag.csv *.csv once more): not converted, but replaced.
    std::vector<bool> oudverslag(bestanden.size());
    if (verslagnaam) {
        // Never over an input, one of the copies or a table, in any spelling.
        const std::string& v = *verslagnaam;
        const std::string heelv = absoluutpad(v);
        // Also where a link at its name leads, which is where it is written.
        const std::string echt = utf8vanpad(verslagpad(v)), heelecht = absoluutpad(echt);
        const auto zelfdeplekalsverslag = [&](const std::string& b, const std::string& heelb) {
            return systeem::zelfdeplek(v, heelv, b, heelb) || systeem::zelfdeplek(echt, heelecht, b, heelb);
        };
        std::optional<bool> verslagvanons;  // asked once, when it comes up
        for (std::size_t i = 0; i < bestanden.size(); ++i) {
            const std::string& bestand = bestanden[i];
            const std::string heel = absoluutpad(bestand);
            const bool invoer = zelfdeplekalsverslag(bestand, heel);
            if (invoer && !verslagvanons) verslagvanons = isverslag(padvanutf8(v));
            if (invoer && *verslagvanons) {
                oudverslag[i] = true;
                continue;
            }
            if (invoer || zelfdeplekalsverslag(uitvoerpad(bestand), uitvoerpad(heel)))
                return gebruiksfout("het verslag " + aangehaald(v) + " zou " + aangehaald(bestand) +
                                    " of zijn kopie overschrijven");
        }
        for (const char* naam : {tabelbestandbv, tabelbestandez}) {
            const std::string tabel = utf8vanpad(map / naam);
            if (zelfdeplekalsverslag(tabel, absoluutpad(tabel)))
                return gebruiksfout("het verslag " + aangehaald(v) + " zou de conversietabel " + aangehaald(tabel) +
                                    " overschrijven");
        }
        if (const std::string fout = verslagdoelfout(v); !fout.empty()) return gebruiksfout(fout);
    }

    Onleesbaretabellen onleesbaar;
    std::vector<std::string> waarschuwingen = laadtabellen(map, declaraties, &onleesbaar);
    // Without the chosen table every output would be a mere copy, written
    // over the good results of an earlier call (a typo in --tabellen):
    // nothing is converted.
    if (const std::string& reden = bv ? onleesbaar.bv : onleesbaar.ez; !reden.empty()) {
        for (const std::string& w : waarschuwingen)
            meld(w.starts_with(reden) ? reden + " Er is niets omgezet; elke oudere kopie blijft zoals ze is." : w);
        return 1;
    }
    // The desktop program starts silently with an empty table; a batch is
    // told, unless a warning about that table was given already.
    const fs::path gekozen = map / (bv ? tabelbestandbv : tabelbestandez);
    if ((bv ? declaraties.aantalbv : declaraties.aantalez) == 0 && !genoemd(waarschuwingen, gekozen))
        waarschuwingen.push_back("De conversietabel " + getoond(gekozen) +
                                 " heeft geen ingangen: elke regel wordt ongewijzigd overgenomen.");
    for (const std::string& w : waarschuwingen) meld(w);

    vangonderbrekingen(verwijdertijdelijkbijsignaal);

    // The report is made before the first run; one that cannot be made or
    // written is an error of its own, and the files are converted all the same.
    std::unique_ptr<Verslag> verslag;
    std::string verslagfout;
    if (verslagnaam) {
        try {
            verslag = std::make_unique<Verslag>(verslagpad(*verslagnaam), absoluutpad(*verslagnaam),
                                                verslagrechten(bestanden));
        } catch (const Bestandsfout& fout) {
            verslagfout = fout.what();
        } catch (const Onderbreking&) {
            // A signal during its open: the loop below ends at once and says so.
        }
    }

    const bool terminal = isterminal(stderr);
    // The files are still converted with what the tables hold, but a batch
    // must notice that a table was cut short or empty, or the other table
    // missing or unreadable.
    int status = waarschuwingen.empty() ? 0 : 1;
    int uitvoerfout = 0;  // errno of the first failed write to standard output
    // Outputs and inputs are compared as files, whatever the spelling of
    // their paths (links, "..", a case-insensitive disk): each input by the
    // file it named at the start (the first spelling of it given), and each
    // output written so far with the input it came from, so that a later
    // input with the same output ("a.csv", "a.bak") does not replace it.
    using Bestandsid = systeem::Bestandsid;
    std::vector<std::optional<Bestandsid>> invoerids(bestanden.size());
    std::unordered_map<Bestandsid, std::size_t, systeem::Bestandsidhash> invoervan;
    for (std::size_t i = 0; i < bestanden.size(); ++i) {
        const auto gevonden = systeem::bekijk(padvanutf8(bestanden[i]));
        if (!gevonden || gevonden->map) continue;
        invoerids[i] = gevonden->id;
    }
    // Run again over the same files, the copies of the earlier run are
    // inputs too: they are replaced, not converted. An input that is still
    // converted is never written over.
    const auto vormvan = [](const std::string& pad) { return systeem::naamvorm(padvanutf8(pad).filename()); };
    std::unordered_multimap<std::string, std::size_t> kopievorm;  // the form of each input's copy's name
    for (std::size_t i = 0; i < bestanden.size(); ++i)
        if (invoerids[i]) kopievorm.emplace(vormvan(uitvoerpad(bestanden[i])), i);
    const std::vector<Eerderwerk> vaneerder = eerderwerk(
        invoerids,
        [&](std::size_t i) -> std::optional<Bestandsid> {
            const auto kopie = systeem::bekijk(padvanutf8(uitvoerpad(bestanden[i])));
            if (!kopie) return std::nullopt;
            return kopie->id;
        },
        oudverslag,
        [&](std::size_t j) -> std::optional<std::size_t> {
            const std::string heel = absoluutpad(bestanden[j]);
            for (auto [i, eind] = kopievorm.equal_range(vormvan(bestanden[j])); i != eind; ++i)
                if (i->second != j && systeem::zelfdeplek(uitvoerpad(bestanden[i->second]),
                                                          uitvoerpad(absoluutpad(bestanden[i->second])), bestanden[j], heel))
                    return i->second;
            return std::nullopt;
        });
    for (std::size_t i = 0; i < bestanden.size(); ++i)
        if (invoerids[i] && !oudverslag[i] && vaneerder[i].soort == Eerderwerk::Soort::geen)
            invoervan.emplace(*invoerids[i], i);
    std::unordered_map<Bestandsid, std::string, systeem::Bestandsidhash> geschreven;
    // A disk through FUSE gives each spelling of a name an id of its own:
    // there the outputs and inputs whose names may be one with the output's
    // (the same form, systeem::naamvorm) are compared as places too.
    // Each by the number of its input.
    std::unordered_multimap<std::string, std::size_t> geschrevenvorm, invoervorm;
    for (std::size_t i = 0; i < bestanden.size(); ++i)
        if (invoerids[i] && !oudverslag[i] && vaneerder[i].soort == Eerderwerk::Soort::geen)
            invoervorm.emplace(vormvan(bestanden[i]), i);
    const auto eerderekopie = [&](const std::string& uitpad, const std::string& uitvoer) -> std::optional<std::string> {
        for (auto [i, eind] = geschrevenvorm.equal_range(vormvan(uitpad)); i != eind; ++i) {
            const std::string& eerder = bestanden[i->second];
            const std::string heel = absoluutpad(eerder);
            if (systeem::zelfdeplek(uitpad, uitvoer, uitvoerpad(eerder), uitvoerpad(heel))) return heel;
        }
        return std::nullopt;
    };
    std::string afgebroken;  // the output of the run a signal came in, and what became of it
    std::size_t gedaan = 0;
    for (const std::string& bestand : bestanden) {
        if (onderbreking()) break;
        const std::size_t nummer = gedaan++;
        // Opened as given; named in full, from which the output's name is made.
        const std::string absoluut = absoluutpad(bestand);
        if (oudverslag[nummer]) {
            meld(aangehaald(absoluut) + " wordt niet omgezet: het is het verslag van een eerdere keer; het nieuwe "
                                        "verslag komt ervoor in de plaats.");
            continue;
        }
        if (const Eerderwerk& e = vaneerder[nummer]; e.soort != Eerderwerk::Soort::geen) {
            const std::string van = aangehaald(absoluutpad(bestanden[e.van]));
            meld(aangehaald(absoluut) + " wordt niet omgezet: het is de kopie van " + van + " uit een eerdere keer" +
                 (e.soort == Eerderwerk::Soort::kopie ? "; de nieuwe kopie komt ervoor in de plaats."
                                                      : ", en " + van + " wordt zelf niet omgezet; het blijft zoals het is."));
            continue;
        }
        const std::string uitvoer = uitvoerpad(absoluut);
        const std::string uitpad = uitvoerpad(bestand);
        if (const auto doel = systeem::bekijk(padvanutf8(uitpad))) {
            std::optional<std::string> van;
            if (const auto eerder = geschreven.find(doel->id); eerder != geschreven.end()) van = eerder->second;
            if (!van) van = eerderekopie(uitpad, uitvoer);
            if (van) {
                meld(aangehaald(absoluut) + " wordt niet omgezet: de kopie " + aangehaald(uitvoer) + " is al gemaakt van " +
                     aangehaald(*van) + " en blijft zoals ze is.");
                status = 1;
                continue;
            }
            // The input itself through a link is the run's own refusal.
            std::optional<std::size_t> invoer;
            if (const auto i = invoervan.find(doel->id); i != invoervan.end() && invoerids[nummer] != doel->id)
                invoer = i->second;
            for (auto [i, eind] = invoervorm.equal_range(vormvan(uitpad)); !invoer && i != eind; ++i)
                if (i->second != nummer && invoerids[i->second] != invoerids[nummer] &&
                    systeem::zelfdeplek(uitpad, uitvoer, bestanden[i->second], absoluutpad(bestanden[i->second])))
                    invoer = i->second;
            if (invoer) {
                meld(aangehaald(absoluut) + " wordt niet omgezet: de kopie " + aangehaald(uitvoer) +
                     " is het mappingbestand " + aangehaald(absoluutpad(bestanden[*invoer])) +
                     " van deze opdracht, en een mappingbestand wordt nooit veranderd.");
                status = 1;
                continue;
            }
        }
        Opdrachtregel regel(bv, bestand, absoluut, terminal);
        const auto gemaakt = [&] {
            if (const auto kopie = systeem::bekijk(padvanutf8(uitpad))) geschreven.emplace(kopie->id, absoluut);
            geschrevenvorm.emplace(vormvan(uitpad), nummer);
            errno = 0;
            const std::string lijstregel = nul ? uitvoer + '\0' : toonbaar(uitvoer) + '\n';
            if (!schrijf(stdout, lijstregel) && !uitvoerfout) uitvoerfout = errno ? errno : EIO;
            if (onderbreking()) afgebroken = aangehaald(uitvoer) + " is nog wel helemaal geschreven";
        };
        try {
            const Omgezet omgezet = converteer(regel, declaraties, verslag.get());
            gemaakt();
            // A copy just like its input: the table does not fit the file (a
            // header row, quotes, the wrong code page). A table without
            // entries was said already.
            if (omgezet.bytes > 0 && omgezet.regels == 0 && (bv ? declaraties.aantalbv : declaraties.aantalez) > 0)
                meld(aangehaald(absoluut) + ": geen enkele regel omgezet; controleer de tabel met omzetten --controleer");
        } catch (const Conversiefout& fout) {
            meld(fout.what());
            status = 1;
            // In place, though not made lasting: still not to be replaced.
            if (fout.geschreven()) gemaakt();
        } catch (const Onderbreking&) {
            afgebroken = aangehaald(uitvoer) + " is niet geschreven";
            break;
        } catch (const std::exception& fout) {
            // Last resort, as the window has: the run has unwound (no
            // temporary file), where std::terminate would not have.
            meld("bij het omzetten van " + aangehaald(absoluut) + " ging iets onverwachts mis (" + fout.what() +
                 "); controleer " + aangehaald(uitvoer) + " voordat u het gebruikt.");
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
    if (verslag && verslag->bestanden.empty()) {
        // Nothing converted: an older report still tells of the older copies.
        verslag.reset();
        std::error_code ec;
        meld("het verslag " + aangehaald(absoluutpad(*verslagnaam)) +
             (fs::exists(padvanutf8(*verslagnaam), ec) ? " blijft zoals het was" : " is niet gemaakt") +
             ": er is geen bestand omgezet.");
    }
    if (verslag) {
        verslag->ongebruikt = ongebruiktetabelregels(*verslag, declaraties, map);
        for (const std::string& m : verslagmeldingen(*verslag, aangehaald(absoluutpad(*verslagnaam)), verslag->ongebruikt))
            meld(m);
        bool inplaats = true;
        try {
            verslag->voltooi();
        } catch (const Bestandsfout& fout) {
            inplaats = fout.geschreven();
            if (!inplaats) {
                verslagfout = fout.what();
            } else {
                meld(fout.what());  // in place, though not made lasting
                status = 1;
            }
        }
        // A signal while the report was finished (its sync, its move): that
        // is done, and the program still ends by the signal.
        if (const int signaal = onderbreking()) {
            if (!verslagfout.empty()) meld("het verslag is niet geschreven. " + verslagfout);
            meld("afgebroken; het verslag " + aangehaald(absoluutpad(*verslagnaam)) +
                 (inplaats && verslagfout.empty() ? " is nog wel helemaal geschreven." : " is niet geschreven."));
            eindigdoor(signaal);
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
