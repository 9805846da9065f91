// The check of a table against plain loops over pairs of entries, on random
// tables whose old texts share prefixes and occur in one another: the same
// entries as the loading, and exactly the entries that can never be chosen.
#include "tabelcontrole.h"

#include "bevat.h"
#include "model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <set>

namespace {

// The entries the findings say are never chosen, 1-based.
std::set<std::size_t> nooitgekozen(const Tabelonderzoek& t) {
    std::set<std::size_t> uit;
    for (const Bevinding& b : t.bevindingen)
        if (b.tekst.rfind("ingang ", 0) == 0 && b.tekst.find("nooit gekozen") != std::string::npos)
            uit.insert(std::stoul(b.tekst.substr(7)));
    return uit;
}

// The entries never chosen by the plain loop over pairs: an earlier old
// text occurs in theirs.
std::set<std::size_t> volgensdeparen(const model::Tabel& m) {
    std::set<std::size_t> uit;
    for (std::size_t j = 0; j < m.ingangen.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (m.ingangen[j].first.find(m.ingangen[i].first) != std::string::npos) {
                uit.insert(j + 1);
                break;
            }
    return uit;
}

TEST(Tabelcontrole, NooitGekozenZoalsDeLusOverParen) {
    std::mt19937_64 toeval(20261225);
    auto tot = [&](std::size_t n) { return static_cast<std::size_t>(toeval() % n); };
    for (int geval = 0; geval < 1500; ++geval) {
        std::vector<std::string> teksten;
        std::string tabel;
        const std::size_t regels = 1 + tot(geval % 10 == 0 ? 400 : 30);
        for (std::size_t r = 0; r < regels; ++r) {
            std::string oud;
            if (!teksten.empty() && tot(3) == 0) oud = teksten[tot(teksten.size())];  // a prefix of another, or itself
            if (!oud.empty() && tot(2)) oud.resize(tot(oud.size() + 1));
            const std::size_t erbij = tot(5);
            for (std::size_t i = 0; i < erbij; ++i) oud += "ab\xe9 \r"[tot(tot(4) ? 2 : 5)];
            teksten.push_back(oud);
            tabel += oud;
            // Now and then more than one ";", a bare LF, or no ";".
            if (tot(12)) tabel += ";" + std::string(tot(4), 'n');
            if (tot(8) == 0) tabel += ";x";
            tabel += tot(6) ? "\r\n" : "\n";
        }
        const std::size_t capaciteit = tot(4) ? 2001 : 1 + tot(regels + 1);
        const Tabelonderzoek t = onderzoektabel(tabel, capaciteit);
        const model::Tabel m = model::leestabel(tabel, capaciteit);
        ASSERT_EQ(t.ingangen, m.ingangen.size()) << geval;
        ASSERT_EQ(nooitgekozen(t), volgensdeparen(m)) << geval;
        for (std::size_t i = 1; i < t.bevindingen.size(); ++i)
            ASSERT_LE(t.bevindingen[i - 1].regel, t.bevindingen[i].regel) << geval;
    }
}

}  // namespace

namespace {

std::vector<std::string> teksten(const Tabelonderzoek& t) {
    std::vector<std::string> uit;
    for (const Bevinding& b : t.bevindingen) uit.push_back(std::to_string(b.regel) + ": " + b.tekst);
    return uit;
}

// A bare LF costs the last character of the new texts of its line: said
// with a new text that loses one, never of a ";" just before the LF, whose
// new text is empty whatever the line end.
TEST(Tabelcontrole, LosseLfMetWatErVerlorenGaat) {
    EXPECT_EQ(teksten(onderzoektabel("abc;\n", 2001)), std::vector<std::string>{});
    EXPECT_EQ(teksten(onderzoektabel("abc;xyz\n", 2001)),
              std::vector<std::string>{"1: eindigt op een LF zonder CR ervoor: het laatste teken valt weg, de nieuwe "
                                       "tekst \"xyz\" wordt \"xy\"."});
    const std::vector<std::string> twee = teksten(onderzoektabel("x;b;\n", 2001));
    ASSERT_FALSE(twee.empty());
    EXPECT_EQ(twee[0], "1: eindigt op een LF zonder CR ervoor: het laatste teken valt weg, de nieuwe tekst \"b;\" "
                       "wordt \"b\".");
}

// The five bytes that Windows-1252 leaves open are control characters as
// text, shown by their number like the other control bytes: none reaches
// the terminal raw.
TEST(Tabelcontrole, OpenBytesBijHunNummer) {
    const std::vector<std::string> t =
        teksten(onderzoektabel("a\x81\x8d\x8f\x90\x9d;x\r\na\x81\x8d\x8f\x90\x9dz;y\r\n", 2001));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], "2: ingang 2 \"a<0x81><0x8D><0x8F><0x90><0x9D>z\" \u2192 \"y\" wordt nooit gekozen: de oude tekst "
                    "\"a<0x81><0x8D><0x8F><0x90><0x9D>\" van ingang 1 (regel 1) staat erin en gaat altijd voor.");
}

// The traps of a spreadsheet at their edges: a header row only by the rule
// (no digit in entry 1, one in at least half of the other entries), the
// UTF-8 finding once per table, and an entry past the overflow exactly when
// a line made of its old text alone makes `bevat` overflow on an earlier one.
TEST(Tabelcontrole, ValkuilenAanHunGrens) {
    auto kop = [](const std::string& tabel) {
        for (const std::string& t : teksten(onderzoektabel(tabel, 2001)))
            if (t.find("lijkt een kopregel") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(kop("Oud;Nieuw\r\n1000;a\r\nKas;b\r\n"));            // 1 of 2
    EXPECT_TRUE(kop("Oud;Nieuw\r\nOS.KAS;NW.1000.00\r\n"));          // in the new text
    EXPECT_FALSE(kop("Oud;Nieuw\r\nOS.KAS;NW.1000.00\r\nBank;c\r\nDeb;d\r\n"));  // 1 of 3
    EXPECT_TRUE(kop("Oud;Nieuw\r\na;b;1\r\nBank;c\r\nDeb;d\r\n"));  // 2 of 4, both of one line
    EXPECT_FALSE(kop("Oud;Nieuw\r\n1000;a\r\nKas;b\r\nBank;c\r\n"));  // 1 of 3
    EXPECT_FALSE(kop("Oud;Nieuw 1\r\n1000;a\r\n"));                    // a digit in its new text
    EXPECT_FALSE(kop("Kas;Kasmiddelen\r\n"));                            // no other entry
    EXPECT_TRUE(kop("geen\r\nOud;Nieuw\r\n1000;a\r\n"));               // entry 1, wherever it stands

    std::size_t utf8 = 0;
    for (const std::string& t : teksten(onderzoektabel("a;\xc3\xa9\r\n\xc3\xa8;b\r\n\xc3\x97;c\r\n", 2001)))
        utf8 += t.find("UTF-8") != std::string::npos;
    EXPECT_EQ(utf8, 1u);
    EXPECT_TRUE(teksten(onderzoektabel("\xc3\x97;\xc3\xb7\r\n\xc3;\xa9\r\n", 2001)).empty());  // × ÷, split

    for (const std::size_t eerste : {std::size_t{0}, std::size_t{1}, std::size_t{7}})
        for (const std::size_t lang : {maxstartposities + eerste - 1, maxstartposities + eerste}) {
            const std::string a(eerste, 'a'), x(lang, 'x');
            const std::vector<std::string> t = teksten(onderzoektabel(a + ";1\r\n" + x + ";2\r\n", 2001));
            bool bereikt = true;
            for (const std::string& b : t) bereikt = bereikt && b.find("nooit bereikt") == std::string::npos;
            bool overloopt = false;
            try {
                bevat(x, a);
            } catch (const BevatOverloop&) {
                overloopt = true;
            }
            EXPECT_EQ(bereikt, !overloopt) << eerste << " " << lang;
            EXPECT_EQ(overloopt, lang == maxstartposities + eerste) << eerste << " " << lang;
        }
}

}  // namespace

namespace {

// Findings in the order the check gives them on, as it gives them.
std::vector<Bevinding> gestroomd(std::string_view tabel, std::size_t capaciteit, std::size_t* ingangen = nullptr) {
    std::vector<Bevinding> uit;
    const std::size_t n = onderzoektabel(tekstbron(tabel), capaciteit, [&](const Bevinding& b) { uit.push_back(b); });
    if (ingangen) *ingangen = n;
    return uit;
}

// Findings are given on while the table is read, also when many come
// between entries still to be worked out: the same findings as all at once,
// by line (but for those past the capacity and after the last LF, which
// come last), and exactly the entries that can never be chosen.
TEST(Tabelcontrole, GestroomdZoalsInEenKeer) {
    std::mt19937_64 toeval(20270103);
    auto tot = [&](std::size_t n) { return static_cast<std::size_t>(toeval() % n); };
    for (int geval = 0; geval < 12; ++geval) {
        std::vector<std::string> teksten;
        std::string tabel;
        const std::size_t regels = 20 + tot(60);
        for (std::size_t r = 0; r < regels; ++r) {
            // Long runs of findings between the entries.
            if (tot(8) == 0) tabel += std::string(4096 + tot(3000), '\n').replace(0, 1, "x");
            if (tot(10) == 0) for (std::size_t k = 0; k < 3000 + tot(3000); ++k) tabel += "x" + std::to_string(k) + "\n";
            std::string oud;
            if (!teksten.empty() && tot(3) == 0) oud = teksten[tot(teksten.size())];
            if (!oud.empty() && tot(2)) oud.resize(tot(oud.size() + 1));
            for (std::size_t i = 0, n = tot(5); i < n; ++i) oud += "ab "[tot(3)];
            teksten.push_back(oud);
            tabel += oud + ";" + std::string(tot(3), 'n') + (tot(6) ? "\r\n" : "\n");
        }
        if (tot(2)) tabel += "staart";
        const std::size_t capaciteit = tot(3) ? 2001 : 1 + tot(regels);
        std::size_t ingangen = 0;
        const std::vector<Bevinding> stroom = gestroomd(tabel, capaciteit, &ingangen);
        const Tabelonderzoek t = onderzoektabel(tabel, capaciteit);
        const model::Tabel m = model::leestabel(tabel, capaciteit);
        ASSERT_EQ(ingangen, m.ingangen.size()) << geval;
        ASSERT_EQ(stroom.size(), t.bevindingen.size()) << geval;
        std::size_t gewoon = stroom.size();
        while (gewoon > 0 && (stroom[gewoon - 1].tekst.starts_with("vanaf hier") ||
                              stroom[gewoon - 1].tekst.find("na de laatste LF") != std::string::npos))
            --gewoon;
        for (std::size_t i = 1; i < gewoon; ++i) ASSERT_LE(stroom[i - 1].regel, stroom[i].regel) << geval;
        std::multiset<std::pair<std::int64_t, std::string>> a, b;
        for (const Bevinding& v : stroom) a.emplace(v.regel, v.tekst);
        for (const Bevinding& v : t.bevindingen) b.emplace(v.regel, v.tekst);
        ASSERT_EQ(a, b) << geval;
        ASSERT_EQ(nooitgekozen(t), volgensdeparen(m)) << geval;
    }
}

// Line numbers past 2^31: 2^31 empty lines, then an entry on a bare LF.
TEST(Tabelcontrole, RegelnummerVoorbij31Bits) {
    constexpr std::uint64_t leeg = std::uint64_t{1} << 31;
    const std::string lfs(std::size_t{1} << 20, '\n');
    std::uint64_t gegeven = 0;
    bool slot = false;
    const auto bron = [&]() -> std::string_view {
        if (gegeven < leeg) {
            gegeven += lfs.size();
            return lfs;
        }
        return std::exchange(slot, true) ? std::string_view() : std::string_view("aa;XX\n");
    };
    std::vector<Bevinding> uit;
    EXPECT_EQ(onderzoektabel(bron, 2001, [&](const Bevinding& b) { uit.push_back(b); }), 1u);
    ASSERT_EQ(uit.size(), 1u);
    EXPECT_EQ(uit[0].regel, static_cast<std::int64_t>(leeg) + 1);
}

}  // namespace
