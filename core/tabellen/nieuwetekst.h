// The new text of a table entry: the one rule of where it ends, for the
// loading and for the check.
#pragma once

#include <cstddef>
#include <string_view>

// The new text of the entry that the ";" at regel[q] makes, regel being a
// whole line of a table file with its line feed: everything after the ";"
// less the line's last two bytes (a CR LF, or the last text byte and a
// bare LF). A ";" just before a bare line feed leaves it empty.
inline std::string_view nieuwetekst(std::string_view regel, std::size_t q) {
    return regel.substr(q + 1, regel.size() >= q + 3 ? regel.size() - q - 3 : 0);
}
