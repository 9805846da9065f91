#include "systeem.h"

#include <system_error>

#include <unistd.h>

namespace systeem {

std::FILE* open(const std::filesystem::path& pad, const char* modus) {
    return std::fopen(pad.c_str(), modus);
}

bool maakblijvend(std::FILE* f) { return fsync(fileno(f)) == 0; }

bool vervang(const std::filesystem::path& van, const std::filesystem::path& naar) {
    return std::rename(van.c_str(), naar.c_str()) == 0;
}

std::filesystem::path eigenpad() {
#ifdef __linux__
    std::error_code ec;
    std::filesystem::path zelf = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return zelf;
#endif
    return {};
}

std::string eigenreden(int) { return {}; }

}  // namespace systeem
