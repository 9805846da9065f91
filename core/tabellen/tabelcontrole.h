// A check of a conversion table file before it is used: everything in it
// that the format turns into something the user did not mean, each with the
// line of the file it stands on.
#pragma once

#include "tabellezer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <memory>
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

// Reads the table as the loading does (tabellezer.h), with room for
// `capaciteit` entries, and finds: entries that can never be chosen (an
// earlier old text occurs in theirs, or an earlier one is empty) and what
// blocks them, old texts given twice, lines ending in a bare LF, lines with
// more than one ";", non-empty lines without one, bytes after the last LF,
// entries past the capacity, old texts with a CR in them, empty old texts,
// and the traps of a spreadsheet (valkuilen.h). Time linear in the bytes (the blocked
// entries are found with the matcher's automaton, one walk per table line).
//
// Each finding goes to `meld` as soon as it is sure, by line, but for the
// one on the entries past the capacity (their number is known at the end
// only) and the bytes after the last LF, which come last. Memory: the lines
// that give an entry once, the longest line once, the automaton over their
// old texts, and findings only while entries wait to be worked out: about as
// many bytes again as those lines, or 1 MiB. Returns the number of entries
// the table gets.
std::size_t onderzoektabel(Tabelbron bron, std::size_t capaciteit,
                           const std::function<void(const Bevinding&)>& meld);
// The same for the bytes of a table, all findings by line.
Tabelonderzoek onderzoektabel(std::string_view bytes, std::size_t capaciteit);

// A table file opened for the check, or null when it does not exist; never
// created, never waited for (a FIFO or device is refused). Throws
// Bestandsfout when it cannot be opened.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> opentabelvoorcontrole(const std::filesystem::path& pad);
