// Opening the two conversion table files, which are created when missing,
// with the messages for what can go wrong.
#pragma once

#include <cstdio>
#include <filesystem>

// Opens a table file for reading, creating it empty when it does not exist
// (an existing file is never truncated). Throws Bestandsfout.
std::FILE* opentabelbestand(const std::filesystem::path& pad);
