/*
 * Pins down how laadtabellen reads convtabelbv.csv and convtabelez.csv from a folder into the
 * shared oud and nieuw slots of one Declaraties store, and which warnings it returns. Most tests
 * write both files through Laden, load them once, then compare the counts and slots. The
 * parameterised cases fix the line format; the separate tests cover slot layout, long lines, full
 * tables, and files that are missing, unreadable or impossible to create.
 */
#include "laadtabellen.h"

#include "gevalnaam.h"
#ifndef _WIN32
#include "kindproces.h"
#endif
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>
#include <utility>
#include <vector>

namespace {

using Ingangen = std::vector<std::pair<std::string, std::string>>;

// One load per object: the files go into a fresh temporary folder, and the store and warnings stay
// available for the checks afterwards.
struct Laden {
    Tijdelijkemap map;
    std::unique_ptr<Declaraties> store = std::make_unique<Declaraties>();
    std::vector<std::string> waarschuwingen;

    void laad(const std::string& bv, const std::string& ez) {
        schrijfbestand(map / "convtabelbv.csv", bv);
        schrijfbestand(map / "convtabelez.csv", ez);
        waarschuwingen = laadtabellen(map.pad(), *store);
    }
    // Reads a table back as pairs. Entries count from 1, so entry k sits in slot offset + k: the
    // first EZ entry is in slot 2000, the first BV entry in slot 1. Only the counted slots are
    // read; leftovers beyond the count need a separate check.
    Ingangen tabel(int offset, int aantal) const {
        Ingangen uit;
        for (int k = 1; k <= aantal; ++k)
            uit.emplace_back(store->oud.at(offset + k), store->nieuw.at(offset + k));
        return uit;
    }
    Ingangen bv() const { return tabel(offsetbv, store->aantalbv); }
    Ingangen ez() const { return tabel(offsetez, store->aantalez); }
};

struct Geval {
    const char* naam;
    std::string bestand;
    Ingangen verwacht;
};

// Has to live in the same namespace as Geval, because GoogleTest finds it by argument-dependent
// lookup. It prints the case name instead of the raw bytes of the file.
void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class Formaat : public ::testing::TestWithParam<Geval> {};

// The same bytes go into both files, so each case proves that BV and EZ follow one format, at
// different offsets. A line that yields no entry must not cause a warning either.
TEST_P(Formaat, GeeftDeIngangen) {
    const Geval& g = GetParam();
    Laden l;
    l.laad(g.bestand, g.bestand);
    EXPECT_EQ(l.bv(), g.verwacht);
    EXPECT_EQ(l.ez(), g.verwacht);
    EXPECT_TRUE(l.waarschuwingen.empty());
}

// Only a line closed by LF counts, and the byte before that LF is dropped whatever it is:
// "abc;xyz\n" gives "xy". If that byte is the semicolon itself, nieuw is empty. Each semicolon
// makes its own entry, splitting the whole line there: "a;b;c" gives a -> b;c and a;b -> c. Lines
// without a semicolon use up no number, so b follows a directly in "nummering". Quotes, spaces and
// a header are plain data. "hogebytes" passes a length of 9 because a NUL would otherwise end the
// literal.
INSTANTIATE_TEST_SUITE_P(
    Regels, Formaat,
    ::testing::Values(
        Geval{"crlf", "abc;xyz\r\n", {{"abc", "xyz"}}},
        Geval{"kalelf", "abc;xyz\n", {{"abc", "xy"}}},
        Geval{"kalelfkort", "abc;x\n", {{"abc", ""}}},
        Geval{"puntkommavoorkalelf", "abc;\n", {{"abc", ""}}},
        Geval{"leegoud", ";xyz\r\n", {{"", "xyz"}}},
        Geval{"leegnieuw", "abc;\r\n", {{"abc", ""}}},
        Geval{"tweepuntkomma", "a;b;c\r\n", {{"a", "b;c"}, {"a;b", "c"}}},
        Geval{"losseCR", "a;b\rc;d\r\n", {{"a", "b\rc;d"}, {"a;b\rc", "d"}}},
        Geval{"geenpuntkomma", "abc\r\n", {}},
        Geval{"legeregel", "\r\n", {}},
        Geval{"leegbestand", "", {}},
        Geval{"kopregel", "oud;nieuw\r\nabc;xyz\r\n", {{"oud", "nieuw"}, {"abc", "xyz"}}},
        Geval{"nummering", "a;1\r\n\r\nzonder\r\nb;2\r\n", {{"a", "1"}, {"b", "2"}}},
        Geval{"staartzonderlf", "abc;xyz\r\ndef;uvw", {{"abc", "xyz"}}},
        Geval{"alleenstaart", "abc;xyz", {}},
        Geval{"aanhalingstekens", "\"a b\";\t\"c\" \r\n", {{"\"a b\"", "\t\"c\" "}}},
        Geval{"hogebytes", std::string("caf\xe9;\xff\x00\r\n", 9), {{"caf\xe9", std::string("\xff\x00", 2)}}}),
    Gevalnaam{});

TEST(Laadtabellen, SlotsEnAantallen) {
    Laden l;
    l.laad("a;1\r\nb;2\r\nc;3\r\n", "x;7\r\ny;8\r\n");
    EXPECT_EQ(l.store->aantalbv, 3);
    EXPECT_EQ(l.store->aantalez, 2);
    EXPECT_EQ(l.store->aantal, 0);
    EXPECT_EQ(l.store->oud[1], "a");
    EXPECT_EQ(l.store->oud[3], "c");
    EXPECT_EQ(l.store->oud[2000], "x");
    EXPECT_EQ(l.store->nieuw[2001], "8");
    // Every other slot must stay empty, including slot 0, which no entry uses, and the gap between
    // the last BV entry and slot 2000.
    for (int s = 0; s < aantalslots; ++s) {
        if ((s >= 1 && s <= 3) || s == 2000 || s == 2001) continue;
        EXPECT_TRUE(l.store->oud[s].empty() && l.store->nieuw[s].empty()) << "slot " << s;
    }
}

TEST(Laadtabellen, LangeRegelsEnLangeStaart) {
    Laden l;
    const std::string lang(32766 - 5, 'k');  // 32767 bytes with ";v\r\n" and the LF
    const std::string langer(100000, 'q');
    // The tail of 70000 semicolons has no LF. Were it read as a line, it would add an entry per
    // semicolon and fill the table; a count of 2 shows it is ignored whatever its length.
    l.laad(lang + ";vw\r\n" + langer + ";z\r\n" + std::string(70000, ';'),
           "a;b\r\n");
    ASSERT_EQ(l.store->aantalbv, 2);
    EXPECT_EQ(l.store->oud[1], lang);
    EXPECT_EQ(l.store->nieuw[1], "vw");
    EXPECT_EQ(l.store->oud[2], langer);
    EXPECT_EQ(l.store->aantalez, 1);
}

TEST(Laadtabellen, VolleTabellenLadenGeheel) {
    std::string bv, ez;
    // Exactly full: BV takes slots 1 to 1999 and EZ slots 2000 to 4000, so the tables touch
    // without a gap. Reaching the limit is not yet a reason to warn.
    for (int k = 1; k <= 1999; ++k) bv += "b" + std::to_string(k) + ";n\r\n";
    for (int k = 1; k <= 2001; ++k) ez += "e" + std::to_string(k) + ";n\r\n";
    Laden l;
    l.laad(bv, ez);
    EXPECT_EQ(l.store->aantalbv, 1999);
    EXPECT_EQ(l.store->aantalez, 2001);
    EXPECT_EQ(l.store->oud[1999], "b1999");
    EXPECT_EQ(l.store->oud[2000], "e1");
    EXPECT_EQ(l.store->oud[4000], "e2001");
    EXPECT_TRUE(l.waarschuwingen.empty());
}

TEST(Laadtabellen, TeVolleTabellenWaarschuwen) {
    std::string bv, ez;
    for (int k = 1; k <= 2005; ++k) bv += "b" + std::to_string(k) + ";n\r\n";
    for (int k = 1; k <= 2001; ++k) ez += "e" + std::to_string(k) + ";n\r\n";
    // Splits into x -> 1;2;3, x;1 -> 2;3 and x;1;2 -> 3, so the warning has to count entries, not
    // lines.
    ez += "x;1;2;3\r\n";  // three more, from one line
    Laden l;
    l.laad(bv, ez);
    // The BV table never spills into the EZ table's first slot.
    EXPECT_EQ(l.store->aantalbv, 1999);
    EXPECT_EQ(l.store->oud[2000], "e1");
    EXPECT_EQ(l.store->aantalez, 2001);
    EXPECT_EQ(l.store->oud[4000], "e2001");
    // Stops here on a wrong size, since the checks below index into the list. BV comes first; 2005
    // entries minus 1999 places leaves 6 dropped.
    ASSERT_EQ(l.waarschuwingen.size(), 2u);
    EXPECT_NE(l.waarschuwingen[0].find("convtabelbv.csv"), std::string::npos);
    EXPECT_NE(l.waarschuwingen[0].find("De laatste 6 zijn weggelaten"), std::string::npos);
    EXPECT_NE(l.waarschuwingen[1].find("convtabelez.csv"), std::string::npos);
    EXPECT_NE(l.waarschuwingen[1].find("De laatste 3 zijn weggelaten"), std::string::npos);
}

TEST(Laadtabellen, EenIngangTeVeel) {
    std::string bv;
    for (int k = 1; k <= 2000; ++k) bv += "b" + std::to_string(k) + ";n\r\n";
    Laden l;
    l.laad(bv, "e;n\r\n");
    EXPECT_EQ(l.store->aantalbv, 1999);
    ASSERT_EQ(l.waarschuwingen.size(), 1u);
    // A single dropped entry gets the singular wording, and the total in the text counts the
    // dropped one too.
    EXPECT_NE(l.waarschuwingen[0].find("heeft 2000 ingangen, maar er is plaats voor 1999. De laatste ingang is "
                                       "weggelaten."),
              std::string::npos)
        << l.waarschuwingen[0];
}

// A missing table in an existing folder is no error: it is created with 0 bytes, without a
// warning, and the other table loads as usual.
TEST(Laadtabellen, OntbrekendBestandWordtLeegAangemaakt) {
    Tijdelijkemap map;
    schrijfbestand(map / "convtabelbv.csv", "a;b\r\n");
    auto store = std::make_unique<Declaraties>();
    const auto waarschuwingen = laadtabellen(map.pad(), *store);
    EXPECT_TRUE(waarschuwingen.empty());
    EXPECT_EQ(store->aantalbv, 1);
    EXPECT_EQ(store->aantalez, 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(map / "convtabelez.csv"));
    EXPECT_EQ(std::filesystem::file_size(map / "convtabelez.csv"), 0u);
    EXPECT_EQ(leesbestand(map / "convtabelbv.csv"), "a;b\r\n");  // never written
}

TEST(Laadtabellen, OnleesbareTabelGeeftLegeTabelEnWaarschuwing) {
    Tijdelijkemap map;
    // A folder under the file's name can't be read as a table, yet the EZ table beside it must
    // still load.
    std::filesystem::create_directory(map / "convtabelbv.csv");
    schrijfbestand(map / "convtabelez.csv", "a;b\r\n");
    auto store = std::make_unique<Declaraties>();
    auto w = laadtabellen(map.pad(), *store);
    EXPECT_EQ(store->aantalbv, 0);
    EXPECT_EQ(store->aantalez, 1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("\"" + (map / "convtabelbv.csv").string() + "\""), std::string::npos) << w[0];
    EXPECT_NE(w[0].find("dit is een map"), std::string::npos) << w[0];

    // A folder that does not exist: both tables empty, both named.
    auto leeg = std::make_unique<Declaraties>();
    w = laadtabellen(map / "bestaatniet", *leeg);
    EXPECT_EQ(leeg->aantalbv, 0);
    EXPECT_EQ(leeg->aantalez, 0);
    ASSERT_EQ(w.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const char* naam = i == 0 ? "convtabelbv.csv" : "convtabelez.csv";
        EXPECT_NE(w[i].find("\"" + (map / "bestaatniet" / naam).string() + "\""), std::string::npos) << w[i];
        EXPECT_NE(w[i].find("bestaat niet"), std::string::npos) << w[i];
    }
    // Creating a missing table must not create the folder around it.
    EXPECT_FALSE(std::filesystem::exists(map / "bestaatniet"));
}

#ifndef _WIN32
// A folder's rights for an ordinary user: POSIX only.
TEST(Laadtabellen, MapZonderSchrijfrechten) {
    Tijdelijkemap map;
    schrijfbestand(map / "convtabelbv.csv", "a;b\r\n");
    // Read and search rights remain, so the BV table can be read, but no new file can be made in
    // the folder.
    ASSERT_EQ(chmod(map.pad().c_str(), 0555), 0);
    // The counts, then a line for each warning.
    const auto r = inkind(
        [&] {
            auto store = std::make_unique<Declaraties>();
            const auto w = laadtabellen(map.pad(), *store);
            std::string uit = std::to_string(store->aantalbv) + " " + std::to_string(store->aantalez);
            for (const auto& tekst : w) uit += "\n" + tekst;
            return uit;
        },
        Kindopties::alsgewonegebruiker());
    // Restored before the skip and the assertions, which can leave the test early; without write
    // permission the folder's contents can't be deleted by an ordinary user.
    chmod(map.pad().c_str(), 0755);
    if (!r) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    // The first LF separates the counts from the warnings. Without a warning there is no LF, and
    // the test stops here.
    const std::size_t lf = r->find('\n');
    ASSERT_NE(lf, std::string::npos) << *r;
    EXPECT_EQ(r->substr(0, lf), "1 0");
    const std::string w = r->substr(lf + 1);
    EXPECT_EQ(w.find('\n'), std::string::npos) << w;  // one warning
    EXPECT_NE(w.find("\"" + (map / "convtabelez.csv").string() + "\""), std::string::npos) << w;
    EXPECT_NE(w.find("rechten"), std::string::npos) << w;
    // It says where the table must go, and who can put it there.
    EXPECT_NE(w.find("Zet het bestand in de map \"" + map.pad().string() + "\""), std::string::npos) << w;
    EXPECT_NE(w.find("beheerder"), std::string::npos) << w;
    EXPECT_FALSE(std::filesystem::exists(map / "convtabelez.csv"));
}
#endif

}  // namespace
