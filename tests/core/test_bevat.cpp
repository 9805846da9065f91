#include "bevat.h"

#include "gevalnaam.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

struct Geval {
    const char* naam;
    std::string tekst;
    std::string patroon;
    bool verwacht;
};

void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class BevatTest : public ::testing::TestWithParam<Geval> {};

TEST_P(BevatTest, GeeftWaarOfOnwaar) {
    const Geval& g = GetParam();
    EXPECT_EQ(bevat(g.tekst, g.patroon), g.verwacht);
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, BevatTest,
    ::testing::Values(Geval{"langerdantekst", "abc", "abcd", false},
                      Geval{"gelijk", "abc", "abc", true},
                      Geval{"aanhetbegin", "abcdef", "abc", true},
                      Geval{"aanheteinde", "abcdef", "def", true},
                      Geval{"anderehoofdletter", "Abcdef", "abc", false},
                      Geval{"leegpatroon", "abc", "", true},
                      Geval{"leegineleeg", "", "", true},
                      Geval{"legetekst", "", "a", false},
                      Geval{"meermalen", "xaxaxa", "xa", true},
                      Geval{"voorcrlf", "1000 Kas\r\n", "Kas", true},
                      Geval{"hogebytes", "caf\xe9\r\n", "\xe9", true},
                      Geval{"nulbytes", std::string("a\0b", 3), std::string("\0b", 2), true},
                      Geval{"geenvouwing", "CAF\xc9", "caf\xe9", false}),
    Gevalnaam{});

TEST(BevatOverloop, GrensVanStartposities) {
    // 32766 characters longer than the pattern: all 32767 start positions.
    const std::string grens(32766 + 3, 'a');
    EXPECT_FALSE(bevat(grens, "aab"));
    EXPECT_TRUE(bevat(grens + "b", "aaab"));  // match at the very last start position
    // One character more is an overflow, not false; and not true either, even
    // though the pattern stands at the first position.
    EXPECT_THROW(bevat(std::string(32767 + 3, 'a'), "aaa"), BevatOverloop);
    EXPECT_THROW(bevat(std::string(32767, 'a'), ""), BevatOverloop);
    EXPECT_TRUE(bevat(std::string(32766, 'a'), ""));
    // A pattern longer than the text gives false before any limit applies.
    EXPECT_FALSE(bevat("kort", std::string(40000, 'x')));
}

// A caller that catches the standard library's errors must not mistake an
// overflow for false.
static_assert(std::is_base_of_v<std::overflow_error, BevatOverloop>);

}  // namespace
