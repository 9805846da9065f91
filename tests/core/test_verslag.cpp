// The report of a run against the plain line-by-line model: on the fuzz
// seeds, and on a large file matched and rewritten by the run's threads,
// which must give the same rows as one thread.
#include "converteer.h"
#include "bevat.h"
#include "laadtabellen.h"
#include "verslag.h"
#include "werkploeg.h"
#include "model.h"

#include "opnamescherm.h"
#include "tijdelijkemap.h"
#ifndef _WIN32
#include "kindproces.h"
#endif
#ifdef __linux__
#include "draden.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

const std::string kop = "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n";

struct Verslagrun : ::testing::Test {
    Tijdelijkemap map;
    fs::path verslagpad = map / "verslag.csv";

    // Converts `invoer` with `tabel` as the BV or EZ table file; returns
    // the report, or "fout: " and the run's error.
    std::string zetom(bool bv, std::string_view tabel, const std::string& invoer) {
        schrijfbestand(map / tabelbestandbv, bv ? std::string(tabel) : "");
        schrijfbestand(map / tabelbestandez, bv ? "" : std::string(tabel));
        auto store = std::make_unique<Declaraties>();
        laadtabellen(map.pad(), *store);
        schrijfbestand(map / "mapping.csv", invoer);
        Opnamescherm scherm;
        scherm.bv = bv;
        scherm.pad = (map / "mapping.csv").string();
        std::string fout;
        {
            Verslag verslag(verslagpad);
            try {
                converteer(scherm, *store, &verslag);
            } catch (const Conversiefout& f) {
                fout = std::string("fout: ") + f.what();
            }
            EXPECT_EQ(verslag.fout(), "");
            verslag.voltooi();
            if (fout.empty()) {
                EXPECT_EQ(verslag.bestanden.size(), 1u);
            } else {
                EXPECT_TRUE(verslag.bestanden.empty());
            }
        }
        const std::string rapport = leesbestand(verslagpad);
        EXPECT_EQ(rapport.substr(0, kop.size()), kop);
        return fout.empty() ? rapport.substr(kop.size()) : fout + (rapport == kop ? "" : " (met rijen)");
    }
};

TEST_F(Verslagrun, ZaadjesZoalsHetModel) {
    const fs::path zaden = fs::path(MAPPING_BRON) / "fuzz" / "corpus" / "omzetting";
    if (!fs::exists(zaden)) GTEST_SKIP() << "geen zaadjes in " << zaden;
    int gevallen = 0;
    for (const auto& e : fs::directory_iterator(zaden)) {
        const std::string bytes = leesbestand(e.path());
        const auto geval = model::omzetgeval(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (bytes.empty()) continue;
        ++gevallen;
        const auto verwacht = model::rijen("mapping.csv", std::string(geval.tabel),
                                         geval.bv ? capaciteitbv : capaciteitez, geval.invoer);
        const std::string rijen = zetom(geval.bv, geval.tabel, geval.invoer);
        if (verwacht) {
            EXPECT_EQ(rijen, *verwacht) << e.path().filename();
        } else {
            EXPECT_EQ(rijen.rfind("fout: Regel ", 0), 0u) << e.path().filename();
            EXPECT_EQ(rijen.find("(met rijen)"), std::string::npos) << e.path().filename();
        }
        EXPECT_FALSE(tijdelijkbestandin(map.pad()));
    }
    EXPECT_GT(gevallen, 5);
}

// Lines full of account numbers and amounts, over many 1 MiB blocks: one
// in ten rewritten, a stretch where every line is (with a long new text, so
// that the rows of a part outgrow what a thread holds), quotes, lines longer
// than a row shows, an empty old text late in the table, a CR alone, and a
// last line without its line feed.
TEST_F(Verslagrun, DradenGevenDezelfdeRijen) {
    std::string tabel = "1000;1000 Kas\r\n\"Bank\";Bank NL\r\n4410;4410.20 " + std::string(300, 'h') + "\r\n";
    for (int k = 0; k < 40; ++k) tabel += "Crediteur " + std::to_string(7000 + k) + ";Crediteuren\r\n";
    tabel += ";leeg\r\nnooit;x\r\n";
    std::string invoer;
    for (int r = 0; invoer.size() < (std::size_t{9} << 20); ++r) {
        const std::string bedrag = std::to_string(r % 9973) + "," + std::to_string(r % 89);
        if (r % 10 == 0) invoer += "1000;\"Kas " + std::to_string(r) + "\";" + bedrag + "\r\n";
        else if (r % 97 == 0) invoer += "\"Bank\";" + std::string(250, 'b') + "\r\n";
        else if (r % 101 == 0) invoer += "Crediteur " + std::to_string(7000 + r % 40) + "\r";
        else if (r > 60000 && r < 100000) invoer += "4410\r\n";
        else invoer += "8553294;\"2024-03-12\";\"" + bedrag + "\";\"Lonen en salarissen\"\r\n";
    }
    invoer += "1000 zonder einde";
    const auto verwacht = model::rijen("mapping.csv", tabel, capaciteitbv, invoer);
    ASSERT_TRUE(verwacht);
    const std::string metdraden = zetom(true, tabel, invoer);
    EXPECT_TRUE(metdraden == *verwacht) << "met draden wijkt af van het model";
    // The race detector cannot follow a process forked with threads.
#if !defined(_WIN32) && !defined(__SANITIZE_THREAD__)
    // After fork the parts of each stretch are done on one thread.
    if (Werkploeg::gedeeld().grootte() < 2) GTEST_SKIP() << "één processorkern";
    const auto eendraad = inkind([&] { return zetom(true, tabel, invoer); }, Kindopties{});
    ASSERT_TRUE(eendraad);
    EXPECT_TRUE(*eendraad == metdraden) << "één draad wijkt af van meer draden";
#endif
}

// A line's field is copied sixteen bytes at a time: quotes, ";" and CR at
// every place within and across those sixteen, in lines of every length up
// to past two chunks and around the 200 characters a row shows, rewritten
// or not, each as the model quotes it.
TEST_F(Verslagrun, AanhalingstekensOpElkePlek) {
    const std::string tabel = "Kas;Kas 1000\r\n";
    std::string invoer;
    std::vector<std::size_t> lengtes;
    for (std::size_t n = 0; n <= 72; ++n) lengtes.push_back(n);
    for (std::size_t n = 190; n <= 215; ++n) lengtes.push_back(n);
    for (const std::size_t n : lengtes) {
        for (int vorm = 0; vorm < 9; ++vorm) {
            std::string r;
            for (std::size_t i = 0; i < n; ++i) {
                char c = static_cast<char>('a' + i % 26);
                switch (vorm) {
                case 1: c = '"'; break;                                // only quotes
                case 2: if (i % 3 == 1) c = '"'; break;                // one in three
                case 3: if (i % 16 == 15 || i % 16 == 0) c = '"'; break;  // at the chunk's edges
                case 4: if (i + 1 == n) c = '"'; break;                // the last one
                case 5: if (i == n / 2) c = ';'; break;
                case 6: if (i == n / 2) c = '\r'; break;
                case 7: if (i % 17 == 5) c = '"'; if (i % 29 == 3) c = ';'; break;
                case 8: if (i >= 195) c = '"'; break;                  // where the cut falls
                default: break;
                }
                r += c;
            }
            if (vorm % 2 == 1 && n >= 3) r.replace(0, 3, "Kas");  // rewritten
            invoer += r + (vorm == 6 ? "\n" : "\r\n");
        }
    }
    const auto verwacht = model::rijen("mapping.csv", tabel, capaciteitbv, invoer);
    ASSERT_TRUE(verwacht);
    EXPECT_TRUE(zetom(true, tabel, invoer) == *verwacht) << "wijkt af van het model";
}

// A table without entries passes blocks on unseen; each line still gets its row.
TEST_F(Verslagrun, ZonderIngangen) {
    std::string invoer;
    for (int r = 0; invoer.size() < (std::size_t{3} << 20); ++r) invoer += std::string(static_cast<std::size_t>(r % 400), 'x') + "\r\n";
    invoer += "laatste";
    const auto verwacht = model::rijen("mapping.csv", "", capaciteitbv, invoer);
    ASSERT_TRUE(verwacht);
    EXPECT_TRUE(zetom(true, "", invoer) == *verwacht);
}

// Inputs within the report's folder by their relative name, others in
// full; each as the file it is on the disk, never cut.
TEST_F(Verslagrun, NaamVanDeInvoer) {
    namespace fs = std::filesystem;
    fs::create_directory(map / "verslagen");
    Verslag binnen(map / "verslag.csv"), buiten(map / "verslagen" / "verslag.csv");
    const fs::path echt = fs::canonical(map.pad());
    const std::string sub = (map / "sub" / "a.csv").string();
    EXPECT_EQ(binnen.naamvan(sub), (fs::path("sub") / "a.csv").string());
    EXPECT_EQ(buiten.naamvan(sub), (echt / "sub" / "a.csv").string());
    EXPECT_EQ(binnen.naamvan("relatief.csv"), fs::weakly_canonical(fs::absolute("relatief.csv")).string());
#ifndef _WIN32
    // "link/.." is the folder the link leads to, not the report's.
    fs::create_directory(map / "verslagen" / "diep");
    fs::create_directory_symlink(map / "verslagen" / "diep", map / "link");
    schrijfbestand(map / "verslagen" / "in.csv", "x\r\n");
    schrijfbestand(map / "in.csv", "y\r\n");
    EXPECT_EQ(binnen.naamvan((map / "link" / ".." / "in.csv").string()), (fs::path("verslagen") / "in.csv").string());
    EXPECT_EQ(binnen.naamvan((map / "in.csv").string()), "in.csv");
#endif
    // Two long names that differ only at the end stay two names in the rows.
    const std::string lang(230, 'n');
    const std::string a = binnen.naamvan((map / (lang + "a.csv")).string());
    const std::string b = binnen.naamvan((map / (lang + "b.csv")).string());
    std::string rija, rijb;
    Verslagrijen(a, {}, {}).rij(1, "x\r\n", 0, rija);
    Verslagrijen(b, {}, {}).rij(1, "x\r\n", 0, rijb);
    EXPECT_EQ(rija, lang + "a.csv;1;;;;x\r\n");
    EXPECT_EQ(rijb, lang + "b.csv;1;;;;x\r\n");
}

// The input's name in the code page: well-formed UTF-8 as its characters
// (by number where the code page has none), anything else byte for byte,
// never a NUL from an overlong form.
TEST(Verslagtekst, NaamInDeCodetabel) {
    const std::vector<std::pair<std::string, std::string>> gevallen = {
        {"a\xc0\x80" "b.csv", "a\xc0\x80" "b.csv"},   // overlong NUL
        {"a\xe0\x80\xaf.csv", "a\xe0\x80\xaf.csv"},  // overlong "/"
        {"a\xed\xa0\x80.csv", "a\xed\xa0\x80.csv"},  // a surrogate
        {"caf\xc3\xa9 \xe2\x82\xac.csv", "caf\xe9 \x80.csv"},
        // Outside the code page by number: 日本 and 中国 stay two names.
        {"\xe6\x97\xa5\xe6\x9c\xac.csv", "<U+65E5><U+672C>.csv"},
        {"\xe4\xb8\xad\xe5\x9b\xbd.csv", "<U+4E2D><U+56FD>.csv"},
        {"\xf0\x9f\x98\x80.csv", "<U+1F600>.csv"},
    };
    for (const auto& [naam, verwacht] : gevallen) {
        const Verslagrijen rijen(naam, {}, {});
        std::string rij;
        rijen.rij(1, "x\r\n", 0, rij);
        EXPECT_EQ(rij, verwacht + ";1;;;;x\r\n") << naam;
    }
}

TEST(Verslagtekst, Samenvatting) {
    EXPECT_EQ(samenvatting({"a", 1, 1}), "1 regel: 1 omgezet, 0 ongewijzigd");
    EXPECT_EQ(samenvatting({"a", 0, 0}), "0 regels: 0 omgezet, 0 ongewijzigd");
    EXPECT_EQ(samenvatting({"a", 12, 5}), "12 regels: 5 omgezet, 7 ongewijzigd");
}

#ifdef __linux__
// The report's writing thread takes no signals from outside: their handlers
// run on the thread of the run, which they count on.
TEST(Verslagdraad, NeemtGeenSignalenVanBuiten) {
    Tijdelijkemap map;
    const std::vector<long> voor = draden();
    Verslag verslag(map / "verslag.csv");
    std::string rijen = "a.csv;1;;;;regel\r\n";
    verslag.geef(rijen);
    verslag.voltooi();  // once its rows are written, the thread has begun
    int nieuw = 0;
    for (const long draad : draden()) {
        if (std::find(voor.begin(), voor.end(), draad) != voor.end()) continue;
        EXPECT_EQ(verkeerdgeblokkeerd(draad), "") << "draad " << draad;
        ++nieuw;
    }
    EXPECT_EQ(nieuw, 1);
    EXPECT_EQ(leesbestand(map / "verslag.csv"), kop + "a.csv;1;;;;regel\r\n");
}
#endif

}  // namespace
