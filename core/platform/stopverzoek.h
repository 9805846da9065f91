// A stop asked for from outside (a signal to omzetten), which work in the
// core that can take long looks at after each bounded piece of it.
#pragma once

#include <atomic>

// Set (to the signal's number) by a signal handler, or on Windows by the
// console's handler on a thread of its own; 0 otherwise. Lock-free, so that
// a signal handler may touch it as well as another thread.
extern std::atomic<int> stopverzoek;
static_assert(std::atomic<int>::is_always_lock_free);

// Thrown by kijkofgestopt(): the work is abandoned, as after any error.
struct Gestopt {};

inline void kijkofgestopt() {
    if (stopverzoek.load(std::memory_order_relaxed)) throw Gestopt{};
}
