/*
 * Takes the folder of the executable path the system reports, or else resolves `argv0` against the
 * working folder.
 */
#include "programmamap.h"

#include "systeem.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path programmamap(const char* argv0) {
    const fs::path zelf = systeem::eigenpad();
    if (!zelf.empty()) return zelf.parent_path();
    if (argv0 == nullptr || *argv0 == '\0') return {};
    std::error_code ec;
    const fs::path pad = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    return pad.parent_path();
}
