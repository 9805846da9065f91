/*
 * Defines the process-wide stop flag, initially 0, so kijkofgestopt() lets work continue.
 */
#include "core/stopverzoek.h"

std::atomic<int> stopverzoek{0};
