// Twips, the unit the windows are described in: 1/1440 inch, so 15 to the
// pixel at 96 dots per inch, fewer at a higher dpi.
#pragma once

#include <cmath>

inline constexpr int standaarddpi = 96;
inline constexpr double twipspixel = 1440.0 / standaarddpi;

// Whole pixels, rounded to the nearest; the window system places nothing finer.
inline int heel(double pixels) { return static_cast<int>(std::lround(pixels)); }
inline int pixels(double twips, int dpi = standaarddpi) { return heel(twips * dpi / 1440.0); }
