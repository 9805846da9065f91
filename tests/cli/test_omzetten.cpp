// omzetten end to end: the real executable on real files.
#include "core/versie.h"
#include "tests/cli/omzettenstarten.h"
#include "tests/tijdelijkemap.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;

namespace {

struct Omzetten : ::testing::Test {
    Tijdelijkemap map;
    void SetUp() override {
        fs::create_directory(map / "tabellen");
        schrijfbestand(map / "tabellen" / "convtabelbv.csv", "1000;1000 BV\r\nKas;Kasmiddelen\r\n");
        schrijfbestand(map / "tabellen" / "convtabelez.csv", "1000;1000 EZ\r\n");
    }
    std::string pad(const std::string& naam) const { return (map / naam).string(); }
};

TEST_F(Omzetten, HulpEnVersie) {
    auto u = voeruit(map.pad(), OMZETTEN, {"--version"}).value();
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.uit, "omzetten " MAPPING_VERSIE "\n");
    u = voeruit(map.pad(), OMZETTEN, {"--help"}).value();
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.uit.find("Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] BESTAND..."), std::string::npos);
    EXPECT_TRUE(u.fout.empty());
}

TEST_F(Omzetten, Gebruiksfouten) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--soort", "nv", "x.csv"}, {"--soort"}, {"--onbekend", "x.csv"}, {"--tabellen"},
             {"--tabellen", "", "x.csv"}, {"--tabellen=", "x.csv"}}) {
        const auto u = voeruit(map.pad(), OMZETTEN, args).value();
        EXPECT_EQ(u.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(u.fout.rfind("omzetten: ", 0), 0u) << u.fout;
        EXPECT_TRUE(u.uit.empty());
    }
}

TEST_F(Omzetten, ZetBestandenOmMetDeGekozenTabel) {
    schrijfbestand(map / "a.csv", "1000;Kas\r\n2000;Kas KAS\r\n");
    schrijfbestand(map / "b.txt", "1000\n");
    auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("a.csv"), pad("b.txt")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(u.uit, pad("a OMGEZET.csv") + "\n" + pad("b OMGEZET.csv") + "\n");
    EXPECT_TRUE(u.fout.empty()) << u.fout;
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "1000 BV;Kas\r\n2000;Kasmiddelen Kasmiddelen\r\n");
    EXPECT_EQ(leesbestand(map / "b OMGEZET.csv"), "1000 BV\n");

    u = voeruit(map.pad(), OMZETTEN, {"--soort=ez", "--tabellen=" + pad("tabellen"), pad("a.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "1000 EZ;Kas\r\n2000;Kas KAS\r\n");
}

TEST_F(Omzetten, EenFoutStoptDeAnderenNiet) {
    schrijfbestand(map / "goed.csv", "Kas\r\n");
    auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("weg.csv"), pad("goed.csv")}).value();
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.uit, pad("goed OMGEZET.csv") + "\n");
    EXPECT_EQ(u.fout.rfind("omzetten: ", 0), 0u);
    EXPECT_NE(u.fout.find("weg.csv"), std::string::npos);
    EXPECT_FALSE(fs::exists(map / "weg.csv"));
    EXPECT_EQ(leesbestand(map / "goed OMGEZET.csv"), "Kasmiddelen\r\n");
}

TEST_F(Omzetten, TabellenBijHetProgramma) {
    // A copy of the program in a folder of its own finds the tables there,
    // and creates a missing one, as the desktop program does.
    fs::create_directory(map / "prog");
    fs::copy_file(OMZETTEN, map / "prog" / "omzetten");
    fs::copy_file(map / "tabellen" / "convtabelbv.csv", map / "prog" / "convtabelbv.csv");
    schrijfbestand(map / "m.csv", "1000\r\n");
    const auto u = voeruit(map.pad(), (map / "prog" / "omzetten").string(), {pad("m.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), "1000 BV\r\n");
    EXPECT_TRUE(fs::exists(map / "prog" / "convtabelez.csv"));
}

TEST_F(Omzetten, WaarschuwingenEnRelatievePaden) {
    schrijfbestand(map / "m.csv", "1000\r\n");
    const fs::path oud = fs::current_path();
    fs::current_path(map.pad());
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", "bestaatniet", "m.csv"}).value();
    fs::current_path(oud);
    // Converted with empty tables, but the batch hears of it.
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.fout.find("omzetten: De conversietabel"), std::string::npos) << u.fout;
    EXPECT_NE(u.fout.find("convtabelez.csv"), std::string::npos);
    EXPECT_EQ(u.uit, pad("m OMGEZET.csv") + "\n");
    EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), "1000\r\n");
}

TEST_F(Omzetten, SchrijffoutOpStandaarduitvoer) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "geen /dev/full";
    schrijfbestand(map / "m.csv", "1000\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("m.csv")}, {}, "/dev/full").value();
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.fout.find("standaarduitvoer"), std::string::npos) << u.fout;
}

}  // namespace
