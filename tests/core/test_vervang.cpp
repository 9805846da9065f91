/*
 * Checks case-insensitive replacement in two ways: a table of lines, each run through the
 * replacement and compared with its expected text, and a sweep over all 256 byte values for the
 * case folding alone. The table covers order of matching, changes of length and empty arguments;
 * the sweep pins down exactly which bytes may change.
 */
#include "vervang.h"

#include "gevalnaam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string vervang(const std::string& regel, const std::string& oud, const std::string& nieuw) {
    std::string uit = "<";  // appends, never overwrites
    vervangzondercase(regel, oud, nieuw, uit);
    // The marker must still be in front, or the call has touched text that was already in the
    // output.
    EXPECT_EQ(uit.substr(0, 1), "<");
    return uit.substr(1);
}

struct Geval {
    const char* naam;
    const char* regel;
    const char* oud;
    const char* nieuw;
    const char* verwacht;
};

// googletest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class VervangTest : public ::testing::TestWithParam<Geval> {};

TEST_P(VervangTest, Vervangt) {
    const Geval& g = GetParam();
    EXPECT_EQ(vervang(g.regel, g.oud, g.nieuw), g.verwacht);
}

// Matches are taken from left to right without overlap: "aaa" with "aa" to "b" uses the first two
// letters and leaves "a", so "ba". The last argument names the tests, so each `naam` must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, VervangTest,
    ::testing::Values(
        Geval{"elkehoofdletter", "Abc abc ABC\r\n", "Abc", "X", "X X X\r\n"},
        Geval{"linksteeerst", "aaa", "aa", "b", "ba"},
        Geval{"nietopnieuwzoeken", "ab", "a", "aa", "aab"},
        Geval{"langer", "1000 1000\r\n", "1000", "8000.10", "8000.10 8000.10\r\n"},
        Geval{"korter", "debiteuren;x\r\n", "debiteuren", "d", "d;x\r\n"},
        Geval{"leegoud", "abc\r\n", "", "X", "abc\r\n"},
        Geval{"leegnieuw", "a-b-c", "-", "", "abc"},
        Geval{"nietgevonden", "abc", "xyz", "Q", "abc"},
        Geval{"langerdanregel", "ab", "abc", "Q", "ab"},
        Geval{"gedeeltelijkaanheteinde", "xxab", "abc", "Q", "xxab"},
        // Lines longer than the 16 bytes searched at a time: a pair whose
        // second letter differs in case, a pattern of one byte, one at the end.
        Geval{"tweedeletterandercase", "4Bx 4bX 0123456789012345678\r\n", "4bx", "!", "! ! 0123456789012345678\r\n"},
        Geval{"eenbyte", "a;z abcdefghijklmnopqrstuvw;Z\r\n", "Z", "!", "a;! abcdefghijklmnopqrstuvw;!\r\n"},
        Geval{"pasophetlaatst", "................................xY", "XY", "!", "................................!"},
        // Windows-1252 letter pairs fold; other high bytes do not.
        Geval{"latijn1", "CAF\xc9 caf\xe9", "caf\xe9", "K", "K K"},
        Geval{"scaronenzo", "\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff", "!", "!"},
        Geval{"oestreepnietgevouwen", "\xd7", "\xf7", "!", "\xd7"},
        Geval{"ringsnietbijeen", "\xdf", "\xff", "!", "\xdf"},
        Geval{"geenutf8vouwing", "\xc3\x89", "\xc3\xa9", "!", "\xc3\x89"}),
    Gevalnaam{});

TEST(Kleineletter, AlleenDeLetterparenVouwen) {
    int gevouwen = 0;
    for (int b = 0; b < 256; ++b) {
        const int k = kleineletter(static_cast<unsigned char>(b));
        if (k == b) continue;
        ++gevouwen;
        const bool paar = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7) ||
                          b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9F;
        EXPECT_TRUE(paar) << "byte " << b;
        // Three distances: 0x8A becomes 0x9A, 0xC9 becomes 0xE9, and 0x9F goes to 0xFF.
        EXPECT_EQ(k, b == 0x9F ? 0xFF : (b >= 0x8A && b <= 0x8E) ? b + 0x10 : b + 0x20) << "byte " << b;
    }
    // Catches a pair that fails to fold, which the loop skips: A-Z, 0xC0-0xD6, 0xD8-0xDE and the
    // four loose ones.
    EXPECT_EQ(gevouwen, 26 + 23 + 7 + 4);
}

}  // namespace
