#include "processoren.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace fs = std::filesystem;

unsigned cgroupquotum(const fs::path& map, const fs::path& wortel) {
    unsigned laagste = 0;
    for (fs::path m = map;; m = m.parent_path()) {
        std::ifstream f(m / "cpu.max");
        std::string quotum;
        unsigned long long periode = 0;
        if (f >> quotum >> periode && quotum != "max" && periode > 0) {
            try {
                const unsigned long long q = std::stoull(quotum);
                // A quota of less than one processor still runs one thread.
                const unsigned n = static_cast<unsigned>(std::max<unsigned long long>((q + periode - 1) / periode, 1));
                laagste = laagste == 0 ? n : std::min(laagste, n);
            } catch (const std::exception&) {
            }
        }
        if (m == wortel || !m.has_relative_path() || m.parent_path() == m) break;
    }
    return laagste;
}

namespace {

#ifdef __linux__
// The folder of this process's cgroup v2 and the root of its hierarchy as
// mounted here; empty where there is none (cgroup v1 only).
std::pair<fs::path, fs::path> eigencgroup() {
    std::ifstream cgroup("/proc/self/cgroup");
    std::string regel, pad;
    while (std::getline(cgroup, regel))
        if (regel.starts_with("0::")) pad = regel.substr(3);
    if (pad.empty()) return {};
    // mountinfo: id, parent, device, root, mount point, options, then after
    // " - " the type.
    std::ifstream mounts("/proc/self/mountinfo");
    while (std::getline(mounts, regel)) {
        const std::size_t streep = regel.find(" - ");
        if (streep == std::string::npos || regel.compare(streep + 3, 8, "cgroup2 ") != 0) continue;
        std::istringstream velden(regel.substr(0, streep));
        std::string id, ouder, apparaat, wortel, punt;
        if (!(velden >> id >> ouder >> apparaat >> wortel >> punt)) continue;
        // Without a namespace of its own the path includes the mount's root.
        std::string binnen = pad;
        if (wortel != "/" && binnen.starts_with(wortel)) binnen = binnen.substr(wortel.size());
        return {fs::path(punt) / fs::path(binnen).relative_path(), fs::path(punt)};
    }
    return {};
}
#endif

}  // namespace

unsigned bruikbareprocessoren() noexcept {
    unsigned n = std::max(std::thread::hardware_concurrency(), 1u);
#ifdef _WIN32
    DWORD_PTR proces = 0, systeem = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &proces, &systeem) && proces != 0) {
        unsigned bits = 0;
        for (; proces; proces &= proces - 1) ++bits;
        n = std::min(n, bits);
    }
#elif defined(__linux__)
    cpu_set_t toegestaan;
    CPU_ZERO(&toegestaan);
    if (sched_getaffinity(0, sizeof toegestaan, &toegestaan) == 0 && CPU_COUNT(&toegestaan) > 0)
        n = std::min(n, static_cast<unsigned>(CPU_COUNT(&toegestaan)));
    try {
        const auto [map, wortel] = eigencgroup();
        if (!map.empty())
            if (const unsigned q = cgroupquotum(map, wortel)) n = std::min(n, q);
    } catch (...) {
        // Out of memory reading two small files: the affinity's count stands.
    }
#endif
    return n;
}
