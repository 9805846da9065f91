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

// How a file is opened: to read it, to append to it (created when missing,
// never truncated), or as a new file (never an existing one). As fopen's
// modes "rb", "ab" and "wbx".
enum class Modus { lezen, toevoegen, nieuw };

// Opens `pad` so. Any name works, also one outside the system's code page.
// nullptr on failure.
std::FILE* open(const std::filesystem::path& pad, Modus modus);
// The descriptor of an open file, for the calls below that take one.
int bestandsnummer(std::FILE* f);

// Paths travel through the program as UTF-8 text (POSIX: the bytes as they
// are, with no copy through a u8string; a batch makes several per file).
std::filesystem::path padvanutf8(const std::string& tekst);
std::string utf8vanpad(const std::filesystem::path& pad);

// A new file at `pad`, readable and writable by its owner only; never an
// existing one (EEXIST). nullptr on failure.
std::FILE* maakprive(const std::filesystem::path& pad);
// The longest name the folder `map` allows, or -1 where it does not say
// (Windows: always). Asked once for a run of outputs in the same absolute
// folder; a relative one is asked each time, as it depends on the working
// folder.
long naamgrens(const std::filesystem::path& map);
// Cuts the file `f` (flushed already) back to `lengte` bytes and goes on
// writing there.
bool kortin(std::FILE* f, std::uint64_t lengte);
// Goes on reading or writing `f` (flushed already) at byte `plek`.
bool ganaar(std::FILE* f, std::uint64_t plek);
// Starts writing [van, van + lengte) of `f` out to the disk, without
// waiting (Linux); only a hint: errors show up at the syncs.
void schrijfuit(std::FILE* f, std::uint64_t van, std::uint64_t lengte);
// Makes the entries of the folder lasting, so that a new name in it
// survives a power cut as well. 0 when done, or when this folder or file
// system cannot be synced (no rights to read it, no support, and on
// Windows, where the move itself makes the name lasting); else the errno.
int syncmap(const std::filesystem::path& map);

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
