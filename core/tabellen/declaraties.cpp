/*
 * Defines the store and numbers slot changes from 1, keeping 0 for unwritten Slots.
 */
#include "declaraties.h"

#include <atomic>

Declaraties declaraties;

std::uint64_t nieuweslotversie() {
    static std::atomic<std::uint64_t> laatste{0};
    return laatste.fetch_add(1, std::memory_order_relaxed) + 1;
}
