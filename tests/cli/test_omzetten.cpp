// omzetten end to end: the real executable on real files.
#include "core/versie.h"
#include "omzettenstarten.h"
#include "gevalnaam.h"
#include "hoofdletterloos.h"
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Names in UTF-8, as omzetten takes and prints them on every system.
fs::path padvan(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string utf8(const fs::path& pad) {
    const std::u8string u = pad.u8string();
    return std::string(u.begin(), u.end());
}

struct Omzetten : ::testing::Test {
    Tijdelijkemap map;
    void SetUp() override {
        fs::create_directory(map / "tabellen");
        schrijfbestand(map / "tabellen" / "convtabelbv.csv", "1000;1000 BV\r\nKas;Kasmiddelen\r\n");
        schrijfbestand(map / "tabellen" / "convtabelez.csv", "1000;1000 EZ\r\n");
    }
    std::string pad(const std::string& naam) const { return utf8(map.pad() / padvan(naam)); }
};

// A table of command lines, as a user types them: the first line of each
// stream and the exit status.
TEST_F(Omzetten, Opdrachtregels) {
    const std::string invoer = pad("in.csv");
    const std::string tabellen = pad("tabellen");
    struct Geval {
        std::vector<std::string> args;
        int status;
        std::string uit, fout;  // first lines; "*" is the copy's path
    };
    const std::string kopie = pad("in OMGEZET.csv");
    for (const Geval& g : std::vector<Geval>{
             {{"--version"}, 0, "omzetten " MAPPING_VERSIE, ""},
             {{"--versi"}, 0, "omzetten " MAPPING_VERSIE, ""},
             {{"--help"}, 0, "Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] [--verslag VERSLAG] [--nul]", ""},
             {{"-h"}, 0, "Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] [--verslag VERSLAG] [--nul]", ""},
             {{"--soort", "EZ", "--tab", tabellen, invoer}, 0, "*", ""},
             {{"--so=Ez", "--tabellen=" + tabellen, invoer}, 0, "*", ""},
             {{"--vers", "v.csv", invoer}, 2, "",
              "omzetten: optie '--vers' is dubbelzinnig; mogelijkheden: '--verslag' '--version'"},
             {{"--nul=ja", invoer}, 2, "", "omzetten: optie '--nul' neemt geen waarde"},
             {{"--soort", "NV", invoer}, 2, "", "omzetten: onbekende soort 'NV' (kies bv of ez)"},
             {{"--tabellen", pad("tabelen"), invoer}, 1, "",
              "omzetten: de conversietabel \"" + utf8(map.pad() / "tabelen" / "convtabelbv.csv") + "\" ontbreekt"},
         }) {
        schrijfbestand(map / "in.csv", "1000;x\r\n");
        const auto u = voeruit(map.pad(), OMZETTEN, g.args).value();
        const std::string waar = g.args[0] + " " + (g.args.size() > 1 ? g.args[1] : "");
        EXPECT_EQ(u.status, g.status) << waar << ": " << u.fout;
        EXPECT_EQ(u.uit.substr(0, u.uit.find('\n')), g.uit == "*" ? kopie : g.uit) << waar;
        EXPECT_EQ(u.fout.substr(0, g.fout.size()), g.fout) << waar;
        if (g.uit == "*") {
            EXPECT_EQ(leesbestand(map / "in OMGEZET.csv"), "1000 EZ;x\r\n") << waar;
        }
    }
}

// --version in the GNU form, --help ending with where to report a fault.
TEST_F(Omzetten, VersieEnHulpVolledig) {
    auto u = voeruit(map.pad(), OMZETTEN, {"--version"}).value();
    EXPECT_NE(u.uit.find("\nCopyright (C) "), std::string::npos) << u.uit;
    EXPECT_NE(u.uit.find("\nLicentie EUPL-1.2"), std::string::npos) << u.uit;
    EXPECT_NE(u.uit.find("GEEN GARANTIE"), std::string::npos) << u.uit;
    EXPECT_TRUE(u.fout.empty());
    u = voeruit(map.pad(), OMZETTEN, {"--help"}).value();
    EXPECT_NE(u.uit.find("  --help, -h "), std::string::npos);
    EXPECT_NE(u.uit.find("\nFouten melden: "), std::string::npos);
    EXPECT_TRUE(u.uit.ends_with(">\n") && u.uit.find("\nThuispagina van Mappingomzetter: <https://") != std::string::npos)
        << u.uit;
}

TEST_F(Omzetten, Gebruiksfouten) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--soort", "nv", "x.csv"}, {"--soort"}, {"--onbekend", "x.csv"}, {"--tabellen"},
             {"--tabellen", "", "x.csv"}, {"--tabellen=", "x.csv"},
             // A file whose name looks like an option (omzetten *.csv), and
             // a soort, with control characters: escaped as names are.
             {"-\x1b]0;titel\a.csv"}, {"--soort", "\x1b[2J", "x.csv"}}) {
        const auto u = voeruit(map.pad(), OMZETTEN, args).value();
        EXPECT_EQ(u.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(u.fout.rfind("omzetten: ", 0), 0u) << u.fout;
        EXPECT_EQ(u.fout.find_first_of("\x1b\a"), std::string::npos) << u.fout;
        EXPECT_TRUE(u.uit.empty());
    }
    const auto u = voeruit(map.pad(), OMZETTEN, {"-\x1b]0;titel\a.csv"}).value();
    EXPECT_EQ(u.fout.substr(0, u.fout.find('\n')), "omzetten: onbekende optie '-\\033]0;titel\\a.csv'");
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

// Run again over the same files (omzetten *.csv once more): the copies and
// the report of the earlier run are among the inputs. Each is replaced by
// the new one with a line saying so, not converted, and the exit status
// stays 0; a copy of a copy stays as it is. Anything else in the report's
// place is still a usage error.
struct Herhaling {
    const char* naam;
    std::vector<std::pair<std::string, std::string>> bestanden;  // name, content
    const char* koppeling;                                       // k.csv -> this name, or nullptr
    std::vector<std::string> args;  // names in the folder; "--verslag" takes the next
    int status;
    std::vector<std::string> meldingen;  // "x <- y": x is the copy y writes; "x <= y": and stays; "x": the report
    std::vector<std::pair<std::string, std::string>> daarna;  // name, content after the run
};
void PrintTo(const Herhaling& h, std::ostream* os) { *os << h.naam; }

class Herhalen : public Omzetten, public ::testing::WithParamInterface<Herhaling> {};

TEST_P(Herhalen, VervangtWatDeVorigeKeerSchreef) {
    const Herhaling& h = GetParam();
#ifdef _WIN32
    if (h.koppeling) GTEST_SKIP() << "koppelingen";
#endif
    for (const auto& [naam, inhoud] : h.bestanden) schrijfbestand(map.pad() / padvan(naam), inhoud);
#ifndef _WIN32
    if (h.koppeling) fs::create_symlink(h.koppeling, map / "k.csv");
#endif
    std::vector<std::string> args = {"--tabellen", pad("tabellen")};
    for (const std::string& a : h.args) args.push_back(a.starts_with("--") ? a : pad(a));
    const auto u = voeruit(map.pad(), OMZETTEN, args).value();
    EXPECT_EQ(u.status, h.status) << u.fout;
    std::string fout;
    for (const std::string& m : h.meldingen) {
        const std::size_t pijl = m.find(" <");
        if (pijl == std::string::npos) {
            fout += "omzetten: \"" + pad(m) + "\" wordt niet omgezet: het is het verslag van een eerdere keer; het "
                                              "nieuwe verslag komt ervoor in de plaats.\n";
            continue;
        }
        const std::string van = "\"" + pad(m.substr(pijl + 4)) + "\"";
        fout += "omzetten: \"" + pad(m.substr(0, pijl)) + "\" wordt niet omgezet: het is de kopie van " + van +
                " uit een eerdere keer" +
                (m[pijl + 2] == '-' ? "; de nieuwe kopie komt ervoor in de plaats.\n"
                                    : ", en " + van + " wordt zelf niet omgezet; het blijft zoals het is.\n");
    }
    if (h.status == 2) {
        EXPECT_NE(u.fout.find("omzetten: het verslag \"" + pad("v.csv") + "\" zou"), std::string::npos) << u.fout;
        EXPECT_EQ(u.uit, "");
    } else {
        const bool metverslag = std::find(h.args.begin(), h.args.end(), "--verslag") != h.args.end();
        EXPECT_EQ(metverslag ? u.fout.substr(0, fout.size()) : u.fout, fout);  // the report's totals follow
    }
    for (const auto& [naam, inhoud] : h.daarna) EXPECT_EQ(leesbestand(map.pad() / padvan(naam)), inhoud) << naam;
    // No copy of a copy is made.
    bool kopievankopie = false;
    for (const auto& b : h.bestanden) kopievankopie = kopievankopie || b.first == "m OMGEZET OMGEZET.csv";
    EXPECT_EQ(fs::exists(map / "m OMGEZET OMGEZET.csv"), kopievankopie);
}

const std::pair<std::string, std::string> mapping{"m.csv", "Kas\r\n"}, oudekopie{"m OMGEZET.csv", "1000 BV\r\n"};
const std::string eenverslag =
    "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\nm.csv;1;2;Kas;Kasmiddelen;Kas\r\n";

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Herhalen,
    ::testing::Values(
        Herhaling{"kopieeerst", {mapping, oudekopie}, nullptr, {"m OMGEZET.csv", "m.csv"}, 0,
                  {"m OMGEZET.csv <- m.csv"}, {{"m OMGEZET.csv", "Kasmiddelen\r\n"}, mapping}},
        Herhaling{"kopiedaarna", {mapping, oudekopie}, nullptr, {"m.csv", "m OMGEZET.csv"}, 0,
                  {"m OMGEZET.csv <- m.csv"}, {{"m OMGEZET.csv", "Kasmiddelen\r\n"}, mapping}},
        Herhaling{"kopieviaeenkoppeling", {mapping, oudekopie}, "m OMGEZET.csv", {"k.csv", "m.csv"}, 0,
                  {"k.csv <- m.csv"}, {{"k.csv", "Kasmiddelen\r\n"}, mapping}},
        Herhaling{"kopievaneenkopie",
                  {mapping, oudekopie, {"m OMGEZET OMGEZET.csv", "1000 BV\r\n"}},
                  nullptr,
                  {"m OMGEZET OMGEZET.csv", "m OMGEZET.csv", "m.csv"},
                  0,
                  {"m OMGEZET OMGEZET.csv <= m OMGEZET.csv", "m OMGEZET.csv <- m.csv"},
                  {{"m OMGEZET.csv", "Kasmiddelen\r\n"}, {"m OMGEZET OMGEZET.csv", "1000 BV\r\n"}, mapping}},
        Herhaling{"verslag",
                  {mapping, oudekopie, {"v.csv", eenverslag.substr(0, eenverslag.find('\n') + 1) + "m.csv;1;;;;1000\r\n"}},
                  nullptr,
                  {"--verslag", "v.csv", "m OMGEZET.csv", "m.csv", "v.csv"},
                  0,
                  {"m OMGEZET.csv <- m.csv", "v.csv"},
                  {{"v.csv", eenverslag}, {"m OMGEZET.csv", "Kasmiddelen\r\n"}}},
        Herhaling{"alleenalsverslaggenoemd", {mapping, {"v.csv", eenverslag}}, nullptr, {"m.csv", "v.csv"}, 0, {},
                  {{"v OMGEZET.csv", "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n"
                                     "m.csv;1;2;Kasmiddelen;Kasmiddelenmiddelen;Kasmiddelen\r\n"}}},
        Herhaling{"geenverslag", {mapping, {"v.csv", "Kas;1000\r\n"}}, nullptr, {"--verslag", "v.csv", "m.csv", "v.csv"},
                  2, {}, {{"v.csv", "Kas;1000\r\n"}}},
        Herhaling{"alleendekopregel", {mapping, {"v.csv", eenverslag.substr(0, 20)}}, nullptr,
                  {"--verslag", "v.csv", "v.csv", "m.csv"}, 2, {}, {{"v.csv", eenverslag.substr(0, 20)}}}),
    Gevalnaam{});

// A copy in which no line was rewritten is told of on standard error, with
// the exit status unchanged: also for a large input, whose parts are
// matched side by side, with a report or without. A copy with one line
// rewritten, an empty input and a table without entries (warned of already)
// are not.
TEST_F(Omzetten, GeenEnkeleRegelOmgezet) {
    std::string groot;
    while (groot.size() < (std::size_t{3} << 20)) groot += "2000;Bank;OS.BANK\r\n";
    std::string eenomgezet = groot;
    eenomgezet.insert(groot.size() / 2 + 19 - (groot.size() / 2) % 19, "2100;Kas;OS.KAS\r\n");
    schrijfbestand(map / "tabellen" / "convtabelez.csv", "");
    struct Geval {
        const char* naam;
        std::string invoer;
        std::vector<std::string> opties;
        bool gemeld;
        int status;
    };
    for (const Geval& g : std::vector<Geval>{{"eenregel", "Kas;1000\r\n", {}, false, 0},
                                             {"klein", "2000;Bank\r\n3000;Debiteuren\r\n", {}, true, 0},
                                             {"groot", groot, {}, true, 0},
                                             {"grootmetverslag", groot, {"--verslag", pad("v.csv")}, true, 0},
                                             {"grooteen", eenomgezet, {}, false, 0},
                                             {"grooteenmetverslag", eenomgezet, {"--verslag", pad("v.csv")}, false, 0},
                                             {"leeg", "", {}, false, 0},
                                             {"tabelzonderingangen", "2000;Bank\r\n", {"--soort", "ez"}, false, 1}}) {
        schrijfbestand(map / "m.csv", g.invoer);
        std::vector<std::string> args = {"--tabellen", pad("tabellen")};
        args.insert(args.end(), g.opties.begin(), g.opties.end());
        args.push_back(pad("m.csv"));
        const auto u = voeruit(map.pad(), OMZETTEN, args).value();
        EXPECT_EQ(u.status, g.status) << g.naam << u.fout;
        EXPECT_EQ(u.uit, pad("m OMGEZET.csv") + "\n") << g.naam;
        const std::string melding =
            "omzetten: \"" + pad("m.csv") + "\": geen enkele regel omgezet; controleer de tabel met omzetten --controleer\n";
        EXPECT_EQ(u.fout.find(melding) != std::string::npos, g.gemeld) << g.naam << ": " << u.fout;
        if (g.gemeld) {
            EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), g.invoer) << g.naam;
        }
    }
}

TEST_F(Omzetten, TabellenBijHetProgramma) {
    // A copy of the program in a folder of its own finds the tables there,
    // and creates a missing one, as the desktop program does; also where
    // that folder's name is outside ASCII.
    const fs::path prog = map.pad() / padvan("programma-\u00eb");
    fs::create_directory(prog);
    const fs::path kopie = prog / fs::path(OMZETTEN).filename();
    fs::copy_file(OMZETTEN, kopie);
    fs::copy_file(map / "tabellen" / "convtabelbv.csv", prog / "convtabelbv.csv");
    schrijfbestand(map / "m.csv", "1000\r\n");
    const auto u = voeruit(map.pad(), utf8(kopie), {pad("m.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), "1000 BV\r\n");
    EXPECT_TRUE(fs::exists(prog / "convtabelez.csv"));
}

// A typo in --tabellen, relative to the working folder: the table is named
// as given, nothing is converted, and an older output is left as it was.
TEST_F(Omzetten, TikfoutInDeTabelmap) {
    schrijfbestand(map / "m.csv", "1000\r\n");
    schrijfbestand(map / "m OMGEZET.csv", "1000 BV\r\n");
    const fs::path oud = fs::current_path();
    fs::current_path(map.pad());
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", "tabelen", "m.csv"}).value();
    fs::current_path(oud);
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.fout.rfind("omzetten: de conversietabel \"" + utf8(fs::path("tabelen") / "convtabelbv.csv") +
                               "\" ontbreekt en kan niet worden aangemaakt: het bestand of de map bestaat niet. Er "
                               "is niets omgezet; elke oudere kopie blijft zoals ze is.\n",
                           0),
              0u)
        << u.fout;
    EXPECT_EQ(u.uit, "");
    EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), "1000 BV\r\n");
    EXPECT_FALSE(fs::exists(map / "tabelen"));
}

#ifndef _WIN32
// One file named in several spellings, relative to the working folder and
// absolute: each is named as given, joined to the working folder, and only
// the first is converted; another file in a subfolder still is.
TEST_F(Omzetten, EenBestandInVeleSpellingen) {
    fs::create_directory(map / "sub");
    schrijfbestand(map / "a.csv", "Kas\r\n");
    schrijfbestand(map / "sub" / "b.csv", "Kas\r\n");
    const fs::path oud = fs::current_path();
    fs::current_path(map.pad());
    const std::string m = utf8(fs::current_path());
    const std::vector<std::string> anders = {"./a.csv", "sub/../a.csv", ".//a.csv", m + "/a.csv", "a.bak"};
    std::vector<std::string> args = {"--tabellen", "tabellen", "a.csv"};
    args.insert(args.end(), anders.begin(), anders.end());
    args.push_back("sub/b.csv");
    const auto u = voeruit(map.pad(), OMZETTEN, args).value();
    fs::current_path(oud);
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.uit, m + "/a OMGEZET.csv\n" + m + "/sub/b OMGEZET.csv\n");
    std::string fouten;
    for (const std::string& a : anders) {
        const std::string absoluut = a.starts_with('/') ? a : m + "/" + a;
        fouten += "omzetten: \"" + absoluut + "\" wordt niet omgezet: de kopie \"" +
                  absoluut.substr(0, absoluut.size() - 4) + " OMGEZET.csv\" is al gemaakt van \"" + m +
                  "/a.csv\" en blijft zoals ze is.\n";
    }
    EXPECT_EQ(u.fout, fouten);
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "Kasmiddelen\r\n");
    EXPECT_EQ(leesbestand(map / "sub" / "b OMGEZET.csv"), "Kasmiddelen\r\n");
}
#endif

#ifndef _WIN32
// Names with control characters or bytes that are not UTF-8 (POSIX names
// are bytes): in the list and in messages shown with escapes, one path to a
// line; with --nul each path exactly as it is, ended by NUL.
TEST_F(Omzetten, NamenMetStuurtekens) {
    struct Naam {
        std::string invoer, getoond;  // the output's name as shown
    };
    const std::vector<Naam> namen{
        {"a\x1b[31mb.csv", "a\\033[31mb OMGEZET.csv"},
        {"regel\neinde.csv", "regel\\neinde OMGEZET.csv"},
        {"tab\t\\r.csv", "tab\\t\\\\r OMGEZET.csv"},
        {"c1-\xc2\x9b.csv", "c1-\\302\\233 OMGEZET.csv"},
        {"latijn-\xe9\x7f.csv", "latijn-\\351\\177 OMGEZET.csv"},
        {"gewoon\\teken.csv", "gewoon\\teken OMGEZET.csv"},
    };
    std::vector<std::string> args{"--tabellen", pad("tabellen")};
    std::string lijst, nullijst;
    for (const Naam& n : namen) {
        schrijfbestand(map / n.invoer, "Kas\r\n");
        args.push_back(pad(n.invoer));
        lijst += pad(n.getoond) + "\n";
        nullijst += pad(n.invoer.substr(0, n.invoer.size() - 4) + " OMGEZET.csv") + '\0';
    }
    args.push_back(pad("weg\x1b]0;titel\x07.csv"));
    auto u = voeruit(map.pad(), OMZETTEN, args).value();
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.uit, lijst);
    EXPECT_EQ(u.fout, "omzetten: het bestand \"" + pad("weg\\033]0;titel\\a.csv") +
                          "\" kan niet worden geopend: het bestand of de map bestaat niet.\n");
    for (const Naam& n : namen)
        EXPECT_EQ(leesbestand(map / (n.invoer.substr(0, n.invoer.size() - 4) + " OMGEZET.csv")), "Kasmiddelen\r\n");
    args.insert(args.begin(), "-0");
    args.pop_back();
    u = voeruit(map.pad(), OMZETTEN, args).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(u.uit, nullijst);
    u = voeruit(map.pad(), OMZETTEN, {"--nul", "--tabellen", pad("tabellen"), pad("gewoon\\teken.csv")}).value();
    EXPECT_EQ(u.uit, pad("gewoon\\teken OMGEZET.csv") + '\0');
}

// A relative name the system takes is taken, also where the working folder
// and the name together are longer than PATH_MAX: files are opened relative
// to the working folder, the report too, and only messages show the full path.
TEST_F(Omzetten, RelatieveNaamInEenDiepeMap) {
    fs::path diep = map.pad();
    while (diep.native().size() < 4030) diep /= std::string(std::min<std::size_t>(200, 4030 - diep.native().size()), 'd');
    fs::create_directories(diep);
    const std::string naam = std::string(196, 'm') + ".csv";
    const std::string verslag = std::string(196, 'v') + ".csv";
    const fs::path oud = fs::current_path();
    fs::current_path(diep);
    schrijfbestand(naam, "1000;Kas\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), "--verslag", verslag, naam}).value();
    const std::string uitvoer = leesbestand(std::string(196, 'm') + " OMGEZET.csv");
    const std::string rijen = fs::exists(verslag) ? leesbestand(verslag) : "";
    fs::current_path(oud);
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(u.uit, diep.string() + "/" + std::string(196, 'm') + " OMGEZET.csv\n");
    EXPECT_EQ(uitvoer, "1000 BV;Kas\r\n");
    // The input named from the report's folder, which holds it.
    EXPECT_EQ(rijen, "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n" + naam +
                         ";1;1;1000;1000 BV;\"1000;Kas\"\r\n");
}
#endif

#ifndef _WIN32
// A device that refuses every write: /dev/full, POSIX only.
TEST_F(Omzetten, SchrijffoutOpStandaarduitvoer) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "geen /dev/full";
    schrijfbestand(map / "m.csv", "1000\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("m.csv")}, {}, "/dev/full").value();
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.fout.find("standaarduitvoer"), std::string::npos) << u.fout;
}
#endif

// Names outside ASCII, and outside the code page of many systems ("\u20ac",
// "\u00eb"): the same output names, bytes and printed paths as any other.
TEST_F(Omzetten, NamenBuitenAscii) {
    const fs::path tabellen = map.pad() / padvan("tabellen \u00eb");
    fs::create_directory(tabellen);
    fs::copy_file(map / "tabellen" / "convtabelbv.csv", tabellen / "convtabelbv.csv");
    fs::copy_file(map / "tabellen" / "convtabelez.csv", tabellen / "convtabelez.csv");
    const fs::path submap = map.pad() / padvan("map \u00e9\u00e9n");
    fs::create_directory(submap);
    const std::string invoer = "1000;Kas\r\n2000;Kas kas\r\n";
    const std::string verwacht = "1000 BV;Kas\r\n2000;Kasmiddelen Kasmiddelen\r\n";
    const std::vector<std::pair<std::string, std::string>> namen{
        {"rekening\u20ac.ab", "rekening OMGEZET.csv"},
        {"lijst-\u00eb\u00ef.csv", "lijst-\u00eb\u00ef OMGEZET.csv"},
        {"\u20ac\u20ac\u20ac\u20ac\u20ac", "\u20ac OMGEZET.csv"}};
    std::vector<std::string> args{"--tabellen", utf8(tabellen)};
    std::string paden;
    for (const auto& [in, uit] : namen) {
        schrijfbestand(submap / padvan(in), invoer);
        args.push_back(utf8(submap / padvan(in)));
        paden += utf8(submap / padvan(uit)) + "\n";
    }
    const auto u = voeruit(map.pad(), OMZETTEN, args).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(u.uit, paden);
    EXPECT_TRUE(u.fout.empty()) << u.fout;
    for (const auto& [in, uit] : namen) {
        EXPECT_EQ(leesbestand(submap / padvan(uit)), verwacht) << uit;
        EXPECT_EQ(leesbestand(submap / padvan(in)), invoer) << in;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(submap), fs::directory_iterator()), 6);

    // A message names such a file as it is called.
    const auto fout = voeruit(map.pad(), OMZETTEN, {"--tabellen", utf8(tabellen), utf8(submap / padvan("weg-\u00eb\u20ac.csv"))}).value();
    EXPECT_EQ(fout.status, 1);
    EXPECT_NE(fout.fout.find("weg-\u00eb\u20ac.csv\" kan niet worden geopend: het bestand of de map bestaat niet"),
              std::string::npos)
        << fout.fout;
}

// Names the report's code page has no letters for (UTF-16 on Windows): each
// stays a name of its own in the rows, by number.
TEST_F(Omzetten, NamenBuitenDeCodetabelInHetVerslag) {
    schrijfbestand(map.pad() / padvan("\u65e5\u672c.csv"), "1000;x\r\n");
    schrijfbestand(map.pad() / padvan("\u4e2d\u56fd.csv"), "1000;y\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN,
                           {"--tabellen", pad("tabellen"), "--verslag", pad("v.csv"), pad("\u65e5\u672c.csv"),
                            pad("\u4e2d\u56fd.csv")})
                       .value();
    EXPECT_EQ(u.status, 0) << u.fout;
    const std::string verslag = leesbestand(map / "v.csv");
    EXPECT_NE(verslag.find("\r\n<U+65E5><U+672C>.csv;1;1;1000;1000 BV;\"1000;x\"\r\n"), std::string::npos) << verslag;
    EXPECT_NE(verslag.find("\r\n<U+4E2D><U+56FD>.csv;1;1;1000;1000 BV;\"1000;y\"\r\n"), std::string::npos) << verslag;
}

// Another program holds a file open, as a spreadsheet does with the file it
// shows. On Windows it shares nothing, so neither reading nor replacing it
// can succeed; on POSIX an open file stands in no one's way.
class Vastgehouden {
public:
    explicit Vastgehouden(const fs::path& pad) {
#ifdef _WIN32
        h_ = CreateFileW(pad.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h_, INVALID_HANDLE_VALUE);
#else
        fd_ = open(pad.c_str(), O_RDWR);
        EXPECT_GE(fd_, 0);
#endif
    }
    ~Vastgehouden() {
#ifdef _WIN32
        CloseHandle(h_);
#else
        close(fd_);
#endif
    }
    Vastgehouden(const Vastgehouden&) = delete;
    Vastgehouden& operator=(const Vastgehouden&) = delete;

private:
#ifdef _WIN32
    HANDLE h_;
#else
    int fd_;
#endif
};

#ifdef _WIN32
constexpr bool opwindows = true;
#else
constexpr bool opwindows = false;
#endif

// Outputs compared as files: "a OMGEZET.csv" and "A OMGEZET.csv" are one
// file where names do not tell case apart (Windows), so the second input is
// refused there and converted elsewhere.
TEST_F(Omzetten, HoofdlettersInDeNaamVanDeKopie) {
    schrijfbestand(map / "a.csv", "Kas\r\n");
    schrijfbestand(map / "A.BAK", "1000\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("a.csv"), pad("A.BAK")}).value();
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "Kasmiddelen\r\n");
    if (opwindows) {
        EXPECT_EQ(u.status, 1);
        EXPECT_EQ(u.uit, pad("a OMGEZET.csv") + "\n");
        EXPECT_EQ(u.fout, "omzetten: \"" + pad("A.BAK") + "\" wordt niet omgezet: de kopie \"" +
                              pad("A OMGEZET.csv") + "\" is al gemaakt van \"" + pad("a.csv") +
                              "\" en blijft zoals ze is.\n");
    } else {
        EXPECT_EQ(u.status, 0) << u.fout;
        EXPECT_EQ(leesbestand(map / "A OMGEZET.csv"), "1000 BV\r\n");
    }
}

#ifdef _WIN32
// Names as Windows has them: a path in the system's own form ("\\?\...") is
// listed as given; a device's name (NUL, CON) and a name Windows refuses get
// a reason in Dutch, never a bare error number; names outside every code
// page come through whole.
TEST_F(Omzetten, NamenZoalsWindowsZeKent) {
    schrijfbestand(map / "in.csv", "Kas\r\n");
    schrijfbestand(map.pad() / padvan("\u65e5\u672c.csv"), "Kas\r\n");
    schrijfbestand(map.pad() / padvan("\u4e2d\u56fd.csv"), "1000\r\n");
    const std::string tabellen = pad("tabellen");
    struct Geval {
        std::vector<std::string> args;
        int status;
        std::string uit;
        const char* melding;  // in standard error; nullptr for none
    };
    const std::string apparaat = "de naam is die van een apparaat van Windows";
    for (const Geval& g : std::vector<Geval>{
             {{"\\\\?\\" + pad("in.csv")}, 0, "\\\\?\\" + pad("in OMGEZET.csv") + "\n", nullptr},
             {{pad("\u65e5\u672c.csv"), pad("\u4e2d\u56fd.csv")}, 0,
              pad("\u65e5\u672c OMGEZET.csv") + "\n" + pad("\u4e2d\u56fd OMGEZET.csv") + "\n", nullptr},
             {{"CON"}, 1, "", apparaat.c_str()},
             {{"nul"}, 1, "", apparaat.c_str()},
             {{"--verslag", "NUL", pad("in.csv")}, 1, pad("in OMGEZET.csv") + "\n", apparaat.c_str()},
             {{"--verslag", pad("a<b.csv"), pad("in.csv")}, 1, pad("in OMGEZET.csv") + "\n", "de naam is ongeldig"}}) {
        std::vector<std::string> args{"--tabellen", tabellen};
        args.insert(args.end(), g.args.begin(), g.args.end());
        const auto u = voeruit(map.pad(), OMZETTEN, args).value();
        EXPECT_EQ(u.status, g.status) << g.args.back() << ": " << u.fout;
        EXPECT_EQ(u.uit, g.uit) << g.args.back();
        if (g.melding) {
            EXPECT_NE(u.fout.find(g.melding), std::string::npos) << u.fout;
        }
        EXPECT_EQ(u.fout.find("foutcode"), std::string::npos) << u.fout;
    }
    EXPECT_EQ(leesbestand(map.pad() / padvan("\u65e5\u672c OMGEZET.csv")), "Kasmiddelen\r\n");
    EXPECT_EQ(leesbestand(map.pad() / padvan("\u4e2d\u56fd OMGEZET.csv")), "1000 BV\r\n");
}
#endif

enum class Opzet { invoerweg, invoerismap, uitvoerismap, uitvoeralleenlezen, uitvoeropen, invoeropen };

struct Bestandsgeval {
    const char* naam;
    Opzet opzet;
    bool mislukt;       // exit status 1 and a message, else converted
    const char* reden;  // in the message
};
void PrintTo(const Bestandsgeval& g, std::ostream* os) { *os << g.naam; }

class Bestandsfouten : public Omzetten, public ::testing::WithParamInterface<Bestandsgeval> {};

// Faults that need no child process of the test: each ends in exit status 1
// and a Dutch message with the file's name and the reason; the input and an
// older output stay as they were, no temporary file remains, and the next
// file given is still converted.
TEST_P(Bestandsfouten, MeldingEnNietsVeranderd) {
    const Bestandsgeval& g = GetParam();
    const fs::path invoer = map / "m.csv";
    const fs::path uitvoer = map / "m OMGEZET.csv";
    const std::string inhoud = "1000;Kas\r\n";
    const std::string ouder = "ouder resultaat\r\n";
    if (g.opzet != Opzet::invoerweg && g.opzet != Opzet::invoerismap) schrijfbestand(invoer, inhoud);
    if (g.opzet == Opzet::invoerismap) fs::create_directory(invoer);
    if (g.opzet == Opzet::uitvoerismap) {
        fs::create_directory(uitvoer);
        schrijfbestand(uitvoer / "binnen", ouder);
    } else {
        schrijfbestand(uitvoer, ouder);
    }
    if (g.opzet == Opzet::uitvoeralleenlezen)
        fs::permissions(uitvoer, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    schrijfbestand(map / "goed.csv", "Kas\r\n");

    Uitkomst u;
    {
        std::unique_ptr<Vastgehouden> open;
        if (g.opzet == Opzet::uitvoeropen) open = std::make_unique<Vastgehouden>(uitvoer);
        if (g.opzet == Opzet::invoeropen) open = std::make_unique<Vastgehouden>(invoer);
        u = voeruit(map.pad(), OMZETTEN, {"--tabellen", pad("tabellen"), pad("m.csv"), pad("goed.csv")}).value();
    }
    fs::permissions(uitvoer, fs::perms::owner_write, fs::perm_options::add);

    const std::string goed = pad("goed OMGEZET.csv") + "\n";
    EXPECT_EQ(leesbestand(map / "goed OMGEZET.csv"), "Kasmiddelen\r\n");
    if (g.opzet != Opzet::invoerweg && g.opzet != Opzet::invoerismap) {
        EXPECT_EQ(leesbestand(invoer), inhoud);
    }
    if (g.mislukt) {
        EXPECT_EQ(u.status, 1);
        EXPECT_EQ(u.uit, goed);
        const bool invoerfout = g.opzet == Opzet::invoerweg || g.opzet == Opzet::invoerismap || g.opzet == Opzet::invoeropen;
        // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
        std::string begin = "omzetten: het bestand \"";
        begin += pad(invoerfout ? "m.csv" : "m OMGEZET.csv");
        begin += '"';
        EXPECT_EQ(u.fout.rfind(begin, 0), 0u) << u.fout;
        EXPECT_NE(u.fout.find(g.reden), std::string::npos) << u.fout;
        EXPECT_EQ(leesbestand(g.opzet == Opzet::uitvoerismap ? uitvoer / "binnen" : uitvoer), ouder);
    } else {
        EXPECT_EQ(u.status, 0) << u.fout;
        EXPECT_EQ(u.uit, pad("m OMGEZET.csv") + "\n" + goed);
        EXPECT_EQ(leesbestand(uitvoer), "1000 BV;Kas\r\n");
    }
    for (const auto& e : fs::directory_iterator(map.pad()))
        EXPECT_NE(e.path().extension(), ".tmp") << utf8(e.path());
    EXPECT_EQ(g.opzet == Opzet::invoerweg, !fs::exists(invoer));
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Bestandsfouten,
    ::testing::Values(
        Bestandsgeval{"invoerweg", Opzet::invoerweg, true, "bestaat niet"},
        Bestandsgeval{"invoerismap", Opzet::invoerismap, true, "een map"},
        Bestandsgeval{"uitvoerismap", Opzet::uitvoerismap, true, "een map"},
        // Windows keeps a read-only file as it is; on POSIX only the folder's
        // rights count for replacing it.
        Bestandsgeval{"uitvoeralleenlezen", Opzet::uitvoeralleenlezen, opwindows, "alleen-lezen"},
        Bestandsgeval{"uitvoeropen", Opzet::uitvoeropen, opwindows, "geopend in een ander programma"},
        Bestandsgeval{"invoeropen", Opzet::invoeropen, opwindows, "geopend in een ander programma"}),
    Gevalnaam());

}  // namespace

namespace {

// Names that a disk ignoring case takes for one file are one file, also
// while neither exists yet: the report never replaces an input, a copy or a
// table by another case of its name, and a copy never replaces an earlier
// copy or an input. On Windows in any folder, on Linux on exFAT (through
// FUSE, where each spelling even has an inode number of its own).
struct Hoofdlettergeval {
    const char* naam;
    std::vector<std::string> args;  // after --tabellen, names relative to the folder
    int status;
    const char* melding;  // in standard error
    std::vector<std::pair<std::string, std::string>> bestanden;  // name and what it holds afterwards ("" for absent)
};
void PrintTo(const Hoofdlettergeval& g, std::ostream* os) { *os << g.naam; }

class Hoofdletters : public ::testing::TestWithParam<Hoofdlettergeval> {
protected:
    static void SetUpTestSuite() { schijf_ = new Hoofdletterloos; }
    static void TearDownTestSuite() {
        delete schijf_;
        schijf_ = nullptr;
    }
    static Hoofdletterloos* schijf_;
};
Hoofdletterloos* Hoofdletters::schijf_ = nullptr;

TEST_P(Hoofdletters, EenBestandVoorDeSchijf) {
    if (schijf_->pad().empty()) GTEST_SKIP() << schijf_->waarom();
    const Hoofdlettergeval& g = GetParam();
    const fs::path map = schijf_->pad() / g.naam;
    fs::create_directories(map / "tab");
    schrijfbestand(map / "tab" / "convtabelbv.csv", "1000;1000 BV\r\nKas;Kasmiddelen\r\n");
    schrijfbestand(map / "in.csv", "1000;Kas\r\n");
    schrijfbestand(map / "a.csv", "Kas\r\n");
    schrijfbestand(map / "A.BAK", "1000\r\n");
    schrijfbestand(map / "b.csv", "1000\r\n");
    schrijfbestand(map / "B OMGEZET.csv", "met de hand\r\n");
    schrijfbestand(map / padvan("\u00e9\u00e9n.csv"), "1000\r\n");
    // Options as they stand, names in full.
    std::vector<std::string> args{"--tabellen", utf8(map / "tab")};
    for (const std::string& a : g.args) args.push_back(a.starts_with("--") || a == "ez" ? a : utf8(map / padvan(a)));
    const auto u = voeruit(map, OMZETTEN, args).value();
    EXPECT_EQ(u.status, g.status) << u.fout;
    EXPECT_NE(u.fout.find(g.melding), std::string::npos) << u.fout;
    for (const auto& [naam, inhoud] : g.bestanden) {
        if (inhoud.empty()) {
            EXPECT_FALSE(fs::exists(map / naam)) << naam;
        } else {
            EXPECT_EQ(leesbestand(map / naam), inhoud) << naam;
        }
    }
    // Nothing else was made, in any case (the listing shows each name once).
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(map))
        if (!utf8(e.path().filename()).starts_with(".")) namen.push_back(utf8(e.path().filename()));
    std::sort(namen.begin(), namen.end());
    std::vector<std::string> verwacht{"A.BAK", "B OMGEZET.csv", "a.csv", "b.csv", "in.csv", "tab", "\u00e9\u00e9n.csv"};
    for (const auto& [naam, inhoud] : g.bestanden)
        if (!inhoud.empty() && std::find(verwacht.begin(), verwacht.end(), naam) == verwacht.end()) verwacht.push_back(naam);
    // Which case a replaced name keeps is the disk's own affair.
    for (std::vector<std::string>* lijst : {&namen, &verwacht}) {
        for (std::string& n : *lijst)
            for (char& c : n) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        std::sort(lijst->begin(), lijst->end());
    }
    EXPECT_EQ(namen, verwacht);
}

#ifndef _WIN32
// Where the disk tells case apart, names that differ in case are two files:
// the report beside the copy of another case is written, and the question
// leaves nothing behind in the folder.
TEST_F(Omzetten, HoofdlettersWaarDeSchijfZeOnderscheidt) {
    fs::create_directory(map / "leeg");
    schrijfbestand(map / "leeg" / "in.csv", "1000;Kas\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN,
                           {"--tabellen", pad("tabellen"), "--verslag", pad("leeg/IN OMGEZET.csv"), pad("leeg/in.csv")})
                       .value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "leeg" / "in OMGEZET.csv"), "1000 BV;Kas\r\n");
    EXPECT_EQ(leesbestand(map / "leeg" / "IN OMGEZET.csv").rfind("Bestand;Regel;", 0), 0u);
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(map / "leeg")) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"IN OMGEZET.csv", "in OMGEZET.csv", "in.csv"}));
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Hoofdletters,
    ::testing::Values(
        // The report and the copy that is not there yet.
        Hoofdlettergeval{"verslagiskopie", {"--verslag", "IN OMGEZET.csv", "in.csv"}, 2, "in.csv\" of zijn kopie overschrijven",
                         {{"in OMGEZET.csv", ""}, {"in.csv", "1000;Kas\r\n"}}},
        // The report and a table that is not there yet (it would be made
        // empty, then replaced by the report).
        Hoofdlettergeval{"verslagistabel", {"--soort", "ez", "--verslag", "TAB/CONVTABELEZ.CSV", "in.csv"}, 2,
                         "de conversietabel", {{"tab/convtabelez.csv", ""}, {"in OMGEZET.csv", ""}}},
        Hoofdlettergeval{"verslagisinvoer", {"--verslag", "IN.CSV", "in.csv"}, 2, "in.csv\" of zijn kopie overschrijven",
                         {{"in.csv", "1000;Kas\r\n"}}},
        // Letters outside ASCII, as the disk's own table folds them.
        Hoofdlettergeval{"verslagiskopiebuitenascii", {"--verslag", "\u00c9\u00c9N OMGEZET.csv", "\u00e9\u00e9n.csv"}, 2,
                         "n.csv\" of zijn kopie overschrijven", {{"\u00e9\u00e9n OMGEZET.csv", ""}}},
        // A copy and an earlier copy; a copy and an input.
        Hoofdlettergeval{"kopieiskopie", {"a.csv", "A.BAK"}, 1, "A.BAK\" wordt niet omgezet: de kopie",
                         {{"a OMGEZET.csv", "Kasmiddelen\r\n"}}},
        // An input at the place of another's copy is that copy from an
        // earlier run: replaced, not converted.
        Hoofdlettergeval{"kopieisinvoer", {"b.csv", "B OMGEZET.csv"}, 0, "is de kopie van",
                         {{"B OMGEZET.csv", "1000 BV\r\n"}, {"B OMGEZET OMGEZET.csv", ""}}}),
    Gevalnaam());

}  // namespace
