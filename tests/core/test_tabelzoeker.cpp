#include "core/tabelzoeker.h"

#include "core/converteer.h"
#include "core/functies.h"
#include "core/vervang.h"
#include "tests/opnamescherm.h"
#include "tests/tijdelijkemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

std::vector<Ingang> ingangen(const std::vector<std::pair<std::string, std::string>>& paren) {
    std::vector<Ingang> uit;
    for (const auto& [o, n] : paren) uit.push_back({o, n});
    return uit;
}

// The entry chosen, or nullopt for the overflow.
std::optional<int> orakel(const std::vector<Ingang>& tabel, std::string_view regel) {
    try {
        return eerstetreffer(tabel, regel);
    } catch (const BevatOverloop&) {
        return std::nullopt;
    }
}

std::optional<int> snel(const Tabelzoeker& zoeker, std::string_view regel) {
    try {
        return zoeker.zoek(regel);
    } catch (const BevatOverloop&) {
        return std::nullopt;
    }
}

// The replacement as the rule reads, position by position, for comparison.
std::string gewoonvervangen(std::string_view regel, std::string_view oud, std::string_view nieuw) {
    auto gelijk = [&](std::size_t i) {
        for (std::size_t j = 0; j < oud.size(); ++j)
            if (kleineletter(static_cast<unsigned char>(regel[i + j])) != kleineletter(static_cast<unsigned char>(oud[j])))
                return false;
        return true;
    };
    std::string uit;
    for (std::size_t i = 0; i < regel.size();) {
        if (!oud.empty() && i + oud.size() <= regel.size() && gelijk(i)) {
            uit += nieuw;
            i += oud.size();
        } else {
            uit += regel[i++];
        }
    }
    return uit;
}

TEST(Tabelzoeker, VasteGevallen) {
    const std::string lang(40000, 'a');
    struct Geval {
        const char* naam;
        std::vector<std::pair<std::string, std::string>> tabel;
        std::string regel;
        std::optional<int> verwacht;
    } gevallen[] = {
        // The lowest entry number wins, not the leftmost occurrence.
        {"laagstenummer", {{"world", "W"}, {"hello", "H"}}, "hello world\r\n", 1},
        {"exact", {{"abc", "x"}, {"ABC", "y"}}, "xAbC ABC\r\n", 2},
        {"overlappend", {{"bcde", "1"}, {"abcdx", "2"}, {"cd", "3"}}, "abcdx\n", 2},
        {"achtervoegsel", {{"zzz", "1"}, {"23", "2"}, {"123", "3"}}, "0123\n", 2},
        {"geen", {{"abc", "1"}}, "ab\r\nc", 0},
        {"leegvangtalles", {{"zz", "1"}, {"", "2"}, {"a", "3"}}, "a\r\n", 2},
        {"leegnaeerdere", {{"zz", "1"}, {"", "2"}}, "zz\r\n", 1},
        {"crinderegel", {{"a\rb", "1"}}, "xa\rb\n", 1},
        {"hogebytes", {{"\xe9", "1"}, {"\xc9t\xe9", "2"}}, "\xc9t\xc9\n", 0},
        {"lftekst", {{"b\n", "1"}, {"a", "2"}}, "ab\n", 1},
        {"lfmidden", {{"a\nb", "1"}, {"b", "2"}}, "a\nb", 1},
        // Overflow: the first entry tried is so short that `bevat` gives up,
        // before it could see entry 2 match.
        {"overloop", {{"q", "1"}, {"a", "2"}}, lang, std::nullopt},
        {"overloopnaeerstetreffer", {{"a", "1"}, {"q", "2"}}, lang, std::nullopt},
        {"langgenoeg", {{std::string(7234, 'a'), "1"}, {"q", "2"}}, lang, 1},
        {"eenteveel", {{std::string(7233, 'a'), "1"}, {"q", "2"}}, lang, std::nullopt},
        {"zondertabel", {}, lang, 0},
    };
    for (const Geval& g : gevallen) {
        const std::vector<Ingang> tabel = ingangen(g.tabel);
        ASSERT_EQ(orakel(tabel, g.regel), g.verwacht) << g.naam;
        EXPECT_EQ(snel(Tabelzoeker(tabel), g.regel), g.verwacht) << g.naam;
    }
}

TEST(Regelhulp, TelregelsEnAllekort) {
    std::mt19937 toeval(7);
    for (int n = 0; n < 300; ++n) {
        std::string s(toeval() % 2000, 'x');
        for (char& c : s) c = toeval() % 5 == 0 ? '\n' : static_cast<char>(toeval() % 256);
        const std::size_t begin = s.empty() ? 0 : toeval() % s.size();
        EXPECT_EQ(telregels(s.data() + begin, s.data() + s.size()),
                  static_cast<std::size_t>(std::count(s.begin() + static_cast<long>(begin), s.end(), '\n')));
        const std::size_t lf = s.rfind('\n');
        EXPECT_EQ(vorigelf(s.data(), s.size()), lf == std::string::npos ? nullptr : s.data() + lf);
    }
    // Long enough for the tallies to run full.
    const std::string lfs(10007, '\n');
    EXPECT_EQ(telregels(lfs.data(), lfs.data() + lfs.size()), lfs.size());
    // A line of 32766 bytes, its line feed included, cannot overflow; one of
    // 32767 can (an empty old text would), wherever it stands.
    const std::string kort(32765, 'k'), grens(32766, 'g');
    EXPECT_TRUE(allekort(kort + "\n" + kort + "\n"));
    EXPECT_TRUE(allekort("a\n" + grens));  // a last line lacks its line feed
    EXPECT_FALSE(allekort(grens + "\n"));
    EXPECT_FALSE(allekort("a\nb\n" + kort + "\n" + grens + "\nc\n"));
    EXPECT_FALSE(allekort("a\n" + grens + "g"));
}

// Thousands of random tables and lines, built to hit the cases that matter:
// old texts that overlap and share prefixes and suffixes, empty ones, case
// variants, high bytes, carriage returns without a line feed, and lines
// around the overflow bound. The automaton must choose what the plain
// ordered loop chooses, rewrite the line the same way, and overflow on the
// same lines; over a stretch of lines it must report exactly the lines that
// an entry changes.
class Differentieel : public ::testing::Test {
protected:
    std::mt19937_64 toeval{20240611};

    std::size_t tot(std::size_t n) { return static_cast<std::size_t>(toeval() % n); }

    void zoekregelszoalsdegewonelus(const std::vector<std::pair<std::string, std::string>>& paren,
                                    const Tabelzoeker& zoeker, int geval);

    char teken() {
        static const char alfabet[] = {'a', 'b', 'A', 'B', '1', '0', ' ', ';', '\r', '\xe9', '\xc9', '\x8a', '\x9a', '\xff'};
        // Mostly a few letters, so that texts overlap often.
        return tot(3) ? "aAb1"[tot(4)] : alfabet[tot(sizeof alfabet)];
    }

    std::string tekst(std::size_t lengte) {
        std::string s;
        for (std::size_t i = 0; i < lengte; ++i) s += teken();
        return s;
    }

    std::string andercase(std::string s) {
        for (char& c : s)
            if (tot(2)) {
                const unsigned char k = kleineletter(static_cast<unsigned char>(c));
                if (k != static_cast<unsigned char>(c)) c = static_cast<char>(k);
                else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                else if (c == '\xe9') c = '\xc9';
                else if (c == '\x9a') c = '\x8a';
            }
        return s;
    }

    // With `minlengte`, every old text but an empty one is at least that
    // long, so that the filter in front of the automaton is used.
    std::vector<std::pair<std::string, std::string>> tabel(bool metlf, std::size_t minlengte = 0) {
        std::vector<std::pair<std::string, std::string>> t;
        const std::size_t n = tot(8) == 0 ? 50 + tot(250) : tot(25);
        for (std::size_t k = 0; k < n; ++k) {
            std::string oud;
            const std::size_t soort = tot(10);
            if (soort == 0 && tot(4) == 0) oud = "";
            else if (soort <= 2 && !t.empty()) oud = andercase(t[tot(t.size())].first);
            else if (soort == 3 && !t.empty()) {
                const std::string& ander = t[tot(t.size())].first;  // a piece of another
                const std::size_t b = ander.empty() ? 0 : tot(ander.size());
                oud = ander.substr(b, 1 + tot(4));
            } else oud = tekst(1 + tot(soort == 4 ? 12 : 4));
            if (metlf && tot(6) == 0) oud.insert(tot(oud.size() + 1), "\n");
            if (!oud.empty() && oud.size() < minlengte) oud += tekst(minlengte - oud.size() + tot(3));
            t.emplace_back(oud, tot(4) == 0 ? "" : tekst(tot(6)));
        }
        return t;
    }

    // A line built from pieces of old texts, in their case or another.
    std::string regel(const std::vector<std::pair<std::string, std::string>>& t, std::size_t vulling) {
        std::string r;
        const std::size_t stukken = tot(6);
        for (std::size_t i = 0; i < stukken; ++i) {
            r += tekst(tot(4));
            if (!t.empty()) {
                const std::string& o = t[tot(t.size())].first;
                r += tot(3) ? o : andercase(o);
            }
        }
        r += std::string(vulling, "ab"[tot(2)]);
        static const char* einden[] = {"\r\n", "\n", "", "\r"};
        return r + einden[tot(4)];
    }
};

TEST_F(Differentieel, ZoekEnVervangZoalsDeGewoneLus) {
    int overlopen = 0, treffers = 0, tegevallen = 0, gefilterd = 0, overlopengefilterd = 0;
    for (int geval = 0; geval < 4000; ++geval) {
        const bool metlf = geval % 10 == 0;
        // Every other table with old texts of 3 bytes or more, so that the
        // filter does the searching.
        const auto paren = tabel(metlf, geval % 2 ? 3 + static_cast<std::size_t>(geval / 2) % 6 : 0);
        const std::vector<Ingang> t = ingangen(paren);
        const Tabelzoeker zoeker(t);
        gefilterd += zoeker.filterbreedte() > 0;
        for (int r = 0; r < 12; ++r) {
            // Now and then a line around the overflow bound, shorter old
            // texts making it overflow and longer ones not.
            const bool lang = r == 0 && geval % 8 < 2;
            std::string lijn = regel(paren, lang ? 32760 + tot(10) : tot(3) == 0 ? tot(40) : 0);
            const std::optional<int> verwacht = orakel(t, lijn);
            ASSERT_EQ(snel(zoeker, lijn), verwacht) << "geval " << geval << " regel " << r;
            ++tegevallen;
            if (!verwacht) {
                ++overlopen;
                overlopengefilterd += zoeker.filterbreedte() > 0;
                continue;
            }
            if (*verwacht == 0) continue;
            ++treffers;
            const Ingang& g = t[static_cast<std::size_t>(*verwacht - 1)];
            std::string a = "<", b = "<";
            vervangzondercase(lijn, g.oud, g.nieuw, a);
            zoeker.vervang(lijn, *verwacht, b);
            const std::string c = "<" + gewoonvervangen(lijn, g.oud, g.nieuw);
            ASSERT_EQ(a, c) << "geval " << geval;
            ASSERT_EQ(b, c) << "geval " << geval;
        }
    }
    // The generator reaches both sides of every branch often.
    EXPECT_GT(overlopen, 100);
    EXPECT_GT(treffers, tegevallen / 4);
    EXPECT_LT(treffers, tegevallen * 9 / 10);
#if defined(__GNUC__) && defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_GT(gefilterd, 1500);
        EXPECT_GT(overlopengefilterd, 20);
    }
#endif
}

// Over a stretch of random lines, zoekregels() reports exactly the lines
// whose first entry changes them, as the ordered loop finds them.
void Differentieel::zoekregelszoalsdegewonelus(const std::vector<std::pair<std::string, std::string>>& paren,
                                                const Tabelzoeker& zoeker, int geval) {
    const std::vector<Ingang> t = ingangen(paren);
    // Up to a few thousand bytes, so that it is split into stretches.
    std::string stuk;
    std::vector<Regeltreffer> verwacht;
    const std::size_t regels = tot(4) == 0 ? tot(3) : 20 + tot(200);
    for (std::size_t r = 0; r < regels; ++r) {
        std::string lijn = regel(paren, tot(30));
        // One line: an old text with a line feed in it fits only at the end.
        std::replace(lijn.begin(), lijn.end(), '\n', 'x');
        lijn += '\n';
        const int k = eerstetreffer(t, lijn);
        if (k > 0 && !t[static_cast<std::size_t>(k - 1)].oud.empty())
            verwacht.push_back({stuk.size(), lijn.size(), k});
        stuk += lijn;
    }
    std::vector<Regeltreffer> gevonden{{9, 9, 9}};  // appends
    ASSERT_EQ(zoeker.zoekregels(stuk, gevonden), regels) << "geval " << geval;
    ASSERT_EQ(gevonden.size(), verwacht.size() + 1) << "geval " << geval;
    for (std::size_t i = 0; i < verwacht.size(); ++i) {
        const Regeltreffer& g = gevonden[i + 1];
        const Regeltreffer& v = verwacht[i];
        ASSERT_TRUE(g.begin == v.begin && g.lengte == v.lengte && g.nummer == v.nummer)
            << "geval " << geval << " treffer " << i << ": " << g.begin << "/" << g.lengte << "/" << g.nummer
            << " in plaats van " << v.begin << "/" << v.lengte << "/" << v.nummer;
    }
}

TEST_F(Differentieel, ZoekregelsMeldtPreciesDeVeranderdeRegels) {
    for (int geval = 0; geval < 1500; ++geval) {
        const auto paren = tabel(geval % 10 == 0);
        zoekregelszoalsdegewonelus(paren, Tabelzoeker(ingangen(paren)), geval);
        if (HasFatalFailure()) return;
    }
}

// The same with old texts of at least 3 to 8 bytes, so that the filter
// decides which lines the automaton sees: windows of every width, beginnings
// shared by several old texts, more first bytes than the filter has groups,
// old texts at the end of a stretch and across its 32-byte steps.
TEST_F(Differentieel, ZoekregelsMetFilter) {
    int gefilterd = 0;
    for (int geval = 0; geval < 1500; ++geval) {
        const auto paren = tabel(geval % 10 == 0, 3 + static_cast<std::size_t>(geval) % 6);
        const Tabelzoeker zoeker(ingangen(paren));
        gefilterd += zoeker.filterbreedte() > 0;
        zoekregelszoalsdegewonelus(paren, zoeker, geval);
        if (HasFatalFailure()) return;
    }
#if defined(__GNUC__) && defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_GT(gefilterd, 1000);
    }
#endif
}

// A whole run of several blocks against the same run done line by line with
// the plain loop: the bytes written, the widths set, and the line that stops
// it.
TEST_F(Differentieel, ConversieZoalsRegelVoorRegel) {
    Tijdelijkemap map;
    auto store = std::make_unique<Declaraties>();
    // Entry 1 is long, so that a long line holding it converts while one
    // without it overflows on entry 2.
    const std::string sleutel = "S" + std::string(7300, 's');
    std::vector<std::pair<std::string, std::string>> stukken;
    while (stukken.size() < 30) stukken = tabel(false);
    stukken.erase(std::remove_if(stukken.begin(), stukken.end(), [](const auto& p) { return p.first.empty(); }),
                  stukken.end());
    auto paren = stukken;
    paren.insert(paren.begin(), {sleutel, "kort"});
    for (std::size_t k = 0; k < paren.size(); ++k) {
        store->oud.at(k + 1) = paren[k].first;
        store->nieuw.at(k + 1) = paren[k].second;
    }
    store->aantalbv = static_cast<int16_t>(paren.size());
    const std::vector<Ingang> t = ingangen(paren);

    for (int ronde = 0; ronde < 2; ++ronde) {
        std::string invoer, verwacht;
        std::vector<std::size_t> regeleinden;
        std::size_t foutregel = 0;
        auto neem = [&](const std::string& lijn) {
            const std::optional<int> k = orakel(t, lijn);
            if (!k && foutregel == 0) foutregel = regeleinden.size() + 1;
            if (k && *k > 0) {
                const Ingang& g = t[static_cast<std::size_t>(*k - 1)];
                vervangzondercase(lijn, g.oud, g.nieuw, verwacht);
            } else {
                verwacht += lijn;
            }
            invoer += lijn;
            regeleinden.push_back(invoer.size());
        };
        // Block 1 holds the long lines; in the second round block 2 holds
        // the one that overflows, so the line count runs through block 0.
        bool lang = false, overloop = false;
        while (invoer.size() < 3'300'000) {
            std::string lijn;
            if (!lang && invoer.size() > 1'400'000) lijn = std::string(20000, 'a') + sleutel + std::string(12000, 'b'), lang = true;
            else if (ronde == 1 && !overloop && invoer.size() > 2'500'000) lijn = std::string(33000, 'a'), overloop = true;
            else if (tot(6) == 0) lijn = regel(stukken, tot(60));
            else {
                // Text that no old text occurs in, so unchanged lines come in runs.
                lijn.resize(10 + tot(100));
                for (char& c : lijn) c = "xyzXYZ23456789-"[tot(15)];
            }
            if (lijn.empty() || lijn.back() != '\n') lijn += tot(2) ? "\r\n" : "\n";
            neem(lijn);
        }
        neem("laatste " + stukken[0].first);  // no line feed
        regeleinden.pop_back();

        ASSERT_EQ(foutregel != 0, ronde == 1);
        Opnamescherm scherm;
        scherm.pad = (map / "mapping.csv").string();
        schrijfbestand(scherm.pad, invoer);
        if (foutregel) {
            try {
                converteer(scherm, *store);
                FAIL() << "geen fout";
            } catch (const Conversiefout& f) {
                EXPECT_NE(std::string(f.what()).find("Regel " + std::to_string(foutregel) + " "), std::string::npos)
                    << f.what();
            }
            continue;
        }
        converteer(scherm, *store);
        EXPECT_TRUE(leesbestand(uitvoerpad(scherm.pad)) == verwacht);
        EXPECT_GT(regeleinden.size(), 30000u);

        // Line by line, a width is set at the first line end or block end
        // that reaches the next step of 65536 bytes, and at the last byte.
        std::vector<std::size_t> punten = regeleinden;
        for (std::size_t b = std::size_t{1} << 20; b < invoer.size(); b += std::size_t{1} << 20) punten.push_back(b);
        punten.push_back(invoer.size());
        std::sort(punten.begin(), punten.end());
        std::vector<float> breedtes{};
        std::size_t volgende = 65536, laatste = 0;
        for (std::size_t i : punten) {
            if (i == laatste || (i < volgende && i != invoer.size())) continue;
            laatste = i;
            breedtes.push_back(static_cast<float>(1.0 + static_cast<double>(i) * (8295.0 / static_cast<double>(invoer.size()))));
            volgende = i + 65536;
        }
        EXPECT_EQ(scherm.vulbreedtes, breedtes);
    }
}

}  // namespace
