// The overflow rule of `bevat`: its start position is a 16-bit counter, so
// a line with more start positions for an old text than that stops the run.
// Every part of the search that decides or foresees the overflow asks here.
#pragma once

#include <cstddef>
#include <stdexcept>

inline constexpr long long maxstartposities = 32767;

// Raised when the text is so much longer than the pattern that the last start
// position would not fit a 16-bit counter (more than 32767 start positions).
class BevatOverloop : public std::overflow_error {
public:
    BevatOverloop() : std::overflow_error("bevat: te veel startposities") {}
};

// The shortest line on which an old text of `oud` bytes overflows.
constexpr std::size_t overloopvanaf(std::size_t oud) { return static_cast<std::size_t>(maxstartposities) + oud; }

// Whether `bevat` overflows for an old text of `oud` bytes in a line of
// `regel` bytes: the old text fits, with more than maxstartposities places
// to start.
constexpr bool loopttover(std::size_t regel, std::size_t oud) { return regel >= overloopvanaf(oud); }

// The longest line on which no old text can overflow, not even an empty one.
inline constexpr std::size_t langstekorteregel = static_cast<std::size_t>(maxstartposities) - 1;
static_assert(!loopttover(langstekorteregel, 0) && loopttover(langstekorteregel + 1, 0));
