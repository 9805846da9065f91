// The main window's rules, driven as a rendering drives them, through a view
// that records every request in order: start-up and its fallback, the file
// choice, the menus, "Converteren" with its guard, its progress and its
// messages, and a close request during a run.
#include "ui/hoofdschermgedrag.h"

#include "converteer.h"
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace beschrijving;

namespace {

// Drives the main window's rules without any real window. The behaviour object calls a view that
// writes each request as a line of text, and the tests compare those lines, in order, with what a
// rendering should have been asked. Planned calls do not run by themselves: they wait in the
// view's queue until the fixture hands them back to the behaviour object. Reading the log normally
// empties it, so each check covers only what happened since the previous one. The conversion tests
// pass in their own converter or clock where they need to act in the middle of a run or control
// time.
class Opnameweergave final : public Hoofdschermweergave {
public:
    std::vector<std::string> log;
    std::deque<Gepland> gepland;                     // what `plan` asked for, in order
    std::vector<std::string> splashwaarschuwingen;   // what the splash window's reading found
    // Two levels of optional: the outer one empty means no file came with the start, while an
    // outer value holding an empty inner one means a file was asked for but does not exist. The
    // second leads to an error message, the first to nothing.
    std::optional<std::optional<std::string>> bijstartbestand;
    std::deque<std::optional<std::string>> antwoorden; // the file dialog's answers
    bool bv = true;
    bool sluitverzoekinwachtrij = false;
    double randbreedte = 8295;
    std::function<void()> bijsplash;
    // Not owned. The fixture sets it after construction; while it is null the splash line reports
    // -1 for gestart.
    Declaraties* store = nullptr;

    void vraagactivering() override { log.push_back("activering"); }
    // Only notes the request; the delay is logged but never waited for, so a test decides itself
    // when, and whether, the call falls due.
    void plan(Gepland wat, int ms) override
    {
        log.push_back(std::string(wat == Gepland::vangnet ? "plan vangnet " : "plan opstart ") + std::to_string(ms));
        gepland.push_back(wat);
    }
    void centreer() override { log.push_back("centreer"); }
    std::vector<std::string> toonsplash() override
    {
        // The value of gestart goes into the log line because the moment matters: 0 here proves
        // the splash is shown before the program counts as started.
        log.push_back("splash, gestart " + std::to_string(store ? store->gestart : -1));
        if (bijsplash)
            bijsplash();
        return splashwaarschuwingen;
    }
    std::optional<std::optional<std::string>> bijstart() override
    {
        log.push_back("bijstart");
        // Hands the file out once and leaves the outer optional empty, so a second question would
        // be answered with "no file".
        return std::exchange(bijstartbestand, std::nullopt);
    }
    std::optional<std::string> vraagbestand(const std::string& laatste) override
    {
        log.push_back("dialoog vanaf '" + laatste + "'");
        // A test must queue one answer for each time it opens the dialog, because front() on an
        // empty deque is undefined behaviour.
        auto a = antwoorden.front();
        antwoorden.pop_front();
        return a;
    }
    void toonover() override { log.push_back("over"); }
    void melding(std::string_view titel, std::string_view tekst) override
    {
        log.push_back("melding " + std::string(titel) + ": " + std::string(tekst));
    }
    void sluit() override { log.push_back("sluit"); }
    void zettekst(std::string_view naam, const std::string& tekst) override
    {
        log.push_back("tekst " + std::string(naam) + " " + tekst);
    }
    void schakelin(std::string_view naam, bool aan) override
    {
        log.push_back("inschakelen " + std::string(naam) + (aan ? " aan" : " uit"));
    }
    void toon(std::string_view naam, bool zichtbaar) override
    {
        log.push_back((zichtbaar ? "toon " : "verberg ") + std::string(naam));
    }
    bool aangevinkt(std::string_view naam) override
    {
        log.push_back("aangevinkt " + std::string(naam));
        return bv;
    }
    double breedte(std::string_view naam) override
    {
        log.push_back("breedte " + std::string(naam));
        return randbreedte;
    }
    void zetbreedte(std::string_view naam, double twips) override
    {
        (void)twips;
        log.push_back("zetbreedte " + std::string(naam));
    }
    void bezig(bool aan) override { log.push_back(aan ? "bezig" : "niet bezig"); }
    void herteken() override { log.push_back("herteken"); }
    bool leegwachtrij() override
    {
        log.push_back("leeg wachtrij");
        // True at most once per request put in place, like a queued message that is gone once it
        // has been taken out.
        return std::exchange(sluitverzoekinwachtrij, false);
    }

    // The log with each stretch of progress (widths asked and set, repaints)
    // as one "...".
    std::vector<std::string> verloop() const
    {
        // The number of progress steps depends on the converter, so tests of a whole run compare
        // this shortened form. For example "breedte buitenrand", "zetbreedte Shape1", "herteken",
        // "toon Shape1" becomes "...", "toon Shape1". Any other line ends a stretch, and later
        // progress gets a new "...". The log itself is left as it was.
        std::vector<std::string> uit;
        for (const std::string& r : log) {
            const bool voortgang = r == "breedte buitenrand" || r == "zetbreedte Shape1" || r == "herteken";
            if (voortgang && !uit.empty() && uit.back() == "...")
                continue;
            uit.push_back(voortgang ? "..." : r);
        }
        return uit;
    }
    std::vector<std::string> neem()
    {
        return std::exchange(log, {});
    }
};

using Regels = std::vector<std::string>;

// The member order matters: gedrag is built from references to weergave and store, so both must be
// declared before it, and they are destroyed after it.
struct Opzet {
    Declaraties store;
    Opnameweergave weergave;
    Hoofdschermgedrag gedrag;

    explicit Opzet(Hoofdschermgedrag::Omzetter omzetter = {}, Hoofdschermgedrag::Klok klok = {})
        : gedrag(weergave, store, std::move(omzetter), std::move(klok))
    {
        weergave.store = &store;
    }
    // What the rendering does when a planned call is due.
    void voeruit()
    {
        // Each entry is taken off the queue before it is carried out, since verlopen may plan
        // another call; the loop goes on until those have run as well.
        while (!weergave.gepland.empty()) {
            const Gepland wat = weergave.gepland.front();
            weergave.gepland.pop_front();
            gedrag.verlopen(wat);
        }
    }
    // Brings the fixture past start-up with an empty log and an empty queue, so that a test's
    // expectations begin at its own first action.
    void opgestart()
    {
        gedrag.getoond();
        gedrag.geactiveerd();
        voeruit();
        weergave.neem();
    }
};

} // namespace

// Start-up ---------------------------------------------------------------------

TEST(Opstart, EenmaalOpDeEersteActiveringOfNaHetVangnet)
{
    // Both ways in must give the same start. In the fallback case verlopen is called directly, so
    // the entry queued by getoond is still there and voeruit delivers it once more; that late
    // fallback must also do nothing.
    for (const bool activering : {true, false}) {
        SCOPED_TRACE(activering ? "activated" : "no activation: the fallback");
        Opzet o;
        o.gedrag.getoond();
        EXPECT_EQ(o.weergave.neem(), (Regels{"activering", "plan vangnet 500"}));
        if (activering)
            o.gedrag.geactiveerd();
        else
            o.gedrag.verlopen(Gepland::vangnet);
        // Out of the activation's handling: nothing runs yet.
        EXPECT_EQ(o.weergave.neem(), (Regels{"plan opstart 0"}));
        // Another activation and the fallback before the start: still once.
        o.gedrag.geactiveerd();
        o.gedrag.verlopen(Gepland::vangnet);
        o.gedrag.getoond();
        EXPECT_TRUE(o.weergave.neem().empty());
        ASSERT_EQ(o.weergave.gepland.size(), 2u); // the fallback, and the start
        o.voeruit();
        EXPECT_EQ(o.weergave.neem(), (Regels{"centreer", "splash, gestart 0", "bijstart"}));
        EXPECT_EQ(o.store.gestart, 1);
        // Later activations and showings change nothing.
        o.gedrag.geactiveerd();
        o.gedrag.getoond();
        o.gedrag.verlopen(Gepland::vangnet);
        EXPECT_TRUE(o.weergave.neem().empty());
    }
}

TEST(Opstart, ActiveringTijdensDeSplashStartNietOpnieuw)
{
    Opzet o;
    // Runs inside toonsplash, so these calls reach the behaviour object while its own start-up
    // call is still on the stack. Neither may plan a second start or add a line to the log.
    o.weergave.bijsplash = [&] {
        // The window system reports the main window's activation while the
        // splash's modal display still runs.
        o.gedrag.geactiveerd();
        o.gedrag.getoond();
    };
    o.gedrag.geactiveerd();
    o.voeruit();
    EXPECT_EQ(o.weergave.neem(), (Regels{"plan opstart 0", "centreer", "splash, gestart 0", "bijstart"}));
    EXPECT_TRUE(o.weergave.gepland.empty());
}

TEST(Opstart, WaarschuwingenInEenMeldingDanHetBestandVanDeOpdrachtregel)
{
    struct Geval {
        const char* naam;
        std::vector<std::string> waarschuwingen;
        std::optional<std::optional<std::string>> bijstart;
        Regels na; // after the splash
    };
    // The order is fixed: warnings first, joined into one message with an empty line between them,
    // and only then the question about the file. With no warnings there is no message at all.
    const Geval gevallen[] = {
        {"niets", {}, std::nullopt, {"bijstart"}},
        {"een waarschuwing", {"a"}, std::nullopt, {"melding Varnolt Merovast: a", "bijstart"}},
        {"twee, met een lege regel ertussen", {"a", "b"}, std::nullopt,
         {"melding Varnolt Merovast: a\n\nb", "bijstart"}},
        {"een bestaand bestand", {}, std::optional<std::string>("/m/in.csv"),
         {"bijstart", "tekst bestandsnaam /m/in.csv", "inschakelen converteerknop aan"}},
        {"geen bestaand bestand", {"a"}, std::optional<std::string>(),
         {"melding Varnolt Merovast: a", "bijstart", "melding Varnolt Merovast: Openen bestand is mislukt!"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        Opzet o;
        o.weergave.splashwaarschuwingen = g.waarschuwingen;
        o.weergave.bijstartbestand = g.bijstart;
        o.gedrag.geactiveerd();
        o.voeruit();
        Regels verwacht{"plan opstart 0", "centreer", "splash, gestart 0"};
        verwacht.insert(verwacht.end(), g.na.begin(), g.na.end());
        EXPECT_EQ(o.weergave.neem(), verwacht);
    }
}

// The file choice and the menus ---------------------------------------------------

TEST(Bestandskeuze, AnnulerenVeranderdNietsEenKeuzeBlijftTotDeVolgende)
{
    Opzet o;
    o.opgestart();
    // One answer for each of the four openings. The third is a cancel after a choice: the fourth
    // dialog must still start from /m/een.csv, which shows that cancelling keeps the earlier path.
    o.weergave.antwoorden = {std::nullopt, "/m/een.csv", std::nullopt, "/m/twee.csv"};
    for (int i = 0; i < 4; ++i)
        o.gedrag.menu(Menuactie::open);
    EXPECT_EQ(o.weergave.neem(), (Regels{
                                     "dialoog vanaf ''",
                                     "melding Varnolt Merovast: Openen bestand is mislukt!",
                                     "dialoog vanaf ''",
                                     "tekst bestandsnaam /m/een.csv",
                                     "inschakelen converteerknop aan",
                                     "dialoog vanaf '/m/een.csv'",
                                     "melding Varnolt Merovast: Openen bestand is mislukt!",
                                     "dialoog vanaf '/m/een.csv'",
                                     "tekst bestandsnaam /m/twee.csv",
                                     "inschakelen converteerknop aan",
                                 }));
    EXPECT_EQ(o.gedrag.gekozenpad(), "/m/twee.csv");
}

TEST(Menus, SluitEnOver)
{
    Opzet o;
    o.opgestart();
    o.gedrag.menu(Menuactie::over);
    o.gedrag.menu(Menuactie::geen);
    o.gedrag.menu(Menuactie::sluit);
    EXPECT_EQ(o.weergave.neem(), (Regels{"over", "sluit"}));
    // Outside a run a close request is granted at once; during a run the same call returns false.
    EXPECT_TRUE(o.gedrag.sluitverzoek());
}

// The run ---------------------------------------------------------------------------

namespace {

// A chosen input with one line that the BV table's one entry rewrites.
struct Conversie {
    // Must stay declared before invoer, whose initializer uses it to build the path.
    Tijdelijkemap map;
    std::string invoer = (map / "in.csv").string();

    explicit Conversie(Opzet& o)
    {
        schrijfbestand(invoer, "1000;Kas;OS.KAS\r\n");
        // The entry sits at index 1, with the count set to 1 to match. It turns the third field
        // OS.KAS into NW.1000, which gives the output line the tests look for.
        o.store.zet(1, "OS.KAS", "NW.1000");
        o.store.aantalbv = 1;
        o.opgestart();
        o.gedrag.neem(invoer);
        o.weergave.neem();
    }
};

// The shortened log of a successful run. The message comes while the bar is still visible, and the
// bar is hidden after it. Keep "niet bezig" last: the closing test inserts its extra line just
// before the final entry.
const Regels geslaagd{
    "bezig",
    "aangevinkt Option1",
    "...", // the bar's width to 1 twip
    "toon Shape1",
    "toon buitenrand",
    "toon voortglabel",
    "...",
    "leeg wachtrij",
    "...", // the full bar painted before the message
    "melding Bestand gereed...: Bestand is geconverteerd!...",
    "verberg Shape1",
    "verberg buitenrand",
    "verberg voortglabel",
    "niet bezig",
};

} // namespace

TEST(Conversie, VoortgangInVolgordeEnDeSlotmelding)
{
    Opzet o;
    Conversie c(o);
    o.gedrag.converteren();
    EXPECT_EQ(o.weergave.verloop(), geslaagd);
    EXPECT_EQ(leesbestand(uitvoerpad(c.invoer)), "1000;Kas;NW.1000\r\n");
    EXPECT_FALSE(o.gedrag.loopt());
}

TEST(Conversie, EenTweedeKlikTijdensDeRunDoetNiets)
{
    // The converter is passed to the constructor of o, so it reaches o through this pointer, which
    // is filled in right after. That is in time, because the converter is first called by
    // converteren.
    Opzet* zelf = nullptr;
    int runs = 0;
    Opzet o([&](Hoofdscherm& scherm, Declaraties& d) {
        ++runs;
        // This nested call must return without reaching the converter. If it did not, the
        // converter would call itself again and again, and runs would pass 1.
        zelf->gedrag.converteren(); // Enter or a click that came through
        converteer(scherm, d);
    });
    zelf = &o;
    Conversie c(o);
    o.gedrag.converteren();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(o.weergave.verloop(), geslaagd);
}

TEST(Conversie, SluitenTijdensDeRunNaDeSlotmelding)
{
    struct Geval {
        const char* naam;
        bool inwachtrij; // the request waited in the queue (else it came as an event)
    };
    for (const Geval g : {Geval{"als gebeurtenis", false}, Geval{"in de wachtrij", true}}) {
        SCOPED_TRACE(g.naam);
        Opzet* zelf = nullptr;
        Opzet o([&](Hoofdscherm& scherm, Declaraties& d) {
            if (!g.inwachtrij) {
                // The request is refused for now but remembered: the run goes on, and "sluit"
                // follows after the closing message.
                EXPECT_FALSE(zelf->gedrag.sluitverzoek()) << "the window closed during the run";
            }
            zelf->weergave.sluitverzoekinwachtrij = g.inwachtrij;
            converteer(scherm, d);
        });
        zelf = &o;
        Conversie c(o);
        o.gedrag.converteren();
        Regels verwacht = geslaagd;
        // Both routes must end alike, with "sluit" after the bar is hidden and before "niet
        // bezig".
        verwacht.insert(verwacht.end() - 1, "sluit");
        EXPECT_EQ(o.weergave.verloop(), verwacht);
        EXPECT_TRUE(o.gedrag.sluitverzoek());
    }
}

TEST(Conversie, EenFoutAlsMeldingDaarnaWeerBruikbaar)
{
    Opzet o;
    Conversie c(o);
    // Removed after it was chosen, so the choice itself succeeds and the failure first shows up in
    // the run.
    std::filesystem::remove(c.invoer);
    o.gedrag.converteren();
    const Regels log = o.weergave.verloop();
    // Guards the indexing below: size() is unsigned, so size() - 3 on a shorter log would wrap
    // round to a huge index.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "bezig");
    EXPECT_EQ(log[log.size() - 3], "leeg wachtrij");
    // rfind with position 0 only matches at the very start, so this tests that the line begins
    // with the title.
    EXPECT_EQ(log[log.size() - 2].rfind("melding Varnolt Merovast: ", 0), 0u) << log[log.size() - 2];
    EXPECT_NE(log[log.size() - 2].find("in.csv"), std::string::npos) << "the message names the file";
    EXPECT_EQ(log.back(), "niet bezig");
    EXPECT_EQ(std::count(log.begin(), log.end(), "melding Bestand gereed...: Bestand is geconverteerd!..."), 0);
    EXPECT_FALSE(o.gedrag.loopt());
    // A close request is taken again at once.
    EXPECT_TRUE(o.gedrag.sluitverzoek());
}

TEST(Conversie, OnverwachteFoutNoemtInvoerEnUitvoer)
{
    // Throws an int, which no handler for std::exception catches. The bar is shown first, so the
    // expected log also proves that it is hidden again, here before the message rather than after
    // it.
    Opzet o([](Hoofdscherm& scherm, Declaraties&) {
        scherm.toonvoortgang();
        throw 7;
    });
    // A path that holds "%2" and "%1" stays as it is in the message.
    Tijdelijkemap map;
    const std::string invoer = (map / "100%2 %1.csv").string();
    o.opgestart();
    o.gedrag.neem(invoer);
    o.weergave.neem();
    o.gedrag.converteren();
    EXPECT_EQ(o.weergave.verloop(),
              (Regels{"bezig", "...", "toon Shape1", "toon buitenrand", "toon voortglabel", "verberg Shape1",
                      "verberg buitenrand", "verberg voortglabel", "leeg wachtrij",
                      "melding Varnolt Merovast: " + vul(onverwachtefout, invoer, uitvoerpad(invoer)),
                      "niet bezig"}));
    // The check above builds its expectation with vul as well, so a mistake in vul would go unseen
    // there. This one spells the text out: the "%1" and "%2" inside the path must not be filled in
    // a second time.
    EXPECT_EQ(vul(onverwachtefout, invoer, uitvoerpad(invoer)),
              "Bij het converteren van \"" + invoer + "\" ging iets onverwachts mis. Controleer \""
                  + (map / "100%2 %1 OMGEZET.csv").string() + "\" voordat u het gebruikt.");
}

TEST(Conversie, HertekentHoogstensElkeDertigMilliseconden)
{
    using namespace std::chrono;
    steady_clock::time_point nu{};
    // The clock reads nu by reference, so assigning to nu moves time for the behaviour object
    // without any waiting.
    Opzet o({}, [&] { return nu; });
    o.gedrag.toonvoortgang();
    o.weergave.neem();
    std::string hertekend;
    for (const int ms : {0, 10, 29, 30, 31, 59, 60, 200}) {
        nu = steady_clock::time_point{} + milliseconds(ms);
        o.gedrag.zetvulbreedte(100.0f);
        const Regels log = o.weergave.neem();
        // Two lines mean the width was set and then painted; a single line means the repaint was
        // left out.
        hertekend += log.size() == 2 && log.back() == "herteken" ? '1' : '0';
        EXPECT_EQ(log.front(), "zetbreedte Shape1") << "the width is always set";
    }
    // Repaints at 0, 30, 60 and 200 ms. Exactly 30 ms after the last repaint is enough, as at 30
    // and 60, while 59 is only 29 ms after the one at 30 and is skipped.
    EXPECT_EQ(hertekend, "10010011");
    // A new run paints its first width at once.
    o.gedrag.toonvoortgang();
    o.weergave.neem();
    // The clock still stands at 200 ms, the moment of the last repaint, so only the reset by
    // toonvoortgang can let this one through.
    o.gedrag.zetvulbreedte(1.0f);
    EXPECT_EQ(o.weergave.neem().back(), "herteken");
}

TEST(Conversie, VraagtHetVensterOmSoortEnBreedte)
{
    Opzet o;
    o.weergave.bv = false;
    // Both values differ from the view's defaults, so an answer that did not come from the view
    // would fail the test.
    o.weergave.randbreedte = 1234;
    EXPECT_FALSE(o.gedrag.bvgekozen());
    EXPECT_EQ(o.gedrag.buitenbreedte(), 1234.0f);
    EXPECT_EQ(o.weergave.neem(), (Regels{"aangevinkt Option1", "breedte buitenrand"}));
}
