// Reading the two conversion table files into the store.
#pragma once

#include "declaraties.h"
#include "tabellezer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* tabelbestandbv = "convtabelbv.csv";
inline constexpr const char* tabelbestandez = "convtabelez.csv";

// The tables that could not be read (missing and not to be made, no
// access, a folder in their place, no memory): for each, the Dutch reason
// that its warning begins with; empty for a table that was read, also one
// without entries.
struct Onleesbaretabellen {
    std::string bv, ez;
};

// Loads "convtabelbv.csv" then "convtabelez.csv" from `map` into `store`.
// A missing file is created empty. Returns warnings in Dutch (a table that
// could not be read, entries left out for lack of room) for the caller to show;
// it never throws for a problem with the files. A table that could not be
// read is left empty, and told in `onleesbaar` as well when given.
std::vector<std::string> laadtabellen(const std::filesystem::path& map, Declaraties& store = declaraties,
                                      Onleesbaretabellen* onleesbaar = nullptr);

// The same from two sources, named `naambv` and `naamez` in the warnings:
// the files above go through here, so the rule of lines and entries is one.
std::vector<std::string> laadtabellen(const Tabelbron& bv, const std::string& naambv, const Tabelbron& ez,
                                      const std::string& naamez, Declaraties& store = declaraties,
                                      Onleesbaretabellen* onleesbaar = nullptr);
