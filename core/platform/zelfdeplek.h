// Whether two paths name one place: the question before a file is written
// that must not replace another the program was given.
#pragma once

#include <string>

namespace systeem {

// Whether the paths `a` and `b` (UTF-8, as given; `heela` and `heelb` the
// same in full, as messages name them) name one place: one spelling, one
// file where both stand, or else one name in one folder as that folder's
// disk compares names (a file that is not there yet, in any case where the
// disk ignores case), whatever the links between.
bool zelfdeplek(const std::string& a, const std::string& heela, const std::string& b, const std::string& heelb);

}  // namespace systeem
