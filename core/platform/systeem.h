// The few file operations of the core that differ between POSIX and Windows,
// one implementation for each: systeem_posix.cpp and systeem_windows.cpp.
// Each failure leaves its reason in errno, for foutreden().
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace systeem {

// Opens `pad` in one of fopen's modes "rb", "ab" or "wbx" (created, never an
// existing file). Any name works, also one outside the system's code page.
// nullptr on failure.
std::FILE* open(const std::filesystem::path& pad, const char* modus);

// Which file a name leads to: the same for every name and link of one file
// (POSIX: device and inode; Windows: volume serial number and file index).
struct Bestandsid {
    std::uint64_t apparaat = 0, nummer = 0;
    bool operator==(const Bestandsid&) const = default;
};
struct Bestandsidhash {
    std::size_t operator()(const Bestandsid& id) const { return id.apparaat * 0x9e3779b97f4a7c15u ^ id.nummer; }
};

// What stands at a path now, links followed; nullopt when nothing does (or
// it cannot be looked at).
struct Gevonden {
    Bestandsid id;
    bool map = false;
};
std::optional<Gevonden> bekijk(const std::filesystem::path& pad);

// An input file as it was opened: of the open file, whatever its name
// points to by now.
struct Invoerinfo {
    Bestandsid id;
    std::uint64_t lengte = 0;
    std::filesystem::perms rechten = std::filesystem::perms::none;
    std::optional<std::uint32_t> groep;  // POSIX only
};
// Opens an existing regular file for reading, never waiting at the open: a
// FIFO or device put in its place is refused, not waited for (POSIX: opened
// with O_NONBLOCK, its type asked of the open descriptor, then blocking
// again). A folder fails with EISDIR, any other kind with
// geengewoonbestand; EINTR when a signal came during the open.
std::FILE* openinvoer(const std::filesystem::path& pad, Invoerinfo& info);

// Gives the new file `f` the group `groep` where this user may (as
// `sed -i` does); where not, it keeps the group it has, and the bits of
// `rechten` for its group are cut to those for others, so that no group
// reads it that could not read the input. Then sets those bits.
// POSIX only; does nothing on Windows.
void zetgroepenrechten(std::FILE* f, std::optional<std::uint32_t> groep, std::filesystem::perms rechten);
// The bits the umask leaves of `rechten` (Windows: all of them).
std::filesystem::perms zonderumask(std::filesystem::perms rechten);

// A file size limit is a write error (EFBIG) like a full disk, not the end
// of the program: SIGXFSZ is ignored unless a handler of the program's own
// takes it (omzetten's, which tells the limit from a signal sent). POSIX only.
void schrijfgrensalsfout();

// The temporary files a handler of a second signal removes (the output
// being written, and a batch's report), whichever thread the signal comes
// to and whichever thread writes them: meldtijdelijk() names one and gives
// 1 + the place it took (0 when none is free or the name does not fit),
// vergeettijdelijk() frees that place, verwijdertijdelijk() removes the
// files named (async-signal-safe). POSIX only; nothing is removed on Windows.
int meldtijdelijk(const std::filesystem::path& pad) noexcept;
void vergeettijdelijk(int plaats) noexcept;
void verwijdertijdelijk() noexcept;

// Descriptors 0, 1 and 2 that are closed at the start are opened on the
// null device, so that no file the program opens becomes one of them and
// takes a stray message. POSIX only.
void openstandaardstromen();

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
// The errno of openinvoer() for a file that is not a regular one.
inline constexpr int geengewoonbestand = eigenfoutbasis - 1;
// The Dutch reason for such a value; empty for an ordinary errno value.
std::string eigenreden(int fout);

}  // namespace systeem
