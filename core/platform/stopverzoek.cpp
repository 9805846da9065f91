/*
 * Holds the one stop flag, which starts at 0.
 */
#include "stopverzoek.h"

std::atomic<int> stopverzoek{0};
