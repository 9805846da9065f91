#include "systeem.h"

#include "signalenbuiten.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace systeem {

std::FILE* open(const std::filesystem::path& pad, Modus modus) {
    // fopen() cannot pass O_NONBLOCK, hence the detour: a FIFO without a reader then fails at once
    // with ENXIO.
    if (modus == Modus::toevoegen) {
        // Not waiting for a reader, should a FIFO stand there by now.
        const int fd = ::open(pad.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        std::FILE* f = fdopen(fd, "ab");
        if (!f) {
            // close() may change errno, so the reason fdopen() gave is kept over it.
            const int fout = errno;
            ::close(fd);
            errno = fout;
        }
        return f;
    }
    return std::fopen(pad.c_str(), modus == Modus::lezen ? "rb" : "wbx");
}

int bestandsnummer(std::FILE* f) { return fileno(f); }

std::filesystem::path padvanutf8(const std::string& tekst) { return std::filesystem::path(tekst); }

std::string utf8vanpad(const std::filesystem::path& pad) { return pad.native(); }

std::FILE* maakprive(const std::filesystem::path& pad) {
    // O_EXCL refuses an existing name, so the unlink further down is reached only after this call
    // made the file.
    const int fd = ::open(pad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        const int fout = errno;
        ::close(fd);
        ::unlink(pad.c_str());
        errno = fout;
    }
    return f;
}

long naamgrens(const std::filesystem::path& map) {
    thread_local std::string vorige;
    thread_local long grens = -1;
    if (!map.is_absolute() || map.native() != vorige) {
        // pathconf() gives -1 both for no limit and for an error; only an errno that was 0
        // beforehand tells them apart.
        errno = 0;
        grens = pathconf(map.c_str(), _PC_NAME_MAX);
        // A relative folder leaves an empty name here, which no absolute path equals, so the next
        // call asks again.
        vorige = map.is_absolute() ? map.native() : std::string();
    }
    return grens;
}

bool kortin(std::FILE* f, std::uint64_t lengte) {
    // ftruncate() does not move the position: without the seek the next write could start past the
    // new end and leave a gap of zeros.
    return ftruncate(fileno(f), static_cast<off_t>(lengte)) == 0 && fseeko(f, static_cast<off_t>(lengte), SEEK_SET) == 0;
}

bool ganaar(std::FILE* f, std::uint64_t plek) { return fseeko(f, static_cast<off_t>(plek), SEEK_SET) == 0; }

void schrijfuit([[maybe_unused]] std::FILE* f, [[maybe_unused]] std::uint64_t van,
                [[maybe_unused]] std::uint64_t lengte) {
#ifdef __linux__
    sync_file_range(fileno(f), static_cast<off_t>(van), static_cast<off_t>(lengte), SYNC_FILE_RANGE_WRITE);
#endif
}

int syncmap(const std::filesystem::path& map) {
    // The file is in place: a signal now does not stop what is left.
    int fd = -1;
    do fd = ::open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return 0;
    int fout = 0;
    do {
        errno = 0;
        // A failure that left errno at 0 becomes EIO, since 0 means success to the caller.
        fout = ::fsync(fd) == 0 ? 0 : (errno ? errno : EIO);
    } while (fout == EINTR);
    ::close(fd);
    if (fout == EINVAL || fout == ENOTSUP || fout == EROFS) fout = 0;
    return fout;
}

namespace {

Bestandsid idvan(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<Gevonden> bekijk(const std::filesystem::path& pad) {
    struct stat info {};
    if (::stat(pad.c_str(), &info) != 0) return std::nullopt;
    return Gevonden{idvan(info), S_ISDIR(info.st_mode)};
}

std::FILE* openinvoer(const std::filesystem::path& pad, Invoerinfo& info) {
    const int fd = ::open(pad.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Closes the descriptor on each refusal up to fdopen(). The reason comes in by value, so
    // close() cannot overwrite it.
    const auto weigert = [fd](int fout) -> std::FILE* {
        ::close(fd);
        errno = fout;
        return nullptr;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) return weigert(errno);
    if (S_ISDIR(st.st_mode)) return weigert(EISDIR);
    if (!S_ISREG(st.st_mode)) return weigert(geengewoonbestand);
    // Only O_NONBLOCK is taken off; the other status flags go back as they were read.
    const int vlaggen = fcntl(fd, F_GETFL);
    if (vlaggen < 0 || fcntl(fd, F_SETFL, vlaggen & ~O_NONBLOCK) != 0) return weigert(errno);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) return weigert(errno);
    // Filled in only after the last step that can fail, so a refused file leaves `info` untouched.
    info.id = idvan(st);
    info.lengte = static_cast<std::uint64_t>(st.st_size);
    // Drops the file type and the set-id and sticky bits, which `st_mode` holds as well.
    info.rechten = static_cast<std::filesystem::perms>(st.st_mode) & std::filesystem::perms::all;
    info.groep = static_cast<std::uint32_t>(st.st_gid);
    return f;
}

void zetgroepenrechten(std::FILE* f, std::optional<std::uint32_t> groep, std::filesystem::perms rechten) {
    const int fd = fileno(f);
    auto bits = static_cast<mode_t>(rechten) & 0777;
    if (groep) {
        // Not every user may: then the file keeps the group it was given.
        struct stat st {};
        // An owner of -1 leaves the owner alone. If the group cannot be set and differs, its bits
        // shrink to those that others have too: 0640 becomes 0600, 0664 becomes 0644. The bits are
        // set last, as they depend on which group the file ended up with.
        if (fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(*groep)) != 0 &&
            (fstat(fd, &st) != 0 || st.st_gid != static_cast<gid_t>(*groep)))
            bits = (bits & ~mode_t{070}) | ((bits & (bits << 3)) & 070);
    }
    // A file system without permissions refuses it: the file then stays private.
    (void)fchmod(fd, bits);
}

std::filesystem::perms zonderumask(std::filesystem::perms rechten) {
    mode_t masker = 0;
    bool gelezen = false;
#ifdef __linux__
    // Read without setting it: umask() sets it for a moment, for every thread.
    if (std::FILE* s = std::fopen("/proc/self/status", "re")) {
        char regel[256];
        while (std::fgets(regel, sizeof regel, s))
            if (std::strncmp(regel, "Umask:", 6) == 0) {
                // The value is octal: 0022 leaves 0644 of 0666.
                masker = static_cast<mode_t>(std::strtoul(regel + 6, nullptr, 8));
                gelezen = true;
                break;
            }
        std::fclose(s);
    }
#endif
    if (!gelezen) {
        // umask() tells the old mask only by setting a new one, so the second call puts it back.
        masker = ::umask(0);
        ::umask(masker);
    }
    return rechten & ~static_cast<std::filesystem::perms>(masker & 0777);
}

void schrijfgrensalsfout() {
    struct sigaction nu {};
    // `sa_handler` may share its storage with `sa_sigaction`, so it is compared only when
    // SA_SIGINFO is off.
    if (sigaction(SIGXFSZ, nullptr, &nu) == 0 && !(nu.sa_flags & SA_SIGINFO) && nu.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

// Each place holds a path as a sequence lock: its version is odd while the
// path changes. The thread that changes it holds off signals meanwhile, so a
// handler on that thread never waits for it; a handler on another thread
// waits the few moments a change takes. A place is taken and freed by its
// owner only. The path's bytes are stored with release and loaded with
// acquire instead of fences around them: the same order, in a form that the
// race detector follows (it does not follow fences).
constexpr std::size_t tijdelijkruimte = 4097;
struct Tijdelijkeplaats {
    std::atomic<bool> bezet{false};
    std::atomic<unsigned> versie{0};
    std::atomic<std::size_t> lengte{0};  // 0: none
    std::atomic<char> pad[tijdelijkruimte];
};
Tijdelijkeplaats tijdelijkeplaatsen[2];
static_assert(std::atomic<char>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void zet(Tijdelijkeplaats& plaats, const char* pad, std::size_t lengte) noexcept {
    const Signalenbuiten stil(true);
    const unsigned versie = plaats.versie.load(std::memory_order_relaxed);
    plaats.versie.store(versie + 1, std::memory_order_relaxed);
    // A reader that sees any byte of the new path sees the odd version too.
    for (std::size_t i = 0; i < lengte; ++i) plaats.pad[i].store(pad[i], std::memory_order_release);
    plaats.lengte.store(lengte, std::memory_order_release);
    plaats.versie.store(versie + 2, std::memory_order_release);
}

void verwijder(Tijdelijkeplaats& plaats) noexcept {
    char pad[tijdelijkruimte];
    std::size_t lengte = 0;
    for (;;) {
        const unsigned versie = plaats.versie.load(std::memory_order_acquire);
        if (versie & 1) continue;
        lengte = plaats.lengte.load(std::memory_order_acquire);
        if (lengte >= tijdelijkruimte) continue;  // torn: read again
        // Acquire: the version is read again only after every byte.
        for (std::size_t i = 0; i < lengte; ++i) pad[i] = plaats.pad[i].load(std::memory_order_acquire);
        if (plaats.versie.load(std::memory_order_relaxed) == versie) break;
    }
    if (lengte == 0) return;
    pad[lengte] = '\0';
    ::unlink(pad);
}

}  // namespace

int meldtijdelijk(const std::filesystem::path& pad) noexcept {
    const std::string& naam = pad.native();
    // At most 4096 bytes, so that the copy in verwijder() has room for the closing zero.
    if (naam.empty() || naam.size() >= tijdelijkruimte) return 0;
    for (int i = 0; i < 2; ++i) {
        // Declared anew each round, because a failed exchange writes true into it.
        bool vrij = false;
        if (!tijdelijkeplaatsen[i].bezet.compare_exchange_strong(vrij, true)) continue;
        zet(tijdelijkeplaatsen[i], naam.data(), naam.size());
        return i + 1;
    }
    return 0;
}

void vergeettijdelijk(int plaats) noexcept {
    // `plaats` must be the 1 or 2 that meldtijdelijk() gave; its 0 has no place and would index
    // before the array.
    Tijdelijkeplaats& p = tijdelijkeplaatsen[plaats - 1];
    // Emptied before it is freed: the other way round, a new owner could be writing its name at
    // the same time, and zet() allows one writer per place.
    zet(p, nullptr, 0);
    p.bezet.store(false);
}

void verwijdertijdelijk() noexcept {
    for (Tijdelijkeplaats& plaats : tijdelijkeplaatsen) verwijder(plaats);
}

void openstandaardstromen() {
    // Goes upward, so that every lower descriptor is already open when open() picks the lowest
    // free one.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: this one.
        const int nieuw = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nieuw >= 0 && nieuw != fd) ::close(nieuw);
    }
}

bool maakblijvend(std::FILE* f) {
    for (;;) {
        // A sync cut off by a signal is tried again; any other error is final.
        if (fsync(fileno(f)) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool vervang(const std::filesystem::path& van, const std::filesystem::path& naar) {
    // Both names must lie on one file system, else rename() fails with EXDEV.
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
