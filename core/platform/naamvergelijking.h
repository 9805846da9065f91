// Names compared as the disk compares them. Windows, and on Linux a disk that
// ignores case (exFAT, vfat, a casefold folder of ext4), take "IN.csv" and
// "in.CSV" for one file, also while neither exists yet: a check that only
// compares spellings lets the one replace the other.
#pragma once

#include <filesystem>
#include <string>

namespace systeem {

// Whether `a` and `b`, two names of entries in the folder `map` (no folder
// parts), are one entry there. Windows: compared as its file functions do
// (case ignored by the system's own table, trailing dots and spaces left
// off); POSIX: byte for byte, unless the folder's file system ignores case,
// which the folder itself is asked.
bool zelfdenaam(const std::filesystem::path& map, const std::filesystem::path& a, const std::filesystem::path& b);

// The name in one form for all names that zelfdenaam() may take for one
// (upper case, and on Windows without trailing dots and spaces), asking no
// disk: names with different forms are never one entry.
std::string naamvorm(const std::filesystem::path& naam);

}  // namespace systeem
