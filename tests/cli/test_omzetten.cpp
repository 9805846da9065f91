// omzetten end to end: the real executable on real files.
#include "core/versie.h"
#include "tests/tijdelijkemap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace fs = std::filesystem;

extern char** environ;

namespace {

struct Uitkomst {
    int status = -1;
    std::string uit;
    std::string fout;
};

// Runs `programma` with `args`; standard output goes to `stdoutpad` when given.
Uitkomst voeruit(const Tijdelijkemap& map, const std::vector<std::string>& args,
                 const std::string& programma = OMZETTEN, const std::string& stdoutpad = "") {
    const std::string uitpad = stdoutpad.empty() ? (map / ".stdout").string() : stdoutpad;
    const std::string foutpad = (map / ".stderr").string();
    posix_spawn_file_actions_t acties;
    posix_spawn_file_actions_init(&acties);
    posix_spawn_file_actions_addopen(&acties, 1, uitpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acties, 2, foutpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(programma.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Uitkomst u;
    if (posix_spawn(&pid, programma.c_str(), &acties, nullptr, argv.data(), environ) != 0) return u;
    posix_spawn_file_actions_destroy(&acties);
    int status = 0;
    waitpid(pid, &status, 0);
    u.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutpad.empty()) u.uit = leesbestand(uitpad);
    u.fout = leesbestand(foutpad);
    if (stdoutpad.empty()) fs::remove(uitpad);
    fs::remove(foutpad);
    return u;
}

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
    auto u = voeruit(map, {"--version"});
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.uit, "omzetten " MAPPING_VERSIE "\n");
    u = voeruit(map, {"--help"});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.uit.find("Gebruik: omzetten [--soort bv|ez] [--tabellen MAP] BESTAND..."), std::string::npos);
    EXPECT_TRUE(u.fout.empty());
}

TEST_F(Omzetten, Gebruiksfouten) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--soort", "nv", "x.csv"}, {"--soort"}, {"--onbekend", "x.csv"}, {"--tabellen"}}) {
        const auto u = voeruit(map, args);
        EXPECT_EQ(u.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(u.fout.rfind("omzetten: ", 0), 0u) << u.fout;
        EXPECT_TRUE(u.uit.empty());
    }
}

TEST_F(Omzetten, ZetBestandenOmMetDeGekozenTabel) {
    schrijfbestand(map / "a.csv", "1000;Kas\r\n2000;Kas KAS\r\n");
    schrijfbestand(map / "b.txt", "1000\n");
    auto u = voeruit(map, {"--tabellen", pad("tabellen"), pad("a.csv"), pad("b.txt")});
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(u.uit, pad("a OMGEZET.csv") + "\n" + pad("b OMGEZET.csv") + "\n");
    EXPECT_TRUE(u.fout.empty()) << u.fout;
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "1000 BV;Kas\r\n2000;Kasmiddelen Kasmiddelen\r\n");
    EXPECT_EQ(leesbestand(map / "b OMGEZET.csv"), "1000 BV\n");

    u = voeruit(map, {"--soort=ez", "--tabellen=" + pad("tabellen"), pad("a.csv")});
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "1000 EZ;Kas\r\n2000;Kas KAS\r\n");
}

TEST_F(Omzetten, EenFoutStoptDeAnderenNiet) {
    schrijfbestand(map / "goed.csv", "Kas\r\n");
    auto u = voeruit(map, {"--tabellen", pad("tabellen"), pad("weg.csv"), pad("goed.csv")});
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
    const auto u = voeruit(map, {pad("m.csv")}, (map / "prog" / "omzetten").string());
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(leesbestand(map / "m OMGEZET.csv"), "1000 BV\r\n");
    EXPECT_TRUE(fs::exists(map / "prog" / "convtabelez.csv"));
}

TEST_F(Omzetten, WaarschuwingenEnRelatievePaden) {
    schrijfbestand(map / "m.csv", "1000\r\n");
    const fs::path oud = fs::current_path();
    fs::current_path(map.pad());
    const auto u = voeruit(map, {"--tabellen", "bestaatniet", "m.csv"});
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
    const auto u = voeruit(map, {"--tabellen", pad("tabellen"), pad("m.csv")}, OMZETTEN, "/dev/full");
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.fout.find("standaarduitvoer"), std::string::npos) << u.fout;
}

}  // namespace
