// Reading the two conversion table files into the store.
#pragma once

#include "declaraties.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* tabelbestandbv = "convtabelbv.csv";
inline constexpr const char* tabelbestandez = "convtabelez.csv";

// Loads "convtabelbv.csv" then "convtabelez.csv" from `map` into `store`.
// A missing file is created empty. Returns warnings in Dutch (a table that
// could not be read, entries left out for lack of room) for the caller to show;
// it never throws for a problem with the files.
std::vector<std::string> laadtabellen(const std::filesystem::path& map,
                                      Declaraties& store = declaraties);
