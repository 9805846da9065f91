// The splash window's rules through a recording view: the order of its
// display, the reading once per display whatever the window system reports,
// the timer started after the reading, and the tick that hides it.
#include "ui/laadconvgedrag.h"

#include "ui/beschrijving.h"
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace beschrijving;

namespace {

class Opnameweergave final : public Laadconvweergave {
public:
    std::vector<std::string> log;
    bool getoond = true;
    int laden = 0;   // planned readings not yet run
    int vangnet = 0; // planned fallbacks not yet run
    Declaraties* store = nullptr;

    void centreer() override { log.push_back("centreer"); }
    void vraagactivering() override { log.push_back("activering"); }
    void planvangnet(int ms) override
    {
        log.push_back("vangnet " + std::to_string(ms));
        ++vangnet;
    }
    void planladen() override
    {
        log.push_back("plan laden");
        ++laden;
    }
    void tekennu() override { log.push_back("teken, " + std::to_string(store->aantalbv) + " ingangen"); }
    void starttimer() override { log.push_back("start Timer1, " + std::to_string(store->aantalbv) + " ingangen"); }
    void stoptimer() override { log.push_back("stop Timer1"); }
    bool zichtbaar() override { return getoond; }
    void verberg() override
    {
        log.push_back("verberg");
        getoond = false;
    }
    std::vector<std::string> neem() { return std::exchange(log, {}); }
};

using Regels = std::vector<std::string>;

struct Opzet {
    Tijdelijkemap map;
    Declaraties store;
    Opnameweergave weergave;
    Laadconvgedrag gedrag{weergave, map.pad(), store};
    Opzet() { weergave.store = &store; }
};

} // namespace

TEST(Laadconv, LeestEenmaalPerVertoningNaDeActivering)
{
    for (const bool activering : {true, false}) {
        SCOPED_TRACE(activering ? "activated" : "no activation: the fallback");
        Opzet o;
        schrijfbestand(o.map / "convtabelbv.csv", "Kas;Kasmiddelen\r\n");
        o.gedrag.getoond();
        EXPECT_EQ(o.weergave.neem(), (Regels{"centreer", "activering", "vangnet 500"}));
        if (activering)
            o.gedrag.geactiveerd();
        else
            o.gedrag.vangnet();
        o.gedrag.geactiveerd();
        o.gedrag.vangnet();
        EXPECT_EQ(o.weergave.neem(), (Regels{"plan laden"})) << "once, out of the activation's handling";
        o.gedrag.laden();
        // Painted before the reading, the 3000 ms counted from its end.
        EXPECT_EQ(o.weergave.neem(), (Regels{"centreer", "teken, 0 ingangen", "start Timer1, 1 ingangen"}));
        EXPECT_TRUE(o.gedrag.waarschuwingen().empty());
        o.gedrag.tik();
        EXPECT_EQ(o.weergave.neem(), (Regels{"stop Timer1", "verberg"}));
        // The fallback of a display that is over does nothing.
        o.gedrag.vangnet();
        EXPECT_TRUE(o.weergave.neem().empty());
        // A second display reads again.
        o.weergave.getoond = true;
        o.gedrag.getoond();
        o.gedrag.geactiveerd();
        EXPECT_EQ(o.weergave.neem(), (Regels{"centreer", "activering", "vangnet 500", "plan laden"}));
    }
}

TEST(Laadconv, WaarschuwingenVanHetLezen)
{
    Opzet o;
    // "convtabelbv.csv" a folder: it cannot be read.
    std::filesystem::create_directory(o.map / "convtabelbv.csv");
    o.gedrag.getoond();
    o.gedrag.geactiveerd();
    o.gedrag.laden();
    ASSERT_EQ(o.gedrag.waarschuwingen().size(), 1u);
    EXPECT_NE(o.gedrag.waarschuwingen()[0].find("convtabelbv.csv"), std::string::npos) << o.gedrag.waarschuwingen()[0];
    EXPECT_EQ(o.weergave.log.back(), "start Timer1, 0 ingangen") << "the timer starts all the same";
    // The missing one is made, empty.
    EXPECT_TRUE(std::filesystem::exists(o.map / "convtabelez.csv"));
    // A later reading starts afresh.
    std::filesystem::remove(o.map / "convtabelbv.csv");
    o.gedrag.laden();
    EXPECT_TRUE(o.gedrag.waarschuwingen().empty());
}
