#include "core/programmamap.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The executable's own path as the system reports it; empty where it cannot.
// Each system that can say gets its branch here.
fs::path eigenpad() {
#ifdef __linux__
    std::error_code ec;
    fs::path zelf = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return zelf;
#endif
    return {};
}

}  // namespace

fs::path programmamap(const char* argv0) {
    const fs::path zelf = eigenpad();
    if (!zelf.empty()) return zelf.parent_path();
    if (argv0 == nullptr || *argv0 == '\0') return {};
    std::error_code ec;
    const fs::path pad = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    return pad.parent_path();
}
