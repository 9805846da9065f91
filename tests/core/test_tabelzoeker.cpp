#include "tabelzoeker.h"

#include "automaat.h"
#include "beginfilter.h"
#include "tabelfilter.h"
#include "converteer.h"
#include "laadtabellen.h"
#include "bevat.h"
#include "stopverzoek.h"
#include "vervang.h"
#include "zoekercache.h"
#include "model.h"
#include "opnamescherm.h"
#include "tijdelijkemap.h"
#include "willekeurig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
            const std::string c = "<" + model::vervang(lijn, g.oud, g.nieuw);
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

// Stretches long enough that the filter not chosen takes a slice at their
// start now and then: the lines on both sides of the cut, and those that
// hold the cut's neighbours, as the ordered loop finds them, stretch after
// stretch with the same matcher.
TEST_F(Differentieel, ZoekregelsMetProefplak) {
    for (int geval = 0; geval < 40; ++geval) {
        const auto paren = tabel(false, 3 + static_cast<std::size_t>(geval) % 6);
        const std::vector<Ingang> t = ingangen(paren);
        const Tabelzoeker zoeker(t);
        for (int ronde = 0; ronde < 40; ++ronde) {
            std::string stuk;
            std::vector<Regeltreffer> verwacht;
            const std::size_t lengte = 9000 + tot(60000);
            while (stuk.size() < lengte) {
                std::string lijn = regel(paren, tot(30));
                std::replace(lijn.begin(), lijn.end(), '\n', 'x');
                lijn += '\n';
                const int k = eerstetreffer(t, lijn);
                if (k > 0 && !t[static_cast<std::size_t>(k - 1)].oud.empty()) verwacht.push_back({stuk.size(), lijn.size(), k});
                stuk += lijn;
            }
            std::vector<Regeltreffer> gevonden;
            ASSERT_EQ(zoeker.zoekregels(stuk, gevonden), static_cast<std::size_t>(std::count(stuk.begin(), stuk.end(), '\n')));
            ASSERT_EQ(gevonden.size(), verwacht.size()) << "geval " << geval << " ronde " << ronde;
            for (std::size_t i = 0; i < verwacht.size(); ++i)
                ASSERT_TRUE(gevonden[i].begin == verwacht[i].begin && gevonden[i].lengte == verwacht[i].lengte &&
                            gevonden[i].nummer == verwacht[i].nummer)
                    << "geval " << geval << " ronde " << ronde << " treffer " << i;
        }
    }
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
        store->oud.zet(k + 1, paren[k].first);
        store->nieuw.zet(k + 1, paren[k].second);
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


// Tables the random ones above rarely are, each loaded from a table file as
// the program loads it (so the entries of one line view the same bytes):
// old texts that share long prefixes with each other and with every line,
// very long old texts (too many states for the dense form), old texts inside
// one another, texts of one or two bytes with high bytes and case variants,
// and one table line holding many ";". Per table, single lines (a few around
// the overflow bound) and a stretch of lines are matched and rewritten as
// the ordered loop and the plain replacement do.
struct Tegendraads {
    const char* naam;
    std::function<std::string(std::mt19937_64&)> tabelbestand;
    // A line without its end, from the table's old texts.
    std::function<std::string(std::mt19937_64&, const std::vector<Ingang>&)> regel;
    bool ijl = false;  // the automaton is built in its sparse form
};

std::size_t tot(std::mt19937_64& t, std::size_t n) { return static_cast<std::size_t>(t() % n); }

std::string cijfers(std::mt19937_64& t, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + tot(t, 10));
    return s;
}

std::string tweeletters(std::mt19937_64& t, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ab"[tot(t, 2)];
    return s;
}

// A piece of one of the old texts: a prefix, a middle or the whole.
std::string stukvan(std::mt19937_64& t, const std::vector<Ingang>& tabel) {
    const std::string_view o = tabel[tot(t, tabel.size())].oud;
    if (o.empty()) return {};
    const std::size_t b = tot(t, 3) == 0 ? tot(t, o.size()) : 0;
    const std::size_t l = tot(t, 3) == 0 ? o.size() - b : tot(t, o.size() - b + 1);
    return std::string(o.substr(b, l));
}

const Tegendraads tegendraadse[] = {
    {"gedeeldvoorvoegsel",
     [](std::mt19937_64& t) {
         static const char* namen[] = {"", " huur", " energie", " onderhoud", " schoonmaak"};
         std::string f;
         for (int k = 0; k < 1999; ++k)
             f += "Kosten huisvesting 44" + cijfers(t, 2) + "." + cijfers(t, 2) + namen[tot(t, 5)] + ";B" +
                  cijfers(t, 5) + "\r\n";
         return f;
     },
     [](std::mt19937_64& t, const std::vector<Ingang>& tabel) {
         std::string r = "\"" + cijfers(t, 5) + "\";\"";
         r += tot(t, 3) ? "Kosten huisvesting 44" + cijfers(t, 2) + (tot(t, 2) ? "," : ".") + cijfers(t, 1)
                        : std::string(tabel[tot(t, tabel.size())].oud);
         return r + "\";\"" + cijfers(t, 4) + "," + cijfers(t, 2) + "\";\"kosten HUISVESTING 44\"";
     }},
    {"aaaslotb",
     [](std::mt19937_64& t) {
         std::string f;
         for (int k = 0; k < 60; ++k) f += std::string(200 + tot(t, 400), 'a') + "b" + cijfers(t, 5) + ";x\r\n";
         return f;
     },
     [](std::mt19937_64& t, const std::vector<Ingang>& tabel) {
         std::string r(tot(t, 2000), 'a');
         if (tot(t, 4) == 0) r += std::string(tabel[tot(t, tabel.size())].oud).substr(tot(t, 100));
         else if (tot(t, 2)) r += "b" + cijfers(t, 5);
         return r;
     }},
    // Mostly two letters, so that failure links reach deep into other old
    // texts; every byte value occurs somewhere, so the dense form is too big.
    {"langetweeletters",
     [](std::mt19937_64& t) {
         std::string f = willekeurig(t, 600) + ";x\r\n";
         for (int k = 0; k < 30; ++k) {
             std::string o = tweeletters(t, 1500 + tot(t, 2500));
             o[tot(t, o.size())] = willekeurig(t, 1)[0];
             f += o + ";" + willekeurig(t, tot(t, 20)) + "\r\n";
         }
         return f;
     },
     [](std::mt19937_64& t, const std::vector<Ingang>& tabel) {
         std::string r = tweeletters(t, tot(t, 50));
         for (std::size_t i = tot(t, 4); i > 0; --i) r += stukvan(t, tabel) + tweeletters(t, tot(t, 5));
         return r;
     },
     true},
    {"ingenesteld",
     [](std::mt19937_64& t) {
         std::string f;
         for (int k = 0; k < 40; ++k) {
             std::string o;
             for (std::size_t i = 1 + tot(t, 12); i > 0; --i) o += "ab"[tot(t, 2)];
             f += o + ";" + (tot(t, 2) ? o + o : "") + "\r\n";
         }
         return f + "aaaaaaaa;8\r\naaaa;4\r\naa;2\r\na;1\r\n";
     },
     [](std::mt19937_64& t, const std::vector<Ingang>&) {
         std::string r;
         for (std::size_t i = tot(t, 60); i > 0; --i) r += "abAB"[tot(t, tot(t, 5) ? 2 : 4)];
         return r;
     }},
    {"kortenhoog",
     [](std::mt19937_64& t) {
         static const char* teksten[] = {"\xe9", "\xc9", "Ab", "aB", "\xff\x9f", "\x9f", "\x8a\x9a", "\x80", "e\xe9"};
         std::string f;
         for (int k = 0; k < 25; ++k) f += std::string(teksten[tot(t, 9)]) + ";" + teksten[tot(t, 9)] + "\r\n";
         return f;
     },
     [](std::mt19937_64& t, const std::vector<Ingang>&) {
         static const char tekens[] = {'a', 'A', 'b', 'B', 'e', '\xe9', '\xc9', '\xff', '\x9f', '\x8a', '\x9a', '\x80', ' '};
         std::string r;
         for (std::size_t i = tot(t, 30); i > 0; --i) r += tekens[tot(t, sizeof tekens)];
         return r;
     }},
    // Many old texts under one short prefix: the prefix itself, texts one
    // byte longer, and more than eight that share the bytes after it, so
    // that the second look-up meets all of its kinds.
    {"eenkortvoorvoegsel",
     [](std::mt19937_64& t) {
         static const char* staarten[] = {"", "a", "b", "A", " 1", " 12", " 8000", " 8000.10", " 8000.10 hoog", "-", "-x"};
         std::string f;
         for (int k = 0; k < 400; ++k) {
             std::string o = "Omzet hoog";
             o += staarten[tot(t, 11)];
             if (tot(t, 3) == 0) o += cijfers(t, tot(t, 4));
             f += o + ";N" + cijfers(t, 3) + "\r\n";
         }
         return f;
     },
     [](std::mt19937_64& t, const std::vector<Ingang>& tabel) {
         std::string r = "\"" + cijfers(t, 5) + "\";\"";
         for (std::size_t i = tot(t, 3); i > 0; --i) {
             switch (tot(t, 4)) {
             case 0: r += "Omzet hoo"; break;
             case 1: r += "OMZET hoog " + cijfers(t, tot(t, 6)); break;
             case 2: r += stukvan(t, tabel); break;
             default: r += std::string(tabel[tot(t, tabel.size())].oud) + cijfers(t, tot(t, 2));
             }
             r += "\";\"";
         }
         // Now and then the line ends right after the prefix.
         return r + (tot(t, 4) == 0 ? "Omzet hoog" : cijfers(t, 4) + ",00\"");
     }},
    {"eenregelveelpuntkomma",
     [](std::mt19937_64& t) {
         std::string f;
         for (int k = 0; k < 1500; ++k) f += (k ? ";" : "") + cijfers(t, 1 + tot(t, 4));
         return f + ";\r\n";
     },
     [](std::mt19937_64& t, const std::vector<Ingang>& tabel) {
         std::string r = cijfers(t, tot(t, 6));
         if (tot(t, 2)) r += std::string(tabel[tot(t, 40)].oud);
         return r + cijfers(t, tot(t, 6));
     }},
};

TEST(TegendraadseTabellen, ZoalsDeGewoneLus) {
    std::mt19937_64 toeval(20261222);
    for (const Tegendraads& g : tegendraadse) {
        SCOPED_TRACE(g.naam);
        Tijdelijkemap map;
        schrijfbestand(map / tabelbestandbv, g.tabelbestand(toeval));
        auto store = std::make_unique<Declaraties>();
        ASSERT_TRUE(laadtabellen(map.pad(), *store).empty());
        std::vector<Ingang> tabel;
        for (int k = 1; k <= store->aantalbv; ++k)
            tabel.push_back({store->oud.at(static_cast<std::size_t>(k)), store->nieuw.at(static_cast<std::size_t>(k))});
        ASSERT_GT(tabel.size(), 20u);
        EXPECT_EQ(!Automaat(tabel).dicht(), g.ijl);
        const Tabelzoeker zoeker(tabel);

        int treffers = 0;
        std::string stuk;
        std::vector<Regeltreffer> verwacht;
        for (int r = 0; r < 60; ++r) {
            std::string lijn = g.regel(toeval, tabel);
            // Around the overflow bound: entry 1 decides it, or a later
            // shorter one that comes before the first match.
            if (r < 4) lijn += std::string(32766 - std::min<std::size_t>(lijn.size(), 32766) + tot(toeval, 6) +
                                               (r % 2 ? tabel[0].oud.size() : 0),
                                           'q');
            lijn += "\r\n";
            const std::optional<int> k = orakel(tabel, lijn);
            ASSERT_EQ(snel(zoeker, lijn), k) << "regel " << r;
            if (!k) continue;
            if (*k > 0) {
                ++treffers;
                const Ingang& i = tabel[static_cast<std::size_t>(*k - 1)];
                std::string uit;
                zoeker.vervang(lijn, *k, uit);
                ASSERT_EQ(uit, model::vervang(lijn, i.oud, i.nieuw)) << "regel " << r;
            }
            if (lijn.size() < 32766) {
                if (*k > 0) verwacht.push_back({stuk.size(), lijn.size(), *k});
                stuk += lijn;
            }
        }
        EXPECT_GT(treffers, 5);
        std::vector<Regeltreffer> gevonden;
        zoeker.zoekregels(stuk, gevonden);
        ASSERT_EQ(gevonden.size(), verwacht.size());
        for (std::size_t i = 0; i < verwacht.size(); ++i)
            EXPECT_TRUE(gevonden[i].begin == verwacht[i].begin && gevonden[i].lengte == verwacht[i].lengte &&
                        gevonden[i].nummer == verwacht[i].nummer)
                << "treffer " << i;
    }
}


// An old text with a line feed before its last byte never occurs in a line:
// it is left out of the search, so the filter still serves the rest and a
// stretch is searched as a whole, but the overflow rule still counts it.
TEST(Tabelzoeker, OudeTekstMetRegeleindeInHetMidden) {
    const std::vector<std::pair<std::string, std::string>> paren{
        {"4410\n8000", "Huur"}, {"4410", "Huur kantoor"}, {"kas", "Kasmiddelen"}, {"8000", "Omzet"}};
    const std::vector<Ingang> tabel = ingangen(paren);
    const Tabelzoeker zoeker(tabel);
    const Tabelzoeker zonder(std::vector<Ingang>(tabel.begin() + 1, tabel.end()));
    EXPECT_EQ(zoeker.filterbreedte(), zonder.filterbreedte());

    const std::string regels = "4410\n8000\nkas 12,50\r\n1000 bank\n4410;8000\n";
    std::vector<Regeltreffer> treffers;
    EXPECT_EQ(zoeker.zoekregels(regels, treffers), 5u);
    std::vector<std::pair<std::string, int>> gevonden;
    for (const Regeltreffer& t : treffers) gevonden.emplace_back(regels.substr(t.begin, t.lengte), t.nummer);
    EXPECT_EQ(gevonden, (std::vector<std::pair<std::string, int>>{
                            {"4410\n", 2}, {"8000\n", 4}, {"kas 12,50\r\n", 3}, {"4410;8000\n", 2}}));
    for (const std::string_view r : Regels(regels)) EXPECT_EQ(snel(zoeker, r), orakel(tabel, r)) << r;

    // Entry 1 is tried first by the ordered loop: on a line long enough it
    // overflows, whatever the line holds.
    const std::string lang = std::string(static_cast<std::size_t>(maxstartposities) + 9, '1') + " kas\n";
    EXPECT_EQ(orakel(tabel, lang), std::nullopt);
    EXPECT_EQ(snel(zoeker, lang), std::nullopt);
    // A text of two lines, which a run never asks about, still finds it.
    EXPECT_EQ(snel(zoeker, "4410\n8000"), 1);

    // Every entry before an empty old text holds a line feed inside: none
    // is searched for in a stretch, not even across its lines.
    const std::vector<std::pair<std::string, std::string>> alleenparen{{"b\n\na01", "X"}, {"", "Y"}, {"a01", "Z"}};
    const std::vector<Ingang> alleen = ingangen(alleenparen);
    const Tabelzoeker alleenzoeker(alleen);
    treffers.clear();
    EXPECT_EQ(alleenzoeker.zoekregels("ab\n\na01\n", treffers), 3u);
    EXPECT_TRUE(treffers.empty());
    EXPECT_EQ(snel(alleenzoeker, "ab\n\na01"), 1);
}

// The automaton, put off while the filter does the searching, is built when
// the filter first gives up; a build that a stop ends is done again at the
// next line, which then gets its entry, rather than leaving the matcher
// unusable or hanging the line.
TEST(Tabelzoeker, AutomaatNaAfgebrokenBouw) {
    std::mt19937_64 toeval(7);
    std::vector<std::pair<std::string, std::string>> paren;
    // 600 old texts of "q" and "r": every window of the line below is the
    // key of two or more of them, wherever the keys lie. Then enough others
    // to give the automaton more than 65536 states.
    while (paren.size() < 600) {
        std::string o;
        for (int i = 0; i < 30; ++i) o += "qr"[tot(toeval, 2)];
        paren.emplace_back(o, "Q");
    }
    while (paren.size() < 2000) {
        std::string o;
        for (int i = 0; i < 40; ++i) o += "abcdefghijklmnop"[tot(toeval, 16)];
        paren.emplace_back(o, "N");
    }
    const std::vector<Ingang> t = ingangen(paren);
    const Tabelzoeker zoeker(t);
    ASSERT_GT(zoeker.filterbreedte(), 0);
    // Each window costs both filters more compares than their budget.
    std::string regel;
    for (int i = 0; i < 3000; ++i) regel += "qr"[tot(toeval, 2)];
    regel += paren[1500].first + "\r\n";
    ASSERT_EQ(eerstetreffer(t, regel), 1501);
    stopverzoek = 2;
    EXPECT_THROW(zoeker.zoek(regel), Gestopt);
    stopverzoek = 0;
    EXPECT_EQ(zoeker.zoek(regel), 1501);
}

// The filters alone, keyed on rare bytes (both paths) and on the
// beginnings, against the plain loop, on the tables where choosing keys can go wrong: old texts whose rare
// windows coincide, old texts that all end alike (the keys move away from
// the end), old texts no longer than a window next to long ones, keys
// whose old text would begin before the stretch or end past it, and old
// texts across the 32-byte steps and at the stretch's very ends.
TEST(Tabelfilter, SleutelsZoalsDeGewoneLus) {
    std::mt19937_64 toeval(20270103);
    auto woord = [&] {
        static const char* woorden[] = {"Afschrijving", "inventaris", "Kosten", "huur", "Omzet", "hoog", "q1", "\xe9\xe9n"};
        return std::string(woorden[tot(toeval, 8)]);
    };
    struct Geval {
        const char* naam;
        std::function<std::string()> oud;
    } gevallen[] = {
        {"gelijkestaart", [&] { return woord() + " " + woord() + " 2024.Q4"; }},
        {"gelijkezeldzamebytes", [&] { return cijfers(toeval, tot(toeval, 3)) + "\xff\xfe\xfd\xfc\xfb\xfa" + cijfers(toeval, tot(toeval, 3)); }},
        {"kortnaastlang", [&] { return tot(toeval, 3) ? woord() + " " + cijfers(toeval, 4) : cijfers(toeval, 3 + tot(toeval, 3)); }},
        {"omschrijvingen", [&] { return woord() + " " + woord() + " " + cijfers(toeval, 1 + tot(toeval, 4)); }},
        {"lang", [&] { return woord() + std::string(70 + tot(toeval, 40), 'x') + woord() + cijfers(toeval, 2); }},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        for (int ronde = 0; ronde < 20; ++ronde) {
            std::vector<std::pair<std::string, std::string>> paren;
            for (std::size_t n = 1 + tot(toeval, 300); paren.size() < n;) paren.emplace_back(g.oud(), "N");
            const std::vector<Ingang> t = ingangen(paren);
            // Lines that hold old texts, pieces of them (their key without
            // their beginning) and near misses, at every offset to 32 bytes.
            std::string stuk;
            std::vector<Regeltreffer> verwacht;
            for (std::size_t r = 0; r < 80; ++r) {
                std::string lijn = std::string(tot(toeval, 40), 'x');
                for (std::size_t i = tot(toeval, 4); i > 0; --i) {
                    const std::string& o = paren[tot(toeval, paren.size())].first;
                    switch (tot(toeval, 4)) {
                    case 0: lijn += o; break;
                    case 1: lijn += o.substr(tot(toeval, o.size())); break;
                    case 2: lijn += o.substr(0, tot(toeval, o.size())); break;
                    default: lijn += g.oud();
                    }
                    lijn += tot(toeval, 2) ? ";" : "";
                }
                lijn += '\n';
                const int k = eerstetreffer(t, lijn);
                if (k > 0) verwacht.push_back({stuk.size(), lijn.size(), k});
                stuk += lijn;
            }
            Beginfilter beginfilter(t);
            std::unique_ptr<Automaat> automaat;
            if (beginfilter.zwaar()) {
                automaat = std::make_unique<Automaat>(t);
                beginfilter.verbind(*automaat);
            }
            // The filter keyed on rare bytes both ways, and the one keyed on
            // the beginnings (where the processor has the vector steps).
            for (int welk = 0; welk < 3; ++welk) {
                    const Tabelfilter filter(t, welk == 1 ? Tabelfilter::Pad::draagbaar : Tabelfilter::Pad::vanzelf);
                    ASSERT_GT(filter.breedte(), 2);
                    if (welk == 2 && beginfilter.breedte() == 0) continue;
                    // From the stretch's first byte and up to its last.
                    for (std::size_t van : {std::size_t{0}, stuk.find('\n') + 1}) {
                        std::vector<Regeltreffer> gevonden;
                        std::size_t regels = 0, kosten = 0;
                        const std::string_view s = std::string_view(stuk).substr(van);
                        ASSERT_TRUE(welk < 2 ? filter.zoekregels(s, gevonden, SIZE_MAX / 2, regels, kosten)
                                             : beginfilter.zoekregels(s, gevonden, SIZE_MAX / 2, regels, automaat.get()));
                        std::vector<Regeltreffer> v;
                        for (const Regeltreffer& r : verwacht)
                            if (r.begin >= van) v.push_back({r.begin - van, r.lengte, r.nummer});
                        ASSERT_EQ(gevonden.size(), v.size()) << "ronde " << ronde;
                        for (std::size_t i = 0; i < v.size(); ++i)
                            ASSERT_TRUE(gevonden[i].begin == v[i].begin && gevonden[i].lengte == v[i].lengte &&
                                        gevonden[i].nummer == v[i].nummer)
                                << "ronde " << ronde << " treffer " << i << ": " << gevonden[i].nummer << " in plaats van "
                                << v[i].nummer;
                    }
                }
        }
    }
}

// The automaton keeps entry numbers in 16 bits: a table with more entries
// than that is refused when the matcher is built, not by a line later on
// (the filter alone would have searched it until a line needed the
// automaton).
TEST(Tabelzoeker, TeVeelIngangenBijHetBouwen) {
    // Four bytes each, all different from the first byte on: no filter
    // needs the automaton for them.
    std::vector<std::string> teksten;
    for (std::size_t k = 0; k <= Automaat::maxingangen; ++k)
        teksten.push_back({static_cast<char>('A' + k % 26), static_cast<char>('A' + k / 26 % 26),
                           static_cast<char>('A' + k / 676 % 26), static_cast<char>('a' + k / 17576)});
    std::vector<Ingang> t;
    for (const std::string& s : teksten) t.push_back({s, "x"});
    EXPECT_THROW(Tabelzoeker{t}, std::length_error);
    t.pop_back();
    const Tabelzoeker zoeker(t);
    EXPECT_GT(zoeker.filterbreedte(), 0);
    EXPECT_EQ(zoeker.zoek("a " + teksten[65534] + " b\n"), 65535);
}

}  // namespace
