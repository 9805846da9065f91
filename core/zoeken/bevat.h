// The substring test.
#pragma once

#include "overloop.h"

#include <string_view>

// True when `patroon` occurs in `tekst`, byte for byte (case counts).
// Throws BevatOverloop when length(tekst) - length(patroon) + 1 > 32767 and
// the pattern is not longer than the text.
bool bevat(std::string_view tekst, std::string_view patroon);
