// The presses of one multi-click, the same in every rendering. Once a press
// has hidden a window (the About window), what follows of that click sequence
// is kept from every window beneath: each press that lies within the system's
// double-click time and distance of the press before it belongs to the same
// sequence (a double-click, a triple-click and on), and so does the release
// of each such press. The first press past that time or distance ends the
// sequence and goes through.
#pragma once

#include <cstdint>

namespace beschrijving {

// The system's double-click time, and how far a press may lie from the one
// before it along each axis, in screen pixels.
struct Dubbelklikmaat {
    std::uint32_t ms;
    double x, y;
};

class Klikreeks {
public:
    // The press that hid the window, at the window system's time `tijd` (ms,
    // as the system counts them: it may wrap) and at `x`, `y` on the screen.
    void begin(std::uint32_t tijd, double x, double y);
    // A press anywhere: true when it belongs to the sequence and is swallowed.
    bool druk(std::uint32_t tijd, double x, double y, const Dubbelklikmaat& maat);
    // A release anywhere: true when it is of a swallowed press. `allesop`: no
    // button is down after it.
    bool los(bool allesop);
    // A move: swallowed while a swallowed press is held.
    bool beweeg() const { return inklik; }
    // Until a press has gone through.
    bool actief() const { return bezig; }

private:
    bool bezig = false;
    bool inklik = false; // a swallowed press whose buttons are still down
    std::uint32_t tijd = 0; // of the last press of the sequence
    double x = 0, y = 0;
};

} // namespace beschrijving
