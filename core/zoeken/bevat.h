// The substring test.
#pragma once

#include <stdexcept>
#include <string_view>

// Raised when the text is so much longer than the pattern that the last start
// position would not fit a 16-bit counter (more than 32767 start positions).
class BevatOverloop : public std::overflow_error {
public:
    BevatOverloop() : std::overflow_error("bevat: te veel startposities") {}
};

inline constexpr long long maxstartposities = 32767;

// True when `patroon` occurs in `tekst`, byte for byte (case counts).
// Throws BevatOverloop when length(tekst) - length(patroon) + 1 > 32767 and
// the pattern is not longer than the text.
bool bevat(std::string_view tekst, std::string_view patroon);
