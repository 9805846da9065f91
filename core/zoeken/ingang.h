// An entry of a table as the search sees it.
#pragma once

#include <string_view>

// An entry of a table: two ranges of one table line.
struct Ingang {
    std::string_view oud;
    std::string_view nieuw;
};
