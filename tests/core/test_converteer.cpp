#include "converteer.h"

#include "laadtabellen.h"
#include "omzetting.h"
#include "voortgang.h"
#include "zoekercache.h"
#include "vervang.h"
#include "tabelzoeker.h"
#include "werkploeg.h"

#include "gevalnaam.h"
#include "opnamescherm.h"
#include "tijdelijkemap.h"
#ifndef _WIN32
#include "kindproces.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct Omzetten : ::testing::Test {
    Tijdelijkemap map;
    std::unique_ptr<Declaraties> store = std::make_unique<Declaraties>();
    Opnamescherm scherm;

    void tabel(int offset, std::vector<std::pair<std::string, std::string>> ingangen) {
        int k = 0;
        for (auto& [o, n] : ingangen) {
            ++k;
            store->zet(static_cast<std::size_t>(offset + k), o, n);
        }
        (offset == offsetbv ? store->aantalbv : store->aantalez) = static_cast<int16_t>(k);
    }
    // Converts `inhoud` from a file named `naam`; returns the output.
    std::string zetom(const std::string& inhoud, const std::string& naam = "mapping.csv") {
        scherm.pad = (map / naam).string();
        schrijfbestand(scherm.pad, inhoud);
        converteer(scherm, *store);
        return leesbestand(uitvoerpad(scherm.pad));
    }
    // The run's error; the test fails when there is none.
    std::string fout() {
        try {
            converteer(scherm, *store);
        } catch (const Conversiefout& f) {
            return f.what();
        }
        ADD_FAILURE() << "de run slaagde";
        return "";
    }
};

TEST_F(Omzetten, VolgordeVanDeOperatiesEnDeVulbreedte) {
    tabel(offsetbv, {{"abc", "X"}});
    const std::string uit = zetom("abc\r\n12345");  // 10 bytes
    EXPECT_EQ(uit, "X\r\n12345");
    EXPECT_EQ(scherm.verloop(), "spt*mh");
    // Every width asked is asked right before it is used.
    for (std::size_t i = 0; i < scherm.oproepen.size(); ++i)
        if (scherm.oproepen[i] == 'v') {
            EXPECT_EQ(scherm.oproepen.at(i - 1), 'b');
        }
    // After the last byte: one twip wider than the outline.
    EXPECT_EQ(scherm.vulbreedtes.back(), 8296.0f);
    EXPECT_EQ(scherm.uitvoerbijmelding, uit);  // complete before the message
    EXPECT_EQ(store->aantal, 1);
}

TEST_F(Omzetten, VulbreedteVolgtDeFormulePerBereiktByte) {
    // Several blocks, lines of varying length, and a width that changes midway.
    std::string inhoud;
    for (int r = 0; inhoud.size() < 3'500'000; ++r) inhoud += std::string(static_cast<std::size_t>(r % 97), 'x') + "\r\n";
    const double lengte = static_cast<double>(inhoud.size());
    struct Wisselscherm : Opnamescherm {
        int gevraagd = 0;
        float buitenbreedte() override { return ++gevraagd > 20 ? 4000.0f : 8295.0f; }
    } wissel;
    wissel.pad = (map / "m.csv").string();
    schrijfbestand(wissel.pad, inhoud);
    converteer(wissel, *store);
    ASSERT_GT(wissel.vulbreedtes.size(), 40u);
    double vorige = 0;
    for (std::size_t n = 0; n < wissel.vulbreedtes.size(); ++n) {
        const double w = n >= 20 ? 4000.0 : 8295.0;
        const float v = wissel.vulbreedtes[n];
        const double i = std::round((v - 1.0) / (w / lengte));
        EXPECT_EQ(v, static_cast<float>(1.0 + i * (w / lengte))) << "stap " << n;
        EXPECT_GT(i, vorige);
        EXPECT_LE(i, lengte);
        vorige = i;
    }
    EXPECT_EQ(wissel.vulbreedtes.back(), 4001.0f);
    EXPECT_EQ(leesbestand(uitvoerpad(wissel.pad)), inhoud);
}

TEST_F(Omzetten, LeegBestand) {
    tabel(offsetbv, {{"a", "b"}});
    EXPECT_EQ(zetom(""), "");
    EXPECT_TRUE(fs::is_regular_file(uitvoerpad(scherm.pad)));
    // Shown at its first width of 1 twip, never set.
    EXPECT_EQ(scherm.oproepen, "sptmh");
    EXPECT_TRUE(scherm.vulbreedtes.empty());
}

struct Geval {
    const char* naam;
    std::vector<std::pair<std::string, std::string>> tabel;
    std::string invoer;
    std::string verwacht;
};
void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class Regels : public Omzetten, public ::testing::WithParamInterface<Geval> {};

TEST_P(Regels, WordenHerschreven) {
    const Geval& g = GetParam();
    tabel(offsetbv, g.tabel);
    EXPECT_EQ(zetom(g.invoer), g.verwacht);
}

const std::vector<std::pair<std::string, std::string>> zeven{
    {"een", "1"}, {"twee", "2"}, {"drie", "zeven"}, {"vier", "4"}, {"vijf", "5"}, {"zes", "6"}, {"zeven", "7"}};

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Regels,
    ::testing::Values(
        Geval{"elkehoofdletter", {{"Abc", "X"}}, "Abc abc ABC\r\n", "X X X\r\n"},
        Geval{"andereletterzoektverder", {{"Abc", "X"}, {"abc", "y"}}, "abc ABC\r\n", "y y\r\n"},
        Geval{"geentreffer", {{"Abc", "X"}}, "geen\r\nregel\n", "geen\r\nregel\n"},
        Geval{"eersteingangwint", zeven, "drie en zeven\r\n", "zeven en zeven\r\n"},
        Geval{"nietopnieuwgetest", {{"a", "b"}, {"b", "c"}}, "a\r\n", "b\r\n"},
        Geval{"langerenkorter", {{"1000", "1000.10.99"}, {"omzet", "o"}}, "1000;1000\r\nomzet;OMZET\r\n",
              "1000.10.99;1000.10.99\r\no;o\r\n"},
        Geval{"kalelf", {{"x", "y"}}, "ax\nbx\n", "ay\nby\n"},
        Geval{"losseCR", {{"x", "y"}}, "ax\rbx\r\n", "ay\rby\r\n"},
        Geval{"staartzonderlf", {{"x", "y"}}, "ax\r\nbx", "ay\r\nby"},
        Geval{"alleenstaart", {{"x", "Y"}}, "xXx", "YYY"},
        Geval{"leegoudstopt", {{"q", "Q"}, {"", "!"}, {"a", "A"}}, "qa\r\na\r\n", "Qa\r\na\r\n"},
        Geval{"nulbytes", {{"\0a"s, "\0"s}}, "x\0a\0A\r\n"s, "x\0\0\r\n"s},
        Geval{"hogebytes", {{"caf\xe9", "koffie"}}, "CAF\xc9 caf\xe9\r\n", "koffie koffie\r\n"}),
    Gevalnaam{});

TEST_F(Omzetten, SoortKiestDeTabel) {
    tabel(offsetbv, {{"a", "bv"}});
    tabel(offsetez, {{"a", "ez"}});
    EXPECT_EQ(zetom("a\r\n"), "bv\r\n");
    scherm.bv = false;
    EXPECT_EQ(zetom("a\r\n"), "ez\r\n");
    EXPECT_EQ(store->aantal, 1);
    store->aantalez = 0;
    EXPECT_EQ(zetom("a\r\n"), "a\r\n");
}

// The matcher is kept from run to run, yet every way the table can change in
// between is seen at the next run: a new load (texts of the same lengths), an
// entry set, fewer entries.
TEST_F(Omzetten, ZoekerVolgtElkeWijzigingVanDeTabel) {
    const auto laad = [&](const std::string& bv) {
        schrijfbestand(map / "convtabelbv.csv", bv);
        schrijfbestand(map / "convtabelez.csv", "");
        laadtabellen(map.pad(), *store);
    };
    laad("kas;K1\r\n1000;B1\r\n");
    EXPECT_EQ(zetom("1000 kas\r\n"), "1000 K1\r\n");
    laad("kas;K2\r\n1000;B2\r\n");
    EXPECT_EQ(zetom("1000 kas\r\n"), "1000 K2\r\n");
    store->zet(1, "1000", "B3");
    EXPECT_EQ(zetom("1000 kas\r\n"), "B3 kas\r\n");
    laad("xyz;X\r\n1000;B4\r\n");
    EXPECT_EQ(zetom("1000 kas\r\n"), "B4 kas\r\n");
    store->aantalbv = 1;
    EXPECT_EQ(zetom("1000 kas\r\n"), "1000 kas\r\n");
}

// Slots view the bytes their store holds, and its matchers view the slots':
// a copy of either would dangle once the original is gone, so there is none.
static_assert(!std::is_copy_constructible_v<Declaraties> && !std::is_copy_assignable_v<Declaraties>);
static_assert(!std::is_copy_constructible_v<Slots> && !std::is_copy_assignable_v<Slots>);

TEST_F(Omzetten, RegelsOverBlokgrenzen) {
    tabel(offsetbv, {{"zoek", "VONDST"}});
    std::string inhoud, verwacht;
    for (int r = 0; inhoud.size() < 2'300'000; ++r) {
        const std::string vulling(static_cast<std::size_t>((r * 7919) % 4000), 'x');
        inhoud += vulling + (r % 3 ? "zoek" : "") + "\r\n";
        verwacht += vulling + (r % 3 ? "VONDST" : "") + "\r\n";
    }
    EXPECT_EQ(zetom(inhoud), verwacht);
}

// The size an input had when it was opened only sizes the first block: an
// input that turns out larger is read to its end in whole blocks, in reads
// of any size; one that turns out smaller is an error.
TEST_F(Omzetten, InvoerAndersDanZijnLengte) {
    struct Bron : Invoerbron {
        std::string_view rest;
        std::size_t stuk;
        std::size_t lees(char* doel, std::size_t grootte) override {
            const std::size_t n = std::min({grootte, stuk, rest.size()});
            std::copy_n(rest.data(), n, doel);
            rest.remove_prefix(n);
            return n;
        }
    };
    struct Doel : Uitvoerdoel {
        std::string uit;
        void schrijf(const char* data, std::size_t grootte) override { uit.append(data, grootte); }
    };
    tabel(offsetbv, {{"zoek", "VONDST"}});
    const auto zoeker = Zoekercache::gedeeld().zoekervoor(*store, true, store->aantalbv);
    std::string inhoud, verwacht;
    for (int r = 0; inhoud.size() < 2'300'000; ++r) {
        const std::string vulling(static_cast<std::size_t>((r * 7919) % 3000), 'x');
        inhoud += vulling + (r % 3 ? "zoek" : "") + "\r\n";
        verwacht += vulling + (r % 3 ? "VONDST" : "") + "\r\n";
    }
    for (const std::uint64_t lengte : {std::uint64_t{0}, std::uint64_t{10}, std::uint64_t{5000}, std::uint64_t{1} << 20})
        for (const std::size_t stuk : {std::size_t{4097}, std::size_t{1} << 20}) {
            Bron in;
            in.rest = inhoud;
            in.stuk = stuk;
            Doel doel;
            Voortgang voortgang(scherm, lengte);
            Omzetting omzetting(*zoeker, doel, "mapping.csv", Werkploeg::gedeeld());
            ::zetom(in, lengte, doel, *zoeker, omzetting, voortgang, "mapping.csv");
            EXPECT_TRUE(doel.uit == verwacht) << "lengte " << lengte << ", stukken van " << stuk;
        }
    Bron kort;
    kort.rest = "zoek\r\n";
    kort.stuk = 100;
    Doel doel;
    Voortgang voortgang(scherm, 100);
    Omzetting omzetting(*zoeker, doel, "mapping.csv", Werkploeg::gedeeld());
    try {
        ::zetom(kort, 100, doel, *zoeker, omzetting, voortgang, "mapping.csv");
        ADD_FAILURE() << "geen fout";
    } catch (const Bestandsfout& f) {
        EXPECT_NE(std::string(f.what()).find("korter geworden"), std::string::npos) << f.what();
    }
}

#ifndef _WIN32
// A child after fork has none of the ploeg's threads, so the parts of each
// stretch are done on its one thread; their output still comes in order
// where every block ends at a line end, and so nothing else is written in
// between.
TEST_F(Omzetten, NaForkDelenInVolgorde) {
    if (Werkploeg::gedeeld().grootte() < 2) GTEST_SKIP() << "één processorkern";
    Werkploeg::gedeeld().voeruit(2, [](std::size_t) {});  // its threads start here
    tabel(offsetbv, {{"kas", "Kasmiddelen"}});
    std::string inhoud, verwacht;
    for (int r = 0; inhoud.size() < std::size_t{4} << 20; ++r) {
        const std::string rest = std::to_string(100000 + r) + std::string(52, '.') + "\r\n";
        inhoud += "kas " + rest;  // 64 bytes
        verwacht += "Kasmiddelen " + rest;
    }
    const auto r = inkind([&] { return std::string(zetom(inhoud) == verwacht ? "gelijk" : "anders"); }, Kindopties{});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "gelijk");
}
#endif

TEST(Uitvoerpad, LaatsteVierTekensEraf) {
    EXPECT_EQ(uitvoerpad("/m/mapping.csv"), "/m/mapping OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/mapping.txt"), "/m/mapping OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/mappings"), "/m/mapp OMGEZET.csv");
    // Characters, not bytes: "é" and "€" are one each in UTF-8.
    EXPECT_EQ(uitvoerpad("/m/caf\u00e9.\u20acsv"), "/m/caf\u00e9 OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/a\u00e9\u00e9\u00e9\u00e9"), "/m/a OMGEZET.csv");
    // A byte that is not UTF-8 (a name in Latin-1, a stray continuation
    // byte, a cut-off sequence) is one character of its own.
    EXPECT_EQ(uitvoerpad("/m/x\xb0\xb0\xb0\xb0"), "/m/x OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/lijst\xe9\xe9n.c"), "/m/lijst\xe9 OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/a\xc3\xa9\xb0\xb0\xb0"), "/m/a OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/abcd\xe2\x82"), "/m/ab OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/ab\xf0\x9f\x98\x80\xed\xa0\x80"), "/m/ab OMGEZET.csv");
    // A name of fewer than four characters keeps the output in the same folder.
    EXPECT_EQ(uitvoerpad("/m/ab"), "/m/ OMGEZET.csv");
#ifdef _WIN32
    // Both "\\" and "/" separate folders on Windows.
    EXPECT_EQ(uitvoerpad("C:\\m\\mapping.csv"), "C:\\m\\mapping OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("C:\\m/ab\\c"), "C:\\m/ab\\ OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("C:\\m\\ab/c"), "C:\\m\\ab/ OMGEZET.csv");
#else
    // Only "/" separates folders here; a backslash is part of the name.
    EXPECT_EQ(uitvoerpad("/m/a\\b.c"), "/m/a OMGEZET.csv");
    EXPECT_EQ(uitvoerpad("/m/x\\mapping.csv"), "/m/x\\mapping OMGEZET.csv");
#endif
}

// Failures: the error names the file and the reason, the window is as before,
// an older output stays byte for byte and no temporary file remains.
TEST_F(Omzetten, InvoerVerdwenenOfMap) {
    scherm.pad = (map / "weg.csv").string();
    std::string w = fout();
    EXPECT_NE(w.find("\"" + scherm.pad + "\""), std::string::npos) << w;
    EXPECT_NE(w.find("bestaat niet"), std::string::npos) << w;
    EXPECT_FALSE(fs::exists(scherm.pad));
    EXPECT_TRUE(map.namen().empty());
    EXPECT_EQ(scherm.oproepen, "sp");  // refused before anything was shown

    fs::create_directory(map / "map.csv");
    scherm.pad = (map / "map.csv").string();
    w = fout();
    EXPECT_NE(w.find("\"" + scherm.pad + "\""), std::string::npos) << w;
    EXPECT_NE(w.find("dit is een map"), std::string::npos) << w;
    EXPECT_EQ(map.namen(), std::vector<std::string>{"map.csv"});
}

TEST_F(Omzetten, BestaandeUitvoerWordtGeheelVervangen) {
    schrijfbestand(map / "mapping OMGEZET.csv", std::string(5000, 'o'));
    EXPECT_EQ(zetom("kort\r\n"), "kort\r\n");
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
}

TEST_F(Omzetten, UitvoerpadIsEenMap) {
    fs::create_directory(map / "mapping OMGEZET.csv");
    schrijfbestand(map / "mapping OMGEZET.csv" / "binnen", "blijft");
    scherm.pad = (map / "mapping.csv").string();
    schrijfbestand(scherm.pad, "a\r\n");
    const std::string w = fout();
    EXPECT_NE(w.find("\"" + (map / "mapping OMGEZET.csv").string() + "\""), std::string::npos) << w;
    EXPECT_NE(w.find("dit is een map"), std::string::npos) << w;
    EXPECT_EQ(leesbestand(map / "mapping OMGEZET.csv" / "binnen"), "blijft");
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
}

TEST_F(Omzetten, TeLangeRegelStoptDeRun) {
    tabel(offsetbv, {{"nooit", "x"}, {"a", "b"}});
    const std::string oud = "ouder, langer resultaat\r\n";
    schrijfbestand(map / "mapping OMGEZET.csv", oud);
    const std::string invoer = "a\r\nb\r\n" + std::string(40000, 'a') + "\r\nc\r\n";
    scherm.pad = (map / "mapping.csv").string();
    schrijfbestand(scherm.pad, invoer);
    const std::string w = fout();
    EXPECT_NE(w.find("Regel 3"), std::string::npos) << w;
    EXPECT_EQ(leesbestand(map / "mapping OMGEZET.csv"), oud);
    EXPECT_EQ(leesbestand(map / "mapping.csv"), invoer);
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
    EXPECT_TRUE(scherm.netjesgestopt()) << scherm.oproepen;

    // Without entries nothing is compared, so the same line converts.
    store->aantalbv = 0;
    EXPECT_EQ(zetom(invoer), invoer);
}

// How long a line the run holds: with entries, a line that spans blocks
// stops the run once it reaches 32767 plus the length of entry 1's old text
// (the ordered loop would overflow on entry 1); one byte less converts.
// Without entries every byte is copied, whatever the lines.
TEST(Regelgrens, LangeRegelsOverBlokken) {
    const std::size_t blok = std::size_t{1} << 20;
    struct Lang {
        const char* naam;
        std::vector<std::pair<std::string, std::string>> tabel;
        std::string invoer;
        int foutregel;  // 0: converted
    };
    const std::string oud1(40000, 'k');  // the bound, 72767, lies beyond the block the line begins in
    std::string voor;                    // 10445 short lines, up to near the end of the first block
    while (voor.size() + 5000 < blok) voor += std::string(98, 'r') + "\r\n";
    const int n = static_cast<int>(voor.size() / 100);
    auto regel = [](std::size_t lengte, const std::string& erin) {
        return std::string(lengte - 2 - erin.size(), 'x') + erin + "\r\n";
    };
    std::string nullen(3 * blok + 5, '\0');
    nullen[blok + 7] = '\n';
    std::string veela;
    for (int r = 0; r < 40; ++r) veela += std::string(30000, 'a') + "\r\n";
    const Lang gevallen[] = {
        {"nullenzondertabel", {}, nullen, 0},
        {"nullenmettabel", {{"q", "Q"}}, nullen, 1},
        {"eenbytevoordegrens", {{oud1, "K"}, {"z", "Z"}}, voor + regel(72766, oud1) + "staart", 0},
        {"opdegrens", {{oud1, "K"}, {"z", "Z"}}, voor + regel(72767, oud1) + "staart", n + 1},
        // Entry 1 is not there, so entry 2 overflows at the line's end.
        {"eenlaterelooptover", {{oud1, "K"}, {"z", "Z"}}, voor + regel(40000, "") + "staart", n + 1},
        {"grensineenlaatsteregel", {{oud1, "K"}}, voor + std::string(3 * blok, 'x'), n + 1},
        // A line whose new texts make it 9 MB goes out in blocks as it grows.
        {"groteuitvoer", {{"a", std::string(300, 'N')}}, voor + std::string(30000, 'a') + "\r\nstaart", 0},
        // A stretch shared among threads whose parts each grow past what a
        // part may hold: they are written out in blocks instead.
        {"veeluitvoerperdeel", {{"a", std::string(20, 'N')}}, veela, 0},
    };
    for (const Lang& g : gevallen) {
        SCOPED_TRACE(g.naam);
        Tijdelijkemap map;
        auto store = std::make_unique<Declaraties>();
        for (std::size_t k = 0; k < g.tabel.size(); ++k) store->zet(k + 1, g.tabel[k].first, g.tabel[k].second);
        store->aantalbv = static_cast<int16_t>(g.tabel.size());
        std::vector<Ingang> tabel;
        for (const auto& [o, nw] : g.tabel) tabel.push_back({o, nw});
        Opnamescherm scherm;
        scherm.pad = (map / "mapping.csv").string();
        schrijfbestand(scherm.pad, g.invoer);
        if (g.foutregel) {
            try {
                converteer(scherm, *store);
                ADD_FAILURE() << "geen fout";
            } catch (const Conversiefout& f) {
                EXPECT_NE(std::string(f.what()).find("Regel " + std::to_string(g.foutregel) + " van"), std::string::npos)
                    << f.what();
            }
            EXPECT_FALSE(std::filesystem::exists(uitvoerpad(scherm.pad)));
            continue;
        }
        converteer(scherm, *store);
        // What the ordered loop makes of it, line by line.
        std::string verwacht;
        for (std::size_t a = 0; a < g.invoer.size();) {
            const std::size_t lf = g.invoer.find('\n', a);
            const std::size_t e = lf == std::string::npos ? g.invoer.size() : lf + 1;
            const std::string_view r(g.invoer.data() + a, e - a);
            const int k = tabel.empty() ? 0 : eerstetreffer(tabel, r);
            if (k > 0) vervangzondercase(r, tabel[static_cast<std::size_t>(k - 1)].oud, tabel[static_cast<std::size_t>(k - 1)].nieuw, verwacht);
            else verwacht += r;
            a = e;
        }
        EXPECT_TRUE(leesbestand(uitvoerpad(scherm.pad)) == verwacht);
    }
}

// The matcher is built at the first run with a table and kept for the next,
// until a slot views other bytes.
TEST(Regelgrens, ZoekerEenKeerGebouwd) {
    Tijdelijkemap map;
    auto store = std::make_unique<Declaraties>();
    store->zet(1, "kas", "Kasmiddelen");
    store->aantalbv = 1;
    Opnamescherm scherm;
    scherm.pad = (map / "mapping.csv").string();
    schrijfbestand(scherm.pad, "1000 kas\r\n");
    converteer(scherm, *store);
    const auto eerste = Zoekercache::gedeeld().bewaard(0);
    ASSERT_TRUE(eerste);
    converteer(scherm, *store);
    EXPECT_EQ(Zoekercache::gedeeld().bewaard(0), eerste);
    store->zet(1, "1000", "B1000");
    converteer(scherm, *store);
    EXPECT_NE(Zoekercache::gedeeld().bewaard(0), eerste);
    EXPECT_EQ(leesbestand(uitvoerpad(scherm.pad)), "B1000 kas\r\n");
}

}  // namespace
