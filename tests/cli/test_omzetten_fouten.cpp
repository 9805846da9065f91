// omzetten under faults and on awkward input: the real executable on real
// files. A fault ends in exit status 1 and a Dutch message naming the file and
// the reason; the files around it stay as they were; the other files given
// are still converted.
#include "omzettenstarten.h"
#include "gevalnaam.h"
#include "kindproces.h"
#include "tijdelijkemap.h"
#include "vasthouden.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <map>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Every file below `map`, by relative path, with its content.
std::map<std::string, std::string> inhoud(const fs::path& map) {
    std::map<std::string, std::string> uit;
    for (const auto& e : fs::recursive_directory_iterator(map)) {
        const std::string naam = e.path().lexically_relative(map).string();
        if (e.is_symlink()) uit[naam] = "<koppeling naar " + fs::read_symlink(e.path()).string() + ">";
        else if (e.is_fifo()) uit[naam] = "<fifo>";
        else uit[naam] = e.is_directory() ? "<map>" : leesbestand(e.path());
    }
    return uit;
}

constexpr fs::perms iedereen = fs::perms::all;
constexpr fs::perms lezen = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms mapzonderschrijven =
    lezen | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
const std::string ouderesultaat = "oudere uitvoer\r\n";

// A copy of omzetten and its tables in a folder every user may read, a
// folder "fout" for the faulty file and a folder "goed" for a sound one,
// both writable by every user.
struct Opzet : ::testing::Test {
    Tijdelijkemap map;
    std::string programma;
    fs::path fout = map / "fout";
    fs::path goed = map / "goed";

    void SetUp() override {
        fs::permissions(map.pad(), mapzonderschrijven | fs::perms::owner_write);
        fs::create_directory(map / "prog");
        fs::permissions(map / "prog", mapzonderschrijven | fs::perms::owner_write);
        programma = (map / "prog" / "omzetten").string();
        fs::copy_file(OMZETTEN, programma);
        fs::permissions(programma, mapzonderschrijven);
        schrijfbestand(map / "prog" / "convtabelbv.csv", "nooit;x\r\nKas;Kasmiddelen\r\n");
        schrijfbestand(map / "prog" / "convtabelez.csv", "");
        for (const auto& m : {fout, goed}) {
            fs::create_directory(m);
            fs::permissions(m, iedereen);
        }
        schrijfbestand(goed / "g.csv", "Kas\r\n");
        // Whatever the umask, every user may read what the test wrote.
        for (const auto& e : fs::recursive_directory_iterator(map.pad()))
            if (e.is_regular_file()) fs::permissions(e.path(), lezen, fs::perm_options::add);
    }
    void TearDown() override {
        fs::permissions(fout, fs::perms::owner_all);
        for (const auto& e : fs::directory_iterator(fout))
            if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all);
    }
};

struct Fout {
    const char* naam;
    std::function<void(const fs::path& map)> maak;  // makes fout/m.csv and the fault
    Kindopties opties;
    const char* genoemd;  // the file named, in fout/
    const char* reden;
};
void PrintTo(const Fout& f, std::ostream* os) { *os << f.naam; }

class Fouten : public Opzet, public ::testing::WithParamInterface<Fout> {};

TEST_P(Fouten, StatusEenEnNietsVeranderd) {
    const Fout& f = GetParam();
    f.maak(fout);
    const auto voor = inhoud(fout);
    const auto u = voeruit(map.pad(), programma, {(fout / "m.csv").string(), (goed / "g.csv").string()}, f.opties);
    if (!u) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    EXPECT_EQ(u->status, 1) << u->fout;
    EXPECT_EQ(u->uit, (goed / "g OMGEZET.csv").string() + "\n");
    EXPECT_EQ(u->fout.rfind("omzetten: ", 0), 0u) << u->fout;
    EXPECT_NE(u->fout.find("\"" + (fout / f.genoemd).string() + "\""), std::string::npos) << u->fout;
    EXPECT_NE(u->fout.find(f.reden), std::string::npos) << u->fout;
    EXPECT_EQ(std::count(u->fout.begin(), u->fout.end(), '\n'), 1) << u->fout;
    fs::permissions(fout, fs::perms::owner_all);
    EXPECT_EQ(inhoud(fout), voor);  // input, older output, no temporary file
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
}

void metouder(const fs::path& m, const std::string& invoer) {
    schrijfbestand(m / "m.csv", invoer);
    schrijfbestand(m / "m OMGEZET.csv", ouderesultaat);
    for (const char* naam : {"m.csv", "m OMGEZET.csv"}) fs::permissions(m / naam, lezen, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Fouten,
    ::testing::Values(
        Fout{"invoerismap", [](const fs::path& m) { fs::create_directory(m / "m.csv"); }, {}, "m.csv",
             "dit is een map"},
        Fout{"uitvoerismap",
             [](const fs::path& m) {
                 schrijfbestand(m / "m.csv", "Kas\r\n");
                 fs::create_directory(m / "m OMGEZET.csv");
                 schrijfbestand(m / "m OMGEZET.csv" / "binnen", "blijft");
             },
             {}, "m OMGEZET.csv", "dit is een map"},
        // Only a regular file or nothing is replaced by a copy.
        Fout{"uitvoerisfifo",
             [](const fs::path& m) {
                 schrijfbestand(m / "m.csv", "Kas\r\n");
                 ASSERT_EQ(mkfifo((m / "m OMGEZET.csv").c_str(), 0644), 0);
             },
             {}, "m OMGEZET.csv", "het is geen gewoon bestand"},
        Fout{"telangeregel",
             [](const fs::path& m) { metouder(m, "Kas\r\n" + std::string(40000, 'k') + "\r\nKas\r\n"); }, {},
             "m.csv", "regel 2 van"},
        Fout{"schrijfgrens", [](const fs::path& m) { metouder(m, std::string(5000, 'a') + "Kas\r\n"); },
             Kindopties::metgrens(1000), "m OMGEZET.csv", "te groot"},
        Fout{"mapnietschrijfbaar",
             [](const fs::path& m) {
                 metouder(m, "Kas\r\n");
                 fs::permissions(m / "m OMGEZET.csv", iedereen);
                 fs::permissions(m, mapzonderschrijven);
             },
             Kindopties::alsgewonegebruiker(), "m OMGEZET.csv", "geen toegang"},
        Fout{"invoernietleesbaar",
             [](const fs::path& m) {
                 metouder(m, "Kas\r\n");
                 fs::permissions(m / "m.csv", fs::perms::none);
             },
             Kindopties::alsgewonegebruiker(), "m.csv", "geen toegang"},
        Fout{"invoeriskoppelingnaarkopie",
             [](const fs::path& m) {
                 metouder(m, "Kas\r\n");
                 fs::rename(m / "m.csv", m / "m OMGEZET.csv");
                 fs::create_symlink("m OMGEZET.csv", m / "m.csv");
             },
             {}, "m OMGEZET.csv", "is hetzelfde bestand"},
        Fout{"koppelinglus", [](const fs::path& m) { fs::create_symlink("m.csv", m / "m.csv"); }, {}, "m.csv",
             "te veel symbolische koppelingen"}),
    Gevalnaam{});

// Two inputs with one output ("a.csv", "a.bak"): the second is refused, the
// first result stays, and the files after it are still converted.
TEST_F(Opzet, TweedeInvoerMetDezelfdeUitvoer) {
    schrijfbestand(fout / "a.csv", "Kas\r\n");
    schrijfbestand(fout / "a.bak", "Kas oud\r\n");
    const auto u = voeruit(map.pad(), programma,
                           {(fout / "a.csv").string(), (fout / "a.bak").string(), (goed / "g.csv").string()});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 1) << u->fout;
    EXPECT_EQ(u->uit, (fout / "a OMGEZET.csv").string() + "\n" + (goed / "g OMGEZET.csv").string() + "\n");
    EXPECT_NE(u->fout.find("\"" + (fout / "a.bak").string() + "\" wordt niet omgezet"), std::string::npos) << u->fout;
    EXPECT_NE(u->fout.find("\"" + (fout / "a.csv").string() + "\""), std::string::npos) << u->fout;
    EXPECT_EQ(std::count(u->fout.begin(), u->fout.end(), '\n'), 1) << u->fout;
    EXPECT_EQ(inhoud(fout), (std::map<std::string, std::string>{{"a.bak", "Kas oud\r\n"},
                                                                 {"a.csv", "Kas\r\n"},
                                                                 {"a OMGEZET.csv", "Kasmiddelen\r\n"}}));
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
}

// Outputs compared as files, not spellings: two spellings of one output
// (through a link, or through the working folder's real path) are one, and
// the second input is refused; spellings that read alike but lead to two
// files ("sl/.." with sl a link into another folder) are both converted.
struct Spellingen {
    const char* naam;
    const char* eerste;       // the inputs, relative to the test's folder
    const char* tweede;       // "@" stands for the test's folder, given in full
    bool vanuitecht;          // run from the folder "echt", not the test's folder
    const char* tweedekopie;  // where the second output goes, or null when refused
};
void PrintTo(const Spellingen& g, std::ostream* os) { *os << g.naam; }

class Tweespellingen : public Opzet, public ::testing::WithParamInterface<Spellingen> {};

TEST_P(Tweespellingen, AlsBestandenVergeleken) {
    const Spellingen& g = GetParam();
    fs::create_directories(fout / "echt");
    fs::create_directories(fout / "ander" / "sub");
    fs::create_directory_symlink("echt", fout / "koppeling");
    fs::create_directory_symlink("../ander/sub", fout / "echt" / "sl");
    schrijfbestand(fout / "echt" / "a.csv", "Kas\r\n");
    schrijfbestand(fout / "echt" / "a.bak", "Kas oud\r\n");
    schrijfbestand(fout / "ander" / "a.bak", "Kas ander\r\n");
    const auto vol = [&](const std::string& a) { return a[0] == '@' ? fout.string() + a.substr(1) : a; };
    const fs::path oud = fs::current_path();
    fs::current_path(g.vanuitecht ? fout / "echt" : fout);
    const auto u = voeruit(map.pad(), programma, {vol(g.eerste), vol(g.tweede)});
    fs::current_path(oud);
    ASSERT_TRUE(u);
    const std::string werkmap = (g.vanuitecht ? fout / "echt" : fout).string() + "/";
    const auto absoluut = [&](const std::string& a) { return a[0] == '/' ? a : werkmap + a; };
    const std::string eerstekopie = (fout / "echt" / "a OMGEZET.csv").string();
    EXPECT_EQ(leesbestand(eerstekopie), "Kasmiddelen\r\n");
    if (g.tweedekopie) {
        EXPECT_EQ(u->status, 0) << u->fout;
        EXPECT_EQ(u->fout, "");
        EXPECT_EQ(leesbestand(fout / g.tweedekopie), "Kasmiddelen ander\r\n");
        return;
    }
    EXPECT_EQ(u->status, 1);
    EXPECT_EQ(u->uit.substr(u->uit.find('\n') + 1), "") << u->uit;
    const std::string tweede = absoluut(vol(g.tweede));
    EXPECT_EQ(u->fout, "omzetten: \"" + tweede + "\" wordt niet omgezet: de kopie \"" +
                           tweede.substr(0, tweede.size() - 4) + " OMGEZET.csv\" is al gemaakt van \"" +
                           absoluut(vol(g.eerste)) + "\" en blijft zoals ze is.\n");
    EXPECT_EQ(leesbestand(fout / "echt" / "a.bak"), "Kas oud\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Tweespellingen,
    ::testing::Values(Spellingen{"zelfdemap", "echt/a.csv", "echt/a.bak", false, nullptr},
                      Spellingen{"viaeenkoppeling", "echt/a.csv", "koppeling/a.bak", false, nullptr},
                      Spellingen{"viadewerkmap", "a.csv", "@/koppeling/a.bak", true, nullptr},
                      Spellingen{"puntpuntnaeenkoppeling", "echt/a.csv", "echt/sl/../a.bak", false,
                                 "ander/a OMGEZET.csv"}),
    Gevalnaam{});

// A chosen table that cannot be read (a typo in --tabellen, no rights, a
// folder in its place): nothing is converted, an older output stays as it
// is, and the message names the table and the reason. When only the other
// table cannot be read, the files are converted as before.
struct Onleesbaar {
    const char* naam;
    std::function<void(const fs::path& tabellen)> maak;
    const char* soort;
    Kindopties opties;
    const char* melding;  // the message, "@" for the tables' folder; null when converted
};
void PrintTo(const Onleesbaar& o, std::ostream* os) { *os << o.naam; }

class Onleesbaretabel : public Opzet, public ::testing::WithParamInterface<Onleesbaar> {};

TEST_P(Onleesbaretabel, NietsOmgezet) {
    const Onleesbaar& o = GetParam();
    const fs::path tabellen = fout / "tabellen";
    o.maak(tabellen);
    schrijfbestand(goed / "g OMGEZET.csv", ouderesultaat);
    const auto u = voeruit(map.pad(), programma, {"--soort", o.soort, "--tabellen", tabellen.string(),
                                                  (goed / "g.csv").string()}, o.opties);
    if (!u) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    EXPECT_EQ(u->status, 1) << u->fout;
    std::string melding = o.melding ? o.melding : "";
    if (const std::size_t p = melding.find('@'); p != std::string::npos) melding.replace(p, 1, tabellen.string());
    EXPECT_NE(u->fout.find("omzetten: " + melding), std::string::npos) << u->fout;
    if (o.melding) {
        EXPECT_EQ(u->uit, "");
        EXPECT_NE(u->fout.find(" Er is niets omgezet; elke oudere kopie blijft zoals ze is.\n"), std::string::npos)
            << u->fout;
        EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), ouderesultaat);
    } else {
        EXPECT_EQ(u->uit, (goed / "g OMGEZET.csv").string() + "\n");
        EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
    }
}

void mettabellen(const fs::path& tabellen) {
    fs::create_directory(tabellen);
    fs::permissions(tabellen, iedereen);
    schrijfbestand(tabellen / "convtabelbv.csv", "Kas;Kasmiddelen\r\n");
    schrijfbestand(tabellen / "convtabelez.csv", "Kas;Kas EZ\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Onleesbaretabel,
    ::testing::Values(
        Onleesbaar{"mapbestaatniet", [](const fs::path&) {}, "bv", {},
                   "de conversietabel \"@/convtabelbv.csv\" ontbreekt en kan niet worden aangemaakt: het bestand "
                   "of de map bestaat niet."},
        Onleesbaar{"geenrechten",
                   [](const fs::path& m) {
                       mettabellen(m);
                       fs::permissions(m / "convtabelez.csv", fs::perms::none);
                   },
                   "ez", Kindopties::alsgewonegebruiker(),
                   "de conversietabel \"@/convtabelez.csv\" kan niet worden gelezen: geen toegang"},
        Onleesbaar{"mapopdeplaats",
                   [](const fs::path& m) {
                       mettabellen(m);
                       fs::remove(m / "convtabelbv.csv");
                       fs::create_directory(m / "convtabelbv.csv");
                   },
                   "bv", {}, "de conversietabel \"@/convtabelbv.csv\" kan niet worden gelezen: dit is een map"},
        Onleesbaar{"anderetabelonleesbaar",
                   [](const fs::path& m) {
                       mettabellen(m);
                       fs::remove(m / "convtabelez.csv");
                       fs::create_directory(m / "convtabelez.csv");
                   },
                   "bv", {}, nullptr}),
    Gevalnaam{});

// A chosen table without entries: every line copied unchanged, the files
// written, but the batch is told (naming the table) and ends with 1. Missing
// tables are still created empty, as the desktop program does.
struct Legetabel {
    const char* naam;
    std::vector<std::string> opties;  // "@" stands for the test's folder
    const char* tabel;                // the table named, below the test's folder
};
void PrintTo(const Legetabel& l, std::ostream* os) { *os << l.naam; }

class Zonderingangen : public Opzet, public ::testing::WithParamInterface<Legetabel> {};

TEST_P(Zonderingangen, WaarschuwtEnSchrijftToch) {
    const Legetabel& l = GetParam();
    fs::create_directory(map / "leeg");
    std::vector<std::string> args;
    for (const std::string& o : l.opties) args.push_back(o == "@" ? (map / "leeg").string() : o);
    args.push_back((goed / "g.csv").string());
    const auto u = voeruit(map.pad(), programma, args);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 1) << u->fout;
    EXPECT_EQ(u->uit, (goed / "g OMGEZET.csv").string() + "\n");
    EXPECT_EQ(u->fout, "omzetten: de conversietabel \"" + (map / l.tabel).string() +
                           "\" heeft geen ingangen: elke regel wordt ongewijzigd overgenomen.\n");
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kas\r\n");
    for (const char* t : {"convtabelbv.csv", "convtabelez.csv"})
        EXPECT_TRUE(fs::is_regular_file(map / (l.opties.empty() || l.opties.back() != "@" ? "prog" : "leeg") / t));
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Zonderingangen,
    ::testing::Values(Legetabel{"mapzondertabellen", {"--tabellen", "@"}, "leeg/convtabelbv.csv"},
                      Legetabel{"mapzondertabellenez", {"--soort=ez", "--tabellen", "@"}, "leeg/convtabelez.csv"},
                      Legetabel{"gekozentabelleeg", {"--soort", "ez"}, "prog/convtabelez.csv"}),
    Gevalnaam{});

// After the move the folder itself is synced, so that the new name is on
// disk when omzetten says so. Seen through strace, where it can run.
TEST_F(Opzet, MapVastgelegdNaDeVerplaatsing) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier niet draaien";
    const std::string log = (map / "strace.log").string();
    const auto u = voeruit(map.pad(), "/usr/bin/strace",
                           {"-f", "-qq", "-o", log, "-e", "trace=%file,%desc", programma, (goed / "g.csv").string()});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 0) << u->fout;
    EXPECT_EQ(u->uit, (goed / "g OMGEZET.csv").string() + "\n");
    const std::string spoor = leesbestand(log);
    const std::size_t verplaatst = spoor.find("OMGEZET.csv\") = 0");
    ASSERT_NE(verplaatst, std::string::npos) << spoor;
    ASSERT_NE(spoor.rfind("rename", verplaatst), std::string::npos) << spoor;
    // The folder opened after the move, then that descriptor synced.
    const std::string openen = "\"" + goed.string() + "\", O_RDONLY|O_CLOEXEC|O_DIRECTORY) = ";
    const std::size_t geopend = spoor.find(openen, verplaatst);
    ASSERT_NE(geopend, std::string::npos) << spoor.substr(verplaatst);
    const std::size_t na = geopend + openen.size();
    const std::string fd = spoor.substr(na, spoor.find('\n', na) - na);
    const std::size_t gesynct = spoor.find("fsync(" + fd + ")", na);
    ASSERT_NE(gesynct, std::string::npos) << spoor.substr(verplaatst);
    const std::string regel = spoor.substr(gesynct, spoor.find('\n', gesynct) - gesynct);
    EXPECT_TRUE(regel.ends_with("= 0")) << regel;
}

// The folder's sync fails after the move (strace makes the second fsync,
// the folder's, fail): the output is reported as written, listed, and kept
// from a later input with the same output; the status is still 1.
TEST_F(Opzet, MapNietVastgelegdMaarWelGeschreven) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier niet draaien";
    schrijfbestand(fout / "a.csv", "Kas\r\n");
    schrijfbestand(fout / "a.bak", "Kas oud\r\n");
    const auto u = voeruit(map.pad(), "/usr/bin/strace",
                           {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=2",
                            programma, (fout / "a.csv").string(), (fout / "a.bak").string(), (goed / "g.csv").string()});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 1) << u->fout;
    const std::string kopie = (fout / "a OMGEZET.csv").string();
    EXPECT_EQ(u->uit, kopie + "\n" + (goed / "g OMGEZET.csv").string() + "\n");
    EXPECT_NE(u->fout.find("omzetten: het bestand \"" + kopie + "\" is geschreven, maar de map \"" + fout.string() +
                           "\" kan niet worden vastgelegd op schijf: lees- of schrijffout van het apparaat."),
              std::string::npos)
        << u->fout;
    EXPECT_NE(u->fout.find("\"" + (fout / "a.bak").string() + "\" wordt niet omgezet"), std::string::npos) << u->fout;
    EXPECT_EQ(std::count(u->fout.begin(), u->fout.end(), '\n'), 2) << u->fout;
    EXPECT_EQ(inhoud(fout), (std::map<std::string, std::string>{{"a.bak", "Kas oud\r\n"},
                                                                 {"a.csv", "Kas\r\n"},
                                                                 {"a OMGEZET.csv", "Kasmiddelen\r\n"}}));
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
}

// Stops `kind` once a temporary file is in `map`, so that what follows lands
// mid-run: true when it is stopped there. False when it was done first; it
// has then ended and been waited for.
bool gestoptmidden(pid_t kind, const fs::path& map) {
    const auto tot = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!tijdelijkbestandin(map) && std::chrono::steady_clock::now() < tot)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(kind, SIGSTOP);
    int status = 0;
    if (waitpid(kind, &status, WUNTRACED) != kind) return false;
    if (!WIFSTOPPED(status)) return false;
    if (tijdelijkbestandin(map)) return true;
    kill(kind, SIGCONT);
    waitpid(kind, &status, 0);
    return false;
}

// Ctrl+C, kill, a closed terminal: the run in progress leaves no temporary
// file, an older output stays whole, and omzetten ends by the same signal.
class Onderbroken : public Opzet, public ::testing::WithParamInterface<int> {};

TEST_P(Onderbroken, LaatNietsHalfsAchter) {
    const int signaal = GetParam();
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    // No core file of SIGQUIT, SIGXCPU and SIGXFSZ, which dump one by default.
    const rlimit geenkern{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &geenkern), 0);
    const std::string invoer = "1000;Kas regel\r\n";
    metouder(fout, invoer);
    // Mid-run: held in the first read of the input, the temporary file made.
    Vasthouden vast(map / "strace.log", {.aanroep = "read", .pad = (fout / "m.csv").string()});
    const pid_t kind = start(map.pad(), Vasthouden::strace,
                             vast.argumenten(programma, {(fout / "m.csv").string(), (goed / "g.csv").string()}), {});
    ASSERT_GT(kind, 0);
    ASSERT_EQ(vast.wachttotvast(kind), "");
    EXPECT_TRUE(tijdelijkbestandin(fout));
    kill(kind, signaal);
    ASSERT_TRUE(vast.laatlos());
    const auto u = wacht(map.pad(), kind);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 128 + signaal) << u->fout;
    EXPECT_EQ(u->uit, "");  // the second file was not started
    EXPECT_EQ(u->fout, "omzetten: afgebroken; \"" + (fout / "m OMGEZET.csv").string() +
                           "\" is niet geschreven; het volgende bestand is niet omgezet.\n");
    EXPECT_FALSE(tijdelijkbestandin(fout));
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), ouderesultaat);
    EXPECT_EQ(leesbestand(fout / "m.csv"), invoer);
    EXPECT_FALSE(fs::exists(goed / "g OMGEZET.csv"));
}

// Every signal that ends a process by default and may be caught, SIGXCPU
// (ulimit -t), SIGQUIT (Ctrl+\\) and SIGXFSZ sent from outside among them.
INSTANTIATE_TEST_SUITE_P(Signalen, Onderbroken,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGPOLL, SIGPWR, SIGRTMIN + 1),
                         [](const ::testing::TestParamInfo<int>& geval) {
                             return geval.param == SIGRTMIN + 1 ? std::string("SIGRTMIN1")
                                                                : "SIG" + std::string(sigabbrev_np(geval.param));
                         });

// One table line of 30 MB with 1998 ";" gives 1998 old texts that overlap,
// each 30 MB long (60 GB in all); an old text of two bytes before them has
// the automaton built for them all at once. Preparing the matcher costs the
// line's bytes: a small input is converted, and a signal that comes while the
// matcher is prepared is answered then, not once it is done: the run ends
// with far less memory than the whole matcher takes. What the preparation costs
// in time is the bench's to measure (h).
TEST_F(Opzet, TabelMetLangeOverlappendeOudeTeksten) {
    using klok = std::chrono::steady_clock;
    fs::create_directory(map / "lang");
    schrijfbestand(map / "lang" / "convtabelbv.csv", "Q9;N\r\n" + std::string(30'000'000, 'X') + std::string(1998, ';') + "\r\n");
    schrijfbestand(map / "lang" / "convtabelez.csv", "");
    const std::string invoer = "1000;Kas;XXXX\r\n";
    schrijfbestand(goed / "k.csv", invoer);
    const std::vector<std::string> args{"--tabellen", (map / "lang").string(), (goed / "k.csv").string()};
    const auto u = voeruit(map.pad(), programma, args);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 0) << u->fout;
    EXPECT_EQ(leesbestand(goed / "k OMGEZET.csv"), invoer);
    fs::remove(goed / "k OMGEZET.csv");

    const pid_t kind = start(map.pad(), programma, args, {});
    ASSERT_GT(kind, 0);
    // The table read and the matcher growing far beyond it: it is being
    // prepared (that takes a good part of a second, and the whole run waits
    // for it).
    const std::string io = "/proc/" + std::to_string(kind) + "/io";
    const std::string status = "/proc/" + std::to_string(kind) + "/status";
    const auto getal = [](const std::string& tekst, const char* veld) {
        const std::size_t p = tekst.find(veld);
        return p == std::string::npos ? 0LL : std::atoll(tekst.c_str() + p + std::strlen(veld));
    };
    // Its handler for SIGINT in place (SigCgt), after the tables are loaded;
    // from there the matcher alone grows: 64 MB past what it had then (a
    // sanitizer's shadow memory counts in both).
    const auto vangtsigint = [&] {
        const std::string tekst = leesbestand(status);
        const std::size_t p = tekst.find("SigCgt:");
        return p != std::string::npos && (std::strtoull(tekst.c_str() + p + 7, nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    };
    const auto tot = klok::now() + std::chrono::seconds(60);
    long long basis = -1;  // VmRSS when the handler was first seen
    while (klok::now() < tot) {
        if (basis < 0 && getal(leesbestand(io), "rchar: ") >= 30'000'000 && vangtsigint())
            basis = getal(leesbestand(status), "VmRSS:");
        if (basis >= 0 && getal(leesbestand(status), "VmRSS:") >= basis + 64'000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(kind, SIGINT);
    const auto v = wacht(map.pad(), kind);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->status, 128 + SIGINT) << v->fout;
    EXPECT_EQ(v->fout, "omzetten: afgebroken; \"" + (goed / "k OMGEZET.csv").string() + "\" is niet geschreven.\n");
    // Answered while the matcher grew, not once it was whole: the run
    // ended with less memory than the whole matcher took.
    EXPECT_LT(v->piekgeheugen + 64'000, u->piekgeheugen) << "KiB";
    EXPECT_FALSE(fs::exists(goed / "k OMGEZET.csv"));
    EXPECT_FALSE(tijdelijkbestandin(goed));
}

// A signal during the closing steps, held there by strace: the file is
// finished and reported as written; a second signal ends omzetten at once,
// and what is on disk is still whole (the new output or the older one).
class Bijhetafsluiten : public Opzet, public ::testing::WithParamInterface<int> {};

// The signals sent to `pid` and not yet taken.
bool wachtend(pid_t pid) {
    const std::string status = leesbestand("/proc/" + std::to_string(pid) + "/status");
    for (const char* veld : {"\nShdPnd:", "\nSigPnd:"}) {
        const std::size_t p = status.find(veld);
        if (p == std::string::npos) return false;
        const std::string masker = status.substr(p + std::strlen(veld), status.find('\n', p + 1) - p - std::strlen(veld));
        if (masker.find_first_not_of("\t 0") != std::string::npos) return true;
    }
    return false;
}

TEST_P(Bijhetafsluiten, ZegtWatWaarIs) {
    const int signalen = GetParam();
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    schrijfbestand(fout / "m.csv", "1000;Kas\r\n");
    schrijfbestand(fout / "m OMGEZET.csv", ouderesultaat);
    // One signal: held once the move is done, the new output in place. Two:
    // the first comes with the move (strace sends it), and omzetten is held
    // in the folder's fsync, the second, when the second comes.
    Vasthouden vast(map / "strace.log", signalen == 1 ? Houdpunt{.aanroep = "/^rename", .bijhetverlaten = true}
                                                      : Houdpunt{.aanroep = "fsync",
                                                                 .keer = 2,
                                                                 .ookinjectie = "/^rename:signal=SIGINT"});
    const pid_t kind = start(map.pad(), Vasthouden::strace,
                             vast.argumenten(programma, {(fout / "m.csv").string(), (goed / "g.csv").string()}), {});
    ASSERT_GT(kind, 0);
    ASSERT_EQ(vast.wachttotvast(kind), "");
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), "1000;Kasmiddelen\r\n");
    if (signalen == 2) {
        // The first is taken, not merely pending, before the second is sent.
        const auto tot = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (wachtend(kind) && std::chrono::steady_clock::now() < tot)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(wachtend(kind));
    }
    kill(kind, SIGINT);
    ASSERT_TRUE(vast.laatlos());
    const auto u = wacht(map.pad(), kind);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 128 + SIGINT) << u->fout;
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), "1000;Kasmiddelen\r\n");
    EXPECT_FALSE(tijdelijkbestandin(fout));
    EXPECT_EQ(leesbestand(fout / "m.csv"), "1000;Kas\r\n");
    EXPECT_FALSE(fs::exists(goed / "g OMGEZET.csv"));
    if (signalen == 1) {
        EXPECT_EQ(u->uit, (fout / "m OMGEZET.csv").string() + "\n");
        EXPECT_EQ(u->fout, "omzetten: afgebroken; \"" + (fout / "m OMGEZET.csv").string() +
                               "\" is nog wel helemaal geschreven; het volgende bestand is niet omgezet.\n");
    } else {
        EXPECT_EQ(u->fout, "");  // at once, without a word
    }
}

INSTANTIATE_TEST_SUITE_P(Signalen, Bijhetafsluiten, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& geval) {
                             return std::string(geval.param == 1 ? "een" : "tweede");
                         });

// Runs omzetten with `args` under strace, held in its open of `pad` (its name
// already looked at), puts a FIFO in the file's place and lets it go on.
void fifotijdenshetopenen(const fs::path& map, const std::string& programma, const std::string& pad,
                          const std::vector<std::string>& args, std::optional<Uitkomst>& u) {
    Vasthouden vast(map / "strace.log", {.aanroep = "openat", .pad = pad});
    const pid_t kind = start(map, Vasthouden::strace, vast.argumenten(programma, args), {});
    ASSERT_GT(kind, 0);
    ASSERT_EQ(vast.wachttotvast(kind), "");
    fs::remove(pad);
    ASSERT_EQ(mkfifo(pad.c_str(), 0644), 0);
    EXPECT_TRUE(vast.laatlos()) << "omzetten wachtte op de FIFO";
    u = wacht(map, kind);
}

// The input is opened without waiting on it: a FIFO put in its place after
// the name was looked at, while strace holds the open back, is refused (no
// writer would ever come), and the next file is still converted.
TEST_F(Opzet, FifoInPlaatsVanDeInvoer) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    const std::string m = (fout / "m.csv").string();
    metouder(fout, "Kas\r\n");
    std::optional<Uitkomst> u;
    ASSERT_NO_FATAL_FAILURE(fifotijdenshetopenen(map.pad(), programma, m, {m, (goed / "g.csv").string()}, u));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 1) << u->fout;
    EXPECT_EQ(u->fout, "omzetten: het bestand \"" + m + "\" kan niet worden geopend: het is geen gewoon bestand.\n");
    EXPECT_EQ(u->uit, (goed / "g OMGEZET.csv").string() + "\n");
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), ouderesultaat);
    EXPECT_FALSE(tijdelijkbestandin(fout));
}

// The tables are opened without waiting on them too: a FIFO put in the BV
// table's place after its name was looked at, while strace holds the open
// back, is refused (nothing is converted), also by --controleer.
TEST_F(Opzet, FifoInPlaatsVanDeTabel) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    const std::string tabel = (map / "prog" / "convtabelbv.csv").string();
    const std::string reden = "de conversietabel \"" + tabel + "\" kan niet worden gelezen: het is geen gewoon bestand.";
    struct Geval {
        std::vector<std::string> args;
        std::string fout, uit;  // what stderr is, what stdout holds
    };
    for (const Geval& g : {Geval{{(goed / "g.csv").string()},
                                 "omzetten: " + reden + " Er is niets omgezet; elke oudere kopie blijft zoals ze is.\n",
                                 ""},
                           Geval{{"--controleer", "--soort", "bv"}, "omzetten: " + reden + "\n", ""}}) {
        fs::remove(tabel);
        schrijfbestand(tabel, "Kas;Kasmiddelen\r\n");
        std::optional<Uitkomst> u;
        ASSERT_NO_FATAL_FAILURE(fifotijdenshetopenen(map.pad(), programma, tabel, g.args, u));
        ASSERT_TRUE(u);
        EXPECT_EQ(u->status, 1) << g.args[0] << ": " << u->fout;
        EXPECT_EQ(u->fout, g.fout);
        EXPECT_NE(u->uit.find(g.uit), std::string::npos) << u->uit;
        EXPECT_FALSE(fs::exists(goed / "g OMGEZET.csv"));
    }
}

// A signal during an open ends the run, as at any other moment: the open is
// not made again (strace makes the input's open fail with EINTR and sends
// SIGTERM with it).
TEST_F(Opzet, SignaalTijdensHetOpenen) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    const std::string m = (fout / "m.csv").string();
    metouder(fout, "Kas\r\n");
    const auto u = voeruit(map.pad(), "/usr/bin/strace",
                           {"-f", "-qq", "-o", "/dev/null", "-P", m, "-e", "trace=openat", "-e",
                            "inject=openat:error=EINTR:signal=SIGTERM", programma, m, (goed / "g.csv").string()});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 128 + SIGTERM) << u->fout;
    EXPECT_EQ(u->fout, "omzetten: afgebroken; \"" + (fout / "m OMGEZET.csv").string() +
                           "\" is niet geschreven; het volgende bestand is niet omgezet.\n");
    EXPECT_EQ(u->uit, "");
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), ouderesultaat);
    EXPECT_FALSE(tijdelijkbestandin(fout));
    EXPECT_FALSE(fs::exists(goed / "g OMGEZET.csv"));
}

// A signal while the report is finished (strace holds its sync, the third
// fsync after the output's and its folder's): the report is finished and
// said to be written, and omzetten still ends by the signal, not with 0.
TEST_F(Opzet, SignaalBijHetAfsluitenVanHetVerslag) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    const std::string verslag = (goed / "v.csv").string();
    Vasthouden vast(map / "strace.log", {.aanroep = "fsync", .keer = 3});
    const pid_t kind = start(map.pad(), Vasthouden::strace,
                             vast.argumenten(programma, {"--verslag", verslag, (goed / "g.csv").string()}), {});
    ASSERT_GT(kind, 0);
    ASSERT_EQ(vast.wachttotvast(kind), "");
    EXPECT_TRUE(fs::exists(goed / "g OMGEZET.csv"));
    kill(kind, SIGINT);
    ASSERT_TRUE(vast.laatlos());
    const auto u = wacht(map.pad(), kind);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 128 + SIGINT) << u->fout;
    EXPECT_NE(u->fout.find("omzetten: afgebroken; het verslag \"" + verslag + "\" is nog wel helemaal geschreven.\n"),
              std::string::npos)
        << u->fout;
    EXPECT_EQ(leesbestand(goed / "v.csv").rfind("Bestand;Regel;", 0), 0u);
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
    EXPECT_FALSE(tijdelijkbestandin(goed));
}

// Started with descriptors 0 to 2 closed: they are the null device while it
// runs, so neither input nor temporary file takes their place (where a stray
// message would land in the output); listing to the closed stream is no fault.
TEST_F(Opzet, GeslotenStandaardstromen) {
    std::string groot;
    while (groot.size() < 16'000'000) groot += "1000;Kas regel\r\n";
    schrijfbestand(fout / "m.csv", groot);
    for (int poging = 0; poging < 5; ++poging) {
        const pid_t kind = startmet(programma, {(fout / "m.csv").string()}, [] {
            for (int fd = 0; fd <= 2; ++fd) close(fd);
        });
        ASSERT_GT(kind, 0);
        if (!gestoptmidden(kind, fout)) continue;  // it was done already: try again
        std::vector<std::string> stromen;
        for (int fd = 0; fd <= 2; ++fd) {
            std::error_code ec;
            stromen.push_back(fs::read_symlink("/proc/" + std::to_string(kind) + "/fd/" + std::to_string(fd), ec));
        }
        kill(kind, SIGCONT);
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        EXPECT_EQ(stromen, (std::vector<std::string>(3, "/dev/null")));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(fs::file_size(fout / "m OMGEZET.csv"), groot.size() + groot.size() / 16 * 8);
        EXPECT_FALSE(tijdelijkbestandin(fout));
        return;
    }
    FAIL() << "de omzetting was steeds al klaar voordat ze kon worden gestopt";
}

// Standard output a pipe whose reader has gone (omzetten ... | head -0):
// omzetten ends by SIGPIPE, without a word, when it lists the paths, as a
// program in a pipe does; what was written stays.
TEST_F(Opzet, LezerVanStandaarduitvoerWeg) {
    metouder(fout, "Kas\r\n");
    int buis[2];
    ASSERT_EQ(pipe(buis), 0);
    close(buis[0]);
    const std::string foutpad = (map / ".stderr").string();
    const pid_t kind = startmet(programma, {(goed / "g.csv").string(), (fout / "m.csv").string()}, [&] {
        const int fd = open(foutpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(buis[1], 1) < 0 || dup2(fd, 2) < 0) _exit(126);
    });
    close(buis[1]);
    int status = 0;
    ASSERT_EQ(waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(leesbestand(foutpad), "");
    EXPECT_EQ(leesbestand(goed / "g OMGEZET.csv"), "Kasmiddelen\r\n");
    EXPECT_EQ(leesbestand(fout / "m OMGEZET.csv"), "Kasmiddelen\r\n");
    EXPECT_FALSE(tijdelijkbestandin(fout));
}

// Awkward bytes in the input: converted exactly, nothing reported (but
// for a file of which no line was rewritten).
struct Rareinvoer {
    const char* naam;
    std::string invoer;
    std::string verwacht;
};
void PrintTo(const Rareinvoer& r, std::ostream* os) { *os << r.naam; }

class Invoer : public Opzet, public ::testing::WithParamInterface<Rareinvoer> {};

TEST_P(Invoer, WordtPreciesOmgezet) {
    const Rareinvoer& r = GetParam();
    schrijfbestand(map / "prog" / "convtabelbv.csv", "x;Y\r\n\xff\xff;FF\r\n\0\0;nul\r\n"s);
    schrijfbestand(goed / "r.csv", r.invoer);
    const auto u = voeruit(map.pad(), programma, {(goed / "r.csv").string()});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 0) << u->fout;
    // Only a copy in which no line changed is told of.
    EXPECT_EQ(u->fout, r.verwacht != r.invoer || r.invoer.empty()
                           ? ""
                           : "omzetten: \"" + (goed / "r.csv").string() +
                                 "\": geen enkele regel omgezet; controleer de tabel met omzetten --controleer\n");
    EXPECT_EQ(u->uit, (goed / "r OMGEZET.csv").string() + "\n");
    ASSERT_TRUE(fs::is_regular_file(goed / "r OMGEZET.csv"));
    EXPECT_EQ(leesbestand(goed / "r OMGEZET.csv"), r.verwacht);
    EXPECT_EQ(leesbestand(goed / "r.csv"), r.invoer);
}

std::string herhaal(const std::string& s, int n) {
    std::string uit;
    while (n-- > 0) uit += s;
    return uit;
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Invoer,
    ::testing::Values(Rareinvoer{"nulbytes", std::string(4096, '\0'), herhaal("nul", 2048)},
                      Rareinvoer{"ffbytes", std::string(4095, '\xff'), herhaal("FF", 2047) + "\xff"},
                      // 0x9F folds to 0xFF: the exact pair picks the entry, both cases are replaced.
                      Rareinvoer{"ffmet9f", "\x9f\xff\xff\x9f\n", "FFFF\n"},
                      Rareinvoer{"crzonderlf", "ax\rbx\rcx\r", "aY\rbY\rcY\r"},
                      Rareinvoer{"geenlf", "x x X", "Y Y Y"},
                      Rareinvoer{"enkelelf", "\n", "\n"},
                      Rareinvoer{"leeg", "", ""}),
    Gevalnaam{});

}  // namespace
