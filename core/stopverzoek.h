// A stop asked for from outside (a signal to omzetten), which work in the
// core that can take long looks at after each bounded piece of it.
#pragma once

#include <csignal>

// Set (to the signal's number) by a signal handler; 0 otherwise.
extern volatile std::sig_atomic_t stopverzoek;

// Thrown by kijkofgestopt(): the work is abandoned, as after any error.
struct Gestopt {};

inline void kijkofgestopt() {
    if (stopverzoek) throw Gestopt{};
}
