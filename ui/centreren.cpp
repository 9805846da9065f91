/*
 * Computes one window edge, centred and then clamped to the available range.
 */
#include "ui/centreren.h"

#include "ui/twips.h"

#include <algorithm>

namespace beschrijving {

int centreerrand(double begin, double lengte, int maat, int vrijbegin, int vrijlengte)
{
    // Also guarantees that std::clamp below gets a lower bound no higher than its upper one.
    if (maat > vrijlengte)
        return vrijbegin;
    const int midden = heel(begin + (lengte - maat) / 2.0);
    return std::clamp(midden, vrijbegin, vrijbegin + vrijlengte - maat);
}

} // namespace beschrijving
