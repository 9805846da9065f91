// How the check shows a table's texts: in double quotes, readable on a
// terminal, cut to one line.
#pragma once

#include <string>
#include <string_view>

// A table text in double quotes, UTF-8, cut to 60 characters and "…"; CR,
// tabs and other control bytes by name.
std::string toon(std::string_view tekst);
// An entry as `"old" → "new"`.
std::string ingangtekst(std::string_view oud, std::string_view nieuw);
