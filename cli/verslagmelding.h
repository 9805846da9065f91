// What omzetten says on standard error at the end of a batch with a report:
// per input its totals, per table the lines that no line used.
#pragma once

#include "declaraties.h"
#include "verslag.h"

#include <filesystem>
#include <string>
#include <vector>

// The messages, without "omzetten: " before them. `tabellen` is the folder
// the tables were read from.
std::vector<std::string> verslagmeldingen(const Verslag& verslag, const Declaraties& store,
                                          const std::filesystem::path& tabellen);
