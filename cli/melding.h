// omzetten's messages on standard error.
#pragma once

#include <string_view>

// "omzetten: " and `tekst` on a line of its own. As GNU programs write them,
// the text goes on in lower case after the prefix unless a name comes first:
// the core's sentences ("De conversietabel …"), which the windows show as
// they are, begin here with "de".
void meld(std::string_view tekst);
