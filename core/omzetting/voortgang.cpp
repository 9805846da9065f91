/*
 * Turns byte counts of the input into fill widths, passing over counts until a full step lies
 * behind the last one accepted, except at the input's starting length.
 */
#include "voortgang.h"

#include <algorithm>
#include <cstring>

void Voortgang::bereikt(std::uint64_t i) {
    if (i == laatste_ || (i < volgende_ && i != lengte_)) return;
    laatste_ = i;
    // Counted from i, not from a multiple of stap: a line end at 65540 makes the next 131076.
    volgende_ = i + stap;
    if (lengte_ == 0) return;
    zet(std::min(i, lengte_), lengte_);
}

void Voortgang::regeleinden(const char* stuk, std::size_t n, std::uint64_t voor) {
    for (;;) {
        // The line end at the starting length sets a width of its own.
        if (lengte_ > laatste_ && lengte_ < volgende_ && lengte_ > voor && lengte_ < voor + n &&
            stuk[lengte_ - voor - 1] == '\n') {
            bereikt(lengte_);
            // Cannot repeat: laatste_ now equals lengte_.
            continue;
        }
        const std::uint64_t v = volgende_;
        if (v > voor + n) break;
        // With voor 65000 and v 65536 the search starts at index 535.
        const std::size_t x = v > voor ? static_cast<std::size_t>(v - voor - 1) : 0;  // byte number v
        const void* lf = std::memchr(stuk + x, '\n', n - x);
        if (!lf) break;
        bereikt(voor + static_cast<std::uint64_t>(static_cast<const char*>(lf) - stuk) + 1);
    }
}

void Voortgang::zet(std::uint64_t i, std::uint64_t lengte) {
    const double w = static_cast<double>(scherm_.buitenbreedte());
    // Divides by lengte, so callers must never pass 0.
    scherm_.zetvulbreedte(static_cast<float>(1.0 + static_cast<double>(i) * (w / static_cast<double>(lengte))));
}
