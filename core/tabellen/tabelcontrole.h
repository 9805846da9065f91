// A check of a conversion table file before it is used: everything in it
// that the format turns into something the user did not mean, each with the
// line of the file it stands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Bevinding {
    std::int64_t regel;  // the line of the table file, counted from 1
    std::string tekst;   // Dutch, UTF-8, the line's number not included
};

struct Tabelonderzoek {
    std::size_t ingangen = 0;  // the entries the table gets, as loaded
    std::vector<Bevinding> bevindingen;  // by line
};

// Reads the table from its bytes as the loading does, with room for
// `capaciteit` entries, and finds: entries that can never be chosen (an
// earlier old text occurs in theirs, or an earlier one is empty) and what
// blocks them, old texts given twice, lines ending in a bare LF, lines with
// more than one ";", non-empty lines without one, bytes after the last LF,
// entries past the capacity, old texts with a space at either end or a CR
// in them, and empty old texts. Time linear in the bytes (the blocked
// entries are found with the matcher's automaton, one walk per table line).
Tabelonderzoek onderzoektabel(std::string_view bytes, std::size_t capaciteit);

// The bytes of a table file, or nullopt when it does not exist; never
// created or written. Throws Bestandsfout when it cannot be read.
std::optional<std::string> leestabelbestand(const std::filesystem::path& pad);
