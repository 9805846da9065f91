#include "ui/klikreeks.h"

#include <cmath>

namespace beschrijving {

void Klikreeks::begin(std::uint32_t t, double px, double py)
{
    bezig = true;
    inklik = true;
    tijd = t;
    x = px;
    y = py;
}

bool Klikreeks::druk(std::uint32_t t, double px, double py, const Dubbelklikmaat& maat)
{
    if (!bezig)
        return false;
    // Unsigned: a time before the last press is far past it, not within it.
    const bool snel = static_cast<std::uint32_t>(t - tijd) <= maat.ms;
    const bool dichtbij = std::abs(px - x) <= maat.x && std::abs(py - y) <= maat.y;
    if (!snel || !dichtbij) {
        bezig = false;
        inklik = false;
        return false;
    }
    // The next press is measured from this one, so a third press of a
    // triple-click belongs to the sequence as the second did.
    tijd = t;
    x = px;
    y = py;
    inklik = true;
    return true;
}

bool Klikreeks::los(bool allesop)
{
    if (!inklik)
        return false;
    if (allesop)
        inklik = false;
    return true;
}

} // namespace beschrijving
