#include "bevat.h"

bool bevat(std::string_view tekst, std::string_view patroon) {
    if (patroon.size() > tekst.size()) return false;
    // The start position is a 16-bit counter: the limit holds before any
    // comparison, whether or not the pattern would be found early.
    if (loopttover(tekst.size(), patroon.size())) throw BevatOverloop();
    return tekst.find(patroon) != std::string_view::npos;
}
