#include "core/stopverzoek.h"

volatile std::sig_atomic_t stopverzoek = 0;
