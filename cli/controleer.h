// omzetten --controleer: the two tables checked before they are used.
#pragma once

#include <filesystem>

// Checks the tables asked for in `map` and prints what it finds on standard
// output, one line per finding; a table that is missing or unreadable is
// said on standard error. Returns the exit status: 0 when nothing was found,
// 1 when something was. No table file is created or written.
int controleertabellen(const std::filesystem::path& map, bool bv, bool ez);
