// What the files' code does with a failed call: the errno of an error
// code, and a call cut short by a signal.
#pragma once

#include "stopverzoek.h"

#include <cerrno>
#include <system_error>

inline int foutvan(const std::error_code& ec) { return ec.value() ? ec.value() : EIO; }

// A system call cut short by a signal: the stop it asks for, if it asked
// for one (it throws Gestopt); else the call is made again.
inline bool onderbroken(int fout) {
    if (fout != EINTR) return false;
    kijkofgestopt();
    return true;
}
