// The click sequence after a press hid the About window: which presses and
// releases are kept from the windows beneath.
#include "ui/klikreeks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

using beschrijving::Dubbelklikmaat;
using beschrijving::Klikreeks;

namespace {

constexpr Dubbelklikmaat maat{500, 2, 2}; // Windows' defaults: 500 ms, a 4 x 4 rectangle

struct Druk {
    std::uint32_t tijd;
    double x, y;
};

struct Geval {
    const char* naam;
    std::uint32_t begin;        // the press that hid the window, at (100, 100)
    std::vector<Druk> drukken;  // the presses after it, each with its release
    std::string geslikt;        // per press: 1 swallowed, 0 through
};

// Each press that goes through ends the sequence: what follows it goes through too.
const Geval gevallen[] = {
    {"dubbelklik", 1000, {{1150, 100, 100}}, "1"},
    {"drieklik om de 80 ms", 1000, {{1080, 100, 100}, {1160, 100, 100}}, "11"},
    {"drieklik om de 150 ms", 1000, {{1150, 100, 100}, {1300, 100, 100}}, "11"},
    // The third press is 500 ms after the first, but 250 after the second.
    {"drieklik om de 250 ms", 1000, {{1250, 100, 100}, {1500, 100, 100}}, "11"},
    {"vierklik", 1000, {{1200, 100, 100}, {1400, 100, 100}, {1600, 100, 100}}, "111"},
    {"precies de dubbelkliktijd", 1000, {{1500, 100, 100}}, "1"},
    {"na de dubbelkliktijd", 1000, {{1501, 100, 100}, {1600, 100, 100}}, "00"},
    {"derde klik te laat", 1000, {{1200, 100, 100}, {1701, 100, 100}}, "10"},
    {"binnen de afstand", 1000, {{1100, 102, 98}}, "1"},
    {"verder dan de afstand", 1000, {{1100, 103, 100}}, "0"},
    {"omhoog verder dan de afstand", 1000, {{1100, 100, 97}}, "0"},
    // Each press is measured from the one before it, also in place.
    {"wandelend, elke stap binnen de afstand", 1000, {{1100, 102, 100}, {1200, 104, 100}}, "11"},
    {"de tijd van het systeem loopt rond", 0xFFFFFF00u, {{0x00000010u, 100, 100}}, "1"},
    {"een tijd voor de eerste druk", 1000, {{990, 100, 100}}, "0"},
};

class Klikreeksgeval : public ::testing::TestWithParam<Geval> {};

} // namespace

TEST_P(Klikreeksgeval, SliktElkeDrukVanDeReeks)
{
    const Geval& g = GetParam();
    Klikreeks reeks;
    reeks.begin(g.begin, 100, 100);
    EXPECT_TRUE(reeks.los(true)) << "the release of the press that hid the window";
    std::string geslikt;
    for (const Druk& d : g.drukken) {
        const bool weg = reeks.druk(d.tijd, d.x, d.y, maat);
        geslikt += weg ? '1' : '0';
        EXPECT_EQ(reeks.beweeg(), weg) << "a move while the press is held";
        EXPECT_EQ(reeks.los(true), weg) << "its release goes where its press went";
        EXPECT_FALSE(reeks.beweeg());
    }
    EXPECT_EQ(geslikt, g.geslikt);
}

INSTANTIATE_TEST_SUITE_P(Gevallen, Klikreeksgeval, ::testing::ValuesIn(gevallen),
                         [](const auto& p) {
                             std::string naam;
                             for (const char c : std::string(p.param.naam))
                                 naam += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return naam;
                         });

TEST(Klikreeks, LoslatenVanEenKnopVanTweeHoudtDeRestVast)
{
    Klikreeks reeks;
    reeks.begin(0, 0, 0);
    EXPECT_TRUE(reeks.los(false)); // one button up, another still down
    EXPECT_TRUE(reeks.beweeg());
    EXPECT_TRUE(reeks.los(true));
    EXPECT_FALSE(reeks.los(true)) << "a release of no swallowed press";
    EXPECT_TRUE(reeks.actief());
}

TEST(Klikreeks, ZonderBeginGaatAllesDoor)
{
    Klikreeks reeks;
    EXPECT_FALSE(reeks.actief());
    EXPECT_FALSE(reeks.druk(0, 0, 0, maat));
    EXPECT_FALSE(reeks.los(true));
    EXPECT_FALSE(reeks.beweeg());
}
