#include "bevat.h"

bool bevat(std::string_view tekst, std::string_view patroon) {
    const long long lt = static_cast<long long>(tekst.size());
    const long long lp = static_cast<long long>(patroon.size());
    if (lt - lp < 0) return false;
    // The start position is a 16-bit counter: the limit holds before any
    // comparison, whether or not the pattern would be found early.
    if (lt - lp + 1 > maxstartposities) throw BevatOverloop();
    return tekst.find(patroon) != std::string_view::npos;
}
