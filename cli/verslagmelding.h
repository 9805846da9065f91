// What omzetten says on standard error at the end of a batch with a report:
// which report, per input its totals, per table the lines that no line
// used, as ranges.
#pragma once

#include "declaraties.h"
#include "verslag.h"

#include <filesystem>
#include <string>
#include <vector>

// Per table the conversions used: its path (UTF-8) and its lines that no
// line used, when there are any. `tabellen` is the folder the tables were
// read from.
std::vector<Werkmap::Tabel> ongebruiktetabelregels(const Verslag& verslag, const Declaraties& store,
                                                   const std::filesystem::path& tabellen);

// The messages, without "omzetten: " before them, the first naming the
// report (`naam`, its path as messages show it); none when no input was
// converted.
std::vector<std::string> verslagmeldingen(const Verslag& verslag, const std::string& naam,
                                          const std::vector<Werkmap::Tabel>& ongebruikt);
