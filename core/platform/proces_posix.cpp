/*
 * Gives the process number, and advises huge pages for blocks of at least 8 MiB.
 */
#include "proces.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace systeem {

long procesnummer() noexcept { return static_cast<long>(getpid()); }

void grotepaginas(void* p, std::size_t lengte) noexcept {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t groot = std::uintptr_t{1} << 21;
    if (lengte < 4 * groot) return;
    // Rounded inward to whole 2 MiB pages: p 0x300000 with 8 MiB gives 0x400000 up to 0xA00000.
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p) + groot - 1) & ~(groot - 1);
    const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + lengte) & ~(groot - 1);
    if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
#else
    (void)p;
    (void)lengte;
#endif
}

}  // namespace systeem
