// The few file operations of the core that differ between POSIX and Windows,
// one implementation for each: systeem_posix.cpp and systeem_windows.cpp.
// Each failure leaves its reason in errno, for foutreden().
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace systeem {

// Opens `pad` in one of fopen's modes "rb", "ab" or "wbx" (created, never an
// existing file). Any name works, also one outside the system's code page.
// nullptr on failure.
std::FILE* open(const std::filesystem::path& pad, const char* modus);

// Puts what was written to `f` (flushed already) on the disk itself.
bool maakblijvend(std::FILE* f);

// Moves `van` over `naar` in one step: afterwards `naar` is either the old
// file or the whole new one, also after a power failure.
bool vervang(const std::filesystem::path& van, const std::filesystem::path& naar);

// The running executable's own path as the system reports it (Linux:
// /proc/self/exe, Windows: GetModuleFileNameW); empty where it cannot say.
std::filesystem::path eigenpad();

// An error that the system reports in a code of its own, with no errno value
// of the same meaning (Windows: a file open in another program), travels in
// errno as eigenfoutbasis plus that code.
inline constexpr int eigenfoutbasis = 0x10000;
// The Dutch reason for such a value; empty for an ordinary errno value.
std::string eigenreden(int fout);

}  // namespace systeem
