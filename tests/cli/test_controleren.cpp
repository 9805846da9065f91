// Checking what happened: omzetten --controleer on one small table file per
// finding, and omzetten --verslag end to end, its failures included. The
// real executable on real files.
#include "omzettenstarten.h"
#include "gevalnaam.h"
#include "tijdelijkemap.h"
#ifndef _WIN32
#include "vasthouden.h"
#endif

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>

#include <chrono>
#include <csignal>
#include <vector>

namespace fs = std::filesystem;

namespace {

// u8string() gives char8_t units, which do not convert to std::string by themselves, so the bytes
// are copied. The tests pass and compare paths in this form on every platform.
std::string utf8(const fs::path& pad) {
    const std::u8string u = pad.u8string();
    return std::string(u.begin(), u.end());
}

struct Controle {
    const char* naam;
    std::string tabel;  // convtabelbv.csv
    std::string regel;  // a line the check prints, after the file's name
};
// GoogleTest finds this by its name and argument types and prints the short name for a case,
// rather than the contents of the struct.
void PrintTo(const Controle& c, std::ostream* os) { *os << c.naam; }

// The keys have equal length and all differ, from k10001 up, so none occurs inside another. A long
// table of them therefore gives no findings about blocked or double entries beside the one on
// capacity.
std::string genummerd(int n) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += "k" + std::to_string(10000 + k) + ";x\r\n";
    return s;
}

class Controleer : public ::testing::TestWithParam<Controle> {
protected:
    Tijdelijkemap map;
    // Built from `map`, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string bv = utf8(map / "convtabelbv.csv");
};

TEST_P(Controleer, MeldtDeBevinding) {
    const Controle& c = GetParam();
    schrijfbestand(map / "convtabelbv.csv", c.tabel);
    // value() throws when the child could not drop its rights, which ends the test as failed
    // instead of judging a run that never took place.
    const auto u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--soort", "bv", "--tabellen", utf8(map.pad())}).value();
    EXPECT_EQ(u.status, 1) << u.uit;
    // The file name in front and the line feed behind pin down one complete line, while other
    // findings may stand around it.
    EXPECT_NE(u.uit.find("\"" + bv + "\", " + c.regel + "\n"), std::string::npos) << u.uit;
    EXPECT_EQ(u.fout, "");
    // Only the table asked for, never written, the other never created.
    EXPECT_EQ(leesbestand(map / "convtabelbv.csv"), c.tabel);
    // The captured output files are gone by now, as `voeruit` removes them after reading, so the
    // table must be the only name left.
    EXPECT_EQ(map.namen(), std::vector<std::string>{"convtabelbv.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Controleer,
    ::testing::Values(
        Controle{"geblokkeerd", "Kas;Kasmiddelen\r\nKasboek;Boek\r\n",
                 "regel 2: ingang 2 \"Kasboek\" \u2192 \"Boek\" wordt nooit gekozen: de oude tekst \"Kas\" van "
                 "ingang 1 (regel 1) staat erin en gaat altijd voor."},
        Controle{"dubbel", "Kas;A\r\nBank;B\r\nKas;C\r\n",
                 "regel 3: ingang 3 \"Kas\" \u2192 \"C\": dezelfde oude tekst staat al in ingang 1 (regel 1); "
                 "deze ingang wordt nooit gekozen."},
        Controle{"losself", "1000;1000 BV\r\nabc;xyz\n",
                 "regel 2: eindigt op een LF zonder CR ervoor: het laatste teken valt weg, de nieuwe tekst \"xyz\" "
                 "wordt \"xy\"."},
        Controle{"tweepuntkommas", "a;b;c\r\n",
                 "regel 1: 2 keer \";\" in deze regel: elke \";\" maakt een ingang: \"a\" \u2192 \"b;c\", "
                 "\"a;b\" \u2192 \"c\"."},
        Controle{"geenpuntkomma", "1000;x\r\n\r\nzonder\r\n",
                 "regel 3: geen \";\" in deze regel, dus geen ingang: \"zonder\" wordt overgeslagen."},
        Controle{"staart", "a;b\r\nstaart",
                 "regel 2: 6 tekens na de laatste LF worden overgeslagen (er volgt geen LF meer): \"staart\"."},
        Controle{"capaciteit", genummerd(2001),
                 "regel 2000: vanaf hier 2 ingangen voorbij de 1999 waarvoor plaats is: die worden weggelaten."},
        Controle{"spatie", "1000;x\r\n Bank ;Bank\r\n",
                 "regel 2: ingang 2: de oude tekst \" Bank \" begint en eindigt met een spatie; die moet dan ook "
                 "in de regel staan."},
        Controle{"crinoud", "a\rb;x\r\n",
                 "regel 1: ingang 1: de oude tekst \"a<CR>b\" bevat een CR; die moet dan ook in de regel staan."},
        Controle{"leegoud", "1000;x\r\n;leeg\r\n",
                 "regel 2: ingang 2 \"\" \u2192 \"leeg\": de oude tekst is leeg. Deze ingang verandert niets, en geen "
                 "ingang erna wordt nog gekozen: een lege tekst staat in elke regel."},
        Controle{"naleegoud", ";leeg\r\nKas;x\r\n",
                 "regel 2: ingang 2 \"Kas\" \u2192 \"x\" wordt nooit gekozen: de lege oude tekst van ingang 1 "
                 "(regel 1) gaat altijd voor."},
        Controle{"hogebytes", "caf\xe9;\x80 5\r\ncaf\xe9s;x\r\n",
                 "regel 2: ingang 2 \"caf\u00e9s\" \u2192 \"x\" wordt nooit gekozen: de oude tekst \"caf\u00e9\" van "
                 "ingang 1 (regel 1) staat erin en gaat altijd voor."},
        // What a spreadsheet leaves in a table it saved.
        Controle{"kopregel", "Oud;Nieuw\r\n1000;NW.1000.00\r\nOS.KAS;NW.1001.00\r\n",
                 "regel 1: ingang 1: \"Oud\" \u2192 \"Nieuw\" lijkt een kopregel: er staat geen cijfer in, en wel in 2 "
                 "van de 2 andere ingangen (in de oude of de nieuwe tekst). Ook een kopregel is een ingang: elke regel waarin \"Oud\" "
                 "staat, wordt door ingang 1 omgezet en door geen andere. Haal de regel weg als het een kopregel is."},
        Controle{"aanhalingstekens", "OS.KAS;NW.1000.00\r\n\"OS.PRIVE\";\"NW.0600.00\"\r\n",
                 "regel 2: ingang 2: \"\"OS.PRIVE\"\" \u2192 \"\"NW.0600.00\"\": de oude en de nieuwe tekst staan "
                 "tussen aanhalingstekens, zoals een spreadsheet een veld opslaat. Ze horen bij de tekst: de oude "
                 "tekst staat alleen in een regel die ze ook heeft, en de nieuwe tekst brengt ze mee in elke regel "
                 "die ze omzet."},
        Controle{"nieuwmetspatie", "OS.KAS;NW.1000.00 \r\n",
                 "regel 1: ingang 1: de nieuwe tekst \"NW.1000.00 \" eindigt op een spatie; die komt zo in elke regel "
                 "die deze ingang omzet."},
        Controle{"hardespatieentab", "\xa0OS.KAS\t;x\r\n",
                 "regel 1: ingang 1: de oude tekst \"\u00a0OS.KAS<TAB>\" begint met een harde spatie (0xA0) en "
                 "eindigt op een tab; die moet dan ook in de regel staan."},
        Controle{"tabinoud", "OS.KAS\tKas;x\r\n",
                 "regel 1: ingang 1: de oude tekst \"OS.KAS<TAB>Kas\" bevat een tab; die moet dan ook in de regel "
                 "staan. Is de tabel met tabs tussen de velden opgeslagen in plaats van met \";\"?"},
        Controle{"overloop", "a;b\r\n" + std::string(40000, 'x') + ";y\r\n",
                 "regel 2: ingang 2: \"" + std::string(60, 'x') + "\u2026\" \u2192 \"y\" wordt nooit bereikt: een regel "
                 "waarin haar oude tekst (40000 tekens) staat, is te lang voor de test van ingang 1 (regel 1, een oude "
                 "tekst van 1 tekens), die eerst komt: het omzetten van zo'n regel stopt daar met een fout."},
        Controle{"bom", "\xef\xbb\xbfOS.KAS;NW.1000.00\r\n",
                 "regel 1: de tabel begint met een byte order mark (EF BB BF, van UTF-8): die bytes horen bij de "
                 "oude tekst \"\u00ef\u00bb\u00bfOS.KAS\" van ingang 1, die daardoor in geen enkele regel staat. Sla "
                 "de tabel op als Windows-1252 (ANSI), zonder BOM."},
        Controle{"utf8", "OS.KAS;Kas\r\nOS.BE;Belgi\xc3\xab\r\nOS.FR;Fran\xc3\xa7" "ais\r\n",
                 "regel 2: de tabel lijkt in UTF-8 en niet in Windows-1252 opgeslagen: \"\u00c3\u00ab\" in "
                 "\"Belgi\u00c3\u00ab\" is in UTF-8 de letter \"\u00eb\". Een mappingbestand in Windows-1252 heeft die "
                 "letter als \u00e9\u00e9n teken, dus een oude tekst met zo'n letter staat in geen enkele regel, en een "
                 "nieuwe komt er verminkt in. Sla de tabel op als Windows-1252 (ANSI); dit staat er eenmaal, bij de "
                 "eerste regel waar het voorkomt."}),
    Gevalnaam{});

struct Opdracht : ::testing::Test {
    Tijdelijkemap map;
    // Depends on `map` and so has to follow it.
    std::string dir = utf8(map.pad());
    std::string pad(const std::string& naam) const { return utf8(map / naam); }
};

TEST_F(Opdracht, SchoneTabellenEnOntbrekende) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\nKas;Kasmiddelen\r\n");
    // Options are joined to their values with "=" here and given as separate words in the next
    // run, so both spellings are covered.
    auto u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--soort=bv", "--tabellen=" + dir}).value();
    EXPECT_EQ(u.status, 0) << u.uit;
    EXPECT_EQ(u.uit, "\"" + pad("convtabelbv.csv") + "\": 2 ingangen, geen bevindingen.\n");
    // Both tables without --soort; the missing one is said, not made.
    u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--tabellen", dir}).value();
    // The BV table is still without findings, so the missing EZ table alone accounts for status 1.
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.uit.find("\"" + pad("convtabelez.csv") + "\": ontbreekt."), std::string::npos) << u.uit;
    EXPECT_FALSE(fs::exists(map / "convtabelez.csv"));
    // In a folder that is not there the table cannot be made when converting
    // either: nothing is converted with it, and the check says so.
    const std::string weg = pad("weg");
    u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--soort", "bv", "--tabellen", weg}).value();
    EXPECT_EQ(u.status, 1);
    // The whole output is compared, so the missing folder must give this one message and nothing
    // beside it.
    EXPECT_EQ(u.uit, "\"" + utf8(map / "weg" / "convtabelbv.csv") + "\": ontbreekt, en de map \"" + weg +
                         "\" ook. Bij het omzetten kan deze tabel niet worden aangemaakt en wordt er met deze tabel "
                         "niets omgezet.\n");
    EXPECT_FALSE(fs::exists(map / "weg"));
}

TEST_F(Opdracht, Gebruiksfouten) {
    schrijfbestand(map / "a.csv", "1000\r\n");
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
#ifndef _WIN32
    // Another spelling of the same folder.
    fs::create_directory_symlink(map.pad(), map / "via");
    const std::string via = pad("via") + "/";
    // A link to the copy that is yet to be made.
    fs::create_symlink("a OMGEZET.csv", map / "naarkopie");
#else
    const std::string via = dir + "\\.\\";
#endif
    std::vector<std::vector<std::string>> gevallen{
             {"--controleer", pad("a.csv")},
             {"--controleer", "--verslag", pad("v.csv")},
             {"--verslag"},
             {"--verslag=", pad("a.csv")},
             {"--verslag", pad("a.csv"), pad("a.csv")},
             {"--verslag", pad("a OMGEZET.csv"), pad("a.csv")},
             {"--verslag", via + "a OMGEZET.csv", pad("a.csv")},
             {"--verslag", via + "a.csv", pad("a.csv")},
             {"--tabellen", dir, "--verslag", pad("convtabelbv.csv"), pad("a.csv")},
             {"--tabellen", dir, "--verslag", via + "convtabelez.csv", pad("a.csv")}};
#ifndef _WIN32
    gevallen.push_back({"--tabellen", dir, "--verslag", pad("naarkopie"), pad("a.csv")});
#endif
    for (const auto& args : gevallen) {
        const auto u = voeruit(map.pad(), OMZETTEN, args).value();
        EXPECT_EQ(u.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << " " << u.fout;
        EXPECT_EQ(u.fout.rfind("omzetten: ", 0), 0u) << u.fout;
    }
    EXPECT_EQ(leesbestand(map / "a.csv"), "1000\r\n");
    EXPECT_EQ(leesbestand(map / "convtabelbv.csv"), "1000;1000 BV\r\n");
    std::vector<std::string> namen{"a.csv", "convtabelbv.csv"};
#ifndef _WIN32
    namen.insert(namen.begin() + 2, "naarkopie");
    namen.push_back("via");
#endif
    EXPECT_EQ(map.namen(), namen);
}

// Two inputs, one of which fails (a line too long to compare): the report
// holds the rows of the other, the totals say it per input in Dutch, and
// the table lines no line used are named.
TEST_F(Opdracht, VerslagVanEenReeks) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\nKas;\"Kas\"middelen\r\nnooit;x\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000;Kas\r\n2000;Bank\r\n\"Kas\";3\n");
    fs::create_directory(map / "sub");
    schrijfbestand(map / "sub" / "b.csv", "1000\r\n");
    schrijfbestand(map / "lang.csv", "1000\r\n" + std::string(40000, 'x') + "\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN,
                           {"--tabellen", dir, "--verslag", pad("verslag.csv"), pad("a.csv"), pad("lang.csv"),
                            utf8(map / "sub" / "b.csv")})
                       .value();
    EXPECT_EQ(u.status, 1) << u.fout;
    // Named relative to the report's folder, which holds them.
    const std::string b = utf8(fs::path("sub") / "b.csv");
    EXPECT_EQ(leesbestand(map / "verslag.csv"),
              "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n"
              "a.csv;1;1;1000;1000 BV;\"1000;Kas\"\r\n"
              "a.csv;2;;;;\"2000;Bank\"\r\n"
              "a.csv;3;2;Kas;\"\"\"Kas\"\"middelen\";\"\"\"Kas\"\";3\"\r\n" +
                  b + ";1;1;1000;1000 BV;1000\r\n");
    EXPECT_NE(u.fout.find("omzetten: \"" + pad("a.csv") + "\": 3 regels: 2 omgezet, 1 ongewijzigd\n"),
              std::string::npos) << u.fout;
    EXPECT_NE(u.fout.find("omzetten: \"" + utf8(map / "sub" / "b.csv") + "\": 1 regel: 1 omgezet, 0 ongewijzigd\n"),
              std::string::npos) << u.fout;
    EXPECT_EQ(u.fout.find("\"" + pad("lang.csv") + "\": "), std::string::npos) << u.fout;
    EXPECT_NE(u.fout.find("omzetten: \"" + utf8(map / "convtabelbv.csv") +
                          "\": 1 tabelregel is door geen enkele regel gebruikt: 3\n"),
              std::string::npos) << u.fout;
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
}

#ifndef _WIN32
// Only a regular file or nothing is replaced by the report: a FIFO, a
// socket, a folder or a link to one is a usage error naming it, left as it was.
TEST_F(Opdracht, VerslagNooitOverIetsAndersDanEenBestand) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000\r\n");
    ASSERT_EQ(mkfifo((map / "fifo").c_str(), 0600), 0);
    fs::create_directory(map / "map");
    fs::create_symlink(map / "fifo", map / "naardefifo");
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    const std::string sok = (map / "sok").string();
    ASSERT_LT(sok.size(), sizeof adres.sun_path);
    std::memcpy(adres.sun_path, sok.c_str(), sok.size() + 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    for (const char* naam : {"fifo", "map", "naardefifo", "sok"}) {
        const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad(naam), pad("a.csv")}).value();
        EXPECT_EQ(u.status, 2) << naam << u.fout;
        EXPECT_NE(u.fout.find("het verslag \"" + pad(naam) + "\" is een "), std::string::npos) << u.fout;
        EXPECT_FALSE(fs::exists(map / "a OMGEZET.csv")) << naam;
    }
    close(s);
    EXPECT_TRUE(fs::is_fifo(map / "fifo"));
    EXPECT_TRUE(fs::is_symlink(map / "naardefifo"));
    EXPECT_TRUE(fs::is_socket(map / "sok"));
    EXPECT_TRUE(fs::is_empty(map / "map"));
}

// A link at the report's name (as /dev/stdout is one) stays a link: the
// report replaces the file it leads to, or is made where it leads.
TEST_F(Opdracht, VerslagDoorEenKoppeling) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000\r\n");
    fs::create_directory(map / "echt");
    fs::create_symlink(map / "echt" / "v.csv", map / "v.csv");
    for (const char* inhoud : {"", "ouder verslag\r\n"}) {
        if (*inhoud) schrijfbestand(map / "echt" / "v.csv", inhoud);
        const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("v.csv"), pad("a.csv")}).value();
        EXPECT_EQ(u.status, 0) << u.fout;
        EXPECT_TRUE(fs::is_symlink(map / "v.csv"));
        // Named from the folder the report really is in.
        // Outside the folder the report really is in: named in full.
        EXPECT_EQ(leesbestand(map / "echt" / "v.csv"),
                  "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n" +
                      utf8(fs::canonical(map / "a.csv")) + ";1;1;1000;1000 BV;1000\r\n");
        EXPECT_FALSE(tijdelijkbestandin(map.pad()));
        EXPECT_FALSE(tijdelijkbestandin(map / "echt"));
    }
}

// The report holds the inputs' lines: no one may read it who may not read
// every input, whatever the umask lets a new file have.
TEST_F(Opdracht, VerslagNietRuimerDanDeInvoer) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000;salaris\r\n");
    schrijfbestand(map / "b.csv", "1000;naam\r\n");
    const auto rechten = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    using P = fs::perms;
    fs::permissions(map / "a.csv", P::owner_read | P::owner_write);
    auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("v.csv"), pad("a.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(rechten(map / "v.csv"), P::owner_read | P::owner_write);
    // The least open of two: each only for its own readers.
    fs::permissions(map / "a.csv", P::owner_read | P::owner_write | P::group_read);
    fs::permissions(map / "b.csv", P::owner_read | P::owner_write | P::others_read);
    fs::remove(map / "v.csv");
    u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("v.csv"), pad("a.csv"), pad("b.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(rechten(map / "v.csv"), P::owner_read | P::owner_write);
    if (geteuid() != 0) return;
    // The group of both inputs when they share one; with two groups, none
    // of them reads it.
    const auto groep = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_gid : gid_t(-1);
    };
    for (const char* naam : {"a.csv", "b.csv"}) {
        ASSERT_EQ(chown((map / naam).c_str(), uid_t(-1), 65534), 0);
        fs::permissions(map / naam, P::owner_read | P::owner_write | P::group_read);
    }
    fs::remove(map / "v.csv");
    u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("v.csv"), pad("a.csv"), pad("b.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(rechten(map / "v.csv"), P::owner_read | P::owner_write | P::group_read);
    EXPECT_EQ(groep(map / "v.csv"), gid_t(65534));
    ASSERT_EQ(chown((map / "b.csv").c_str(), uid_t(-1), 0), 0);
    fs::remove(map / "v.csv");
    u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("v.csv"), pad("a.csv"), pad("b.csv")}).value();
    EXPECT_EQ(u.status, 0) << u.fout;
    EXPECT_EQ(rechten(map / "v.csv"), P::owner_read | P::owner_write);
}
#endif

// When no input was converted, an older report still tells of the older
// copies: it stays, and that is said.
TEST_F(Opdracht, OuderVerslagBlijftAlsNietsIsOmgezet) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "verslag.csv", "ouder verslag\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("verslag.csv"), pad("weg.csv")})
                       .value();
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(leesbestand(map / "verslag.csv"), "ouder verslag\r\n");
    EXPECT_NE(u.fout.find("het verslag \"" + pad("verslag.csv") + "\" blijft zoals het was: er is geen bestand omgezet."),
              std::string::npos) << u.fout;
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
}

// A report that cannot be made or written is an error naming it; the
// conversions are made all the same, and no temporary file is left.
TEST_F(Opdracht, VerslagInEenMapDieErNietIs) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000\r\n");
    const std::string verslag = pad("weg") + "/verslag.csv";
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", verslag, pad("a.csv")}).value();
    EXPECT_EQ(u.status, 1);
    // Standard output lists the converted file and nothing else; the failed report shows up only
    // in the status and on standard error.
    EXPECT_EQ(u.uit, pad("a OMGEZET.csv") + "\n");
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), "1000 BV\r\n");
    // Matches from the file name on, so the way the folder before it is written does not matter.
    EXPECT_NE(u.fout.find("verslag.csv\" kan niet worden aangemaakt"), std::string::npos) << u.fout;
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
}

#ifndef _WIN32
// A file size limit that the copies stay under and the report does not.
TEST_F(Opdracht, VerslagBijEenVolleSchijf) {
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    std::string invoer, verwacht;
    // The loop stops at 892 lines and 20022 bytes. Each line grows by 3 bytes in the output, about
    // 22.7 kB, but by more than 24 in the report, which repeats the line beside the file name,
    // numbers and texts and reaches about 44 kB. The limit of 40000 lies between the two; a change
    // to these lines or to the limit must keep it there.
    for (int r = 0; invoer.size() < 20000; ++r) {
        invoer += "1000;regel " + std::string(static_cast<std::size_t>(r % 20), 'r') + "\r\n";
        verwacht += "1000 BV;regel " + std::string(static_cast<std::size_t>(r % 20), 'r') + "\r\n";
    }
    schrijfbestand(map / "a.csv", invoer);
    schrijfbestand(map / "verslag.csv", "ouder verslag\r\n");
    const auto u = voeruit(map.pad(), OMZETTEN, {"--tabellen", dir, "--verslag", pad("verslag.csv"), pad("a.csv")},
                           Kindopties::metgrens(40000))
                       .value();
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.uit, pad("a OMGEZET.csv") + "\n");
    EXPECT_EQ(leesbestand(map / "a OMGEZET.csv"), verwacht);
    EXPECT_NE(u.fout.find("\"" + pad("verslag.csv") + "\" kan niet worden geschreven: het bestand wordt te groot"),
              std::string::npos) << u.fout;
    // The older report survives a failed write, so the new one may not be written over it
    // directly.
    EXPECT_EQ(leesbestand(map / "verslag.csv"), "ouder verslag\r\n");
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
}

// Standard output refuses the findings (more than its buffer holds), and
// the other table is missing: the reason is that of the write that failed,
// not of what came after it.
TEST_F(Opdracht, ControleNaarEenVolleSchijf) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "geen /dev/full";
    std::string tabel;
    for (int k = 0; k < 2000; ++k) tabel += "zonder puntkomma " + std::to_string(k) + "\r\n";
    schrijfbestand(map / "convtabelbv.csv", tabel);
    const auto u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--tabellen", dir}, {}, "/dev/full").value();
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.fout, "omzetten: kan niet naar standaarduitvoer schrijven: de schijf is vol\n");
}

// Ctrl+C mid-run, while strace holds omzetten in its first read of the input
// with both temporary files there: the report's goes with the output's, and
// no report appears.
TEST_F(Opdracht, VerslagNaCtrlC) {
    if (!Vasthouden::kan()) GTEST_SKIP() << "strace kan hier geen systeemaanroepen vertragen";
    schrijfbestand(map / "convtabelbv.csv", "1000;1000 BV\r\n");
    schrijfbestand(map / "convtabelez.csv", "");
    schrijfbestand(map / "a.csv", "1000;Kas regel\r\n");
    fs::create_directory(map / "verslagen");
    Vasthouden vast(map / "strace.log", {.aanroep = "read", .pad = pad("a.csv")});
    const pid_t kind = start(
        map.pad(), Vasthouden::strace,
        vast.argumenten(OMZETTEN, {"--tabellen", dir, "--verslag", utf8(map / "verslagen" / "v.csv"), pad("a.csv")}));
    ASSERT_GT(kind, 0);
    ASSERT_EQ(vast.wachttotvast(kind), "");
    EXPECT_TRUE(tijdelijkbestandin(map.pad()));
    EXPECT_TRUE(tijdelijkbestandin(map / "verslagen"));
    kill(kind, SIGINT);
    ASSERT_TRUE(vast.laatlos());
    const auto u = wacht(map.pad(), kind);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->status, 128 + SIGINT) << u->fout;
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
    EXPECT_TRUE(fs::is_empty(map / "verslagen"));
    EXPECT_FALSE(fs::exists(map / "a OMGEZET.csv"));
}
#endif

}  // namespace
