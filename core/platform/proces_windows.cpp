/*
 * Gives the process id; the advice on pages does nothing.
 */
#include "proces.h"

#include <windows.h>

namespace systeem {

long procesnummer() noexcept { return static_cast<long>(GetCurrentProcessId()); }

void grotepaginas(void*, std::size_t) noexcept {}

}  // namespace systeem
