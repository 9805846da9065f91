#include "bestanden.h"

#include "achtergrondsync.h"
#include "systeem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#define mapping_fileno _fileno
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define mapping_fileno fileno
#endif

namespace fs = std::filesystem;

std::string foutreden(int fout) {
    if (std::string eigen = systeem::eigenreden(fout); !eigen.empty()) return eigen;
    switch (fout) {
    case ENOENT: return "het bestand of de map bestaat niet";
    case EACCES:
    case EPERM: return "geen toegang (onvoldoende rechten)";
    case EISDIR: return "dit is een map, geen bestand";
    case ENOTDIR: return "een deel van het pad is geen map";
    case ENOSPC: return "de schijf is vol";
    case EFBIG: return "het bestand wordt te groot";
    case EROFS: return "de schijf is alleen-lezen";
    case EIO: return "lees- of schrijffout van het apparaat";
    case ENAMETOOLONG: return "de naam is te lang";
    case EMFILE:
    case ENFILE: return "te veel geopende bestanden";
    case EBUSY: return "het bestand is in gebruik";
    case ETXTBSY: return "het bestand is in gebruik als programma";
    case ELOOP: return "te veel symbolische koppelingen na elkaar (een koppeling die naar zichzelf wijst?)";
    case EBADF: return "ongeldige bestandsverwijzing (het bestand is niet of niet meer open)";
    case EINTR: return "onderbroken door een signaal";
    case EAGAIN: return "tijdelijk niet beschikbaar; probeer het opnieuw";
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return "tijdelijk niet beschikbaar; probeer het opnieuw";
#endif
    case ENOMEM: return "niet genoeg geheugen";
    case EINVAL: return "dit kan niet met dit bestand of deze schijf";
    case EEXIST: return "het bestand bestaat al";
    case EXDEV: return "het bestand staat op een andere schijf";
    case ENXIO:
    case ENODEV: return "het apparaat is er niet (meer)";
    case ESPIPE: return "het bestand kan alleen in één keer worden gelezen";
    case EPIPE: return "de verbinding is verbroken (de lezende kant is gesloten)";
    case EMLINK: return "te veel koppelingen naar het bestand";
    case ENOTEMPTY: return "de map is niet leeg";
    case ENOLCK: return "geen vergrendeling beschikbaar";
    case EDEADLK: return "het bestand is vergrendeld";
    case ENOSYS: return "dit wordt door het systeem niet ondersteund";
    case ENOTSUP: return "dit wordt door de schijf niet ondersteund";
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP: return "dit wordt door de schijf niet ondersteund";
#endif
    case EOVERFLOW: return "het bestand is te groot voor deze bewerking";
    case EILSEQ: return "de naam bevat tekens die de schijf niet toestaat";
    case ETIMEDOUT: return "de schijf of de server reageert niet op tijd";
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED: return "de verbinding met de server is verbroken";
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH: return "de server is niet bereikbaar";
    case ENOBUFS: return "het systeem heeft geen buffers meer vrij";
    case ECANCELED: return "de bewerking is afgebroken";
#ifdef EDQUOT
    case EDQUOT: return "de schijfruimte (quotum) is op";
#endif
#ifdef ESTALE
    case ESTALE: return "het bestand op de server is niet meer geldig (verwijderd of vervangen)";
#endif
#ifdef ENOMEDIUM
    case ENOMEDIUM: return "er zit geen schijf of medium in het apparaat";
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE: return "verkeerd soort medium";
#endif
#ifdef EUCLEAN
    case EUCLEAN: return "het bestandssysteem is beschadigd";
#endif
#ifdef EREMOTEIO
    case EREMOTEIO: return "lees- of schrijffout van het apparaat op afstand";
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN: return "de server is niet bereikbaar";
#endif
    case 0: return "onbekende oorzaak";
    default: return "systeemfout nummer " + std::to_string(fout);
    }
}

// POSIX paths are bytes, taken as UTF-8 as they are: no copy through a
// u8string (a batch makes several paths per file).
fs::path padvanutf8(const std::string& tekst) {
#ifdef _WIN32
    return fs::path(std::u8string(tekst.begin(), tekst.end()));
#else
    return fs::path(tekst);
#endif
}

std::string utf8vanpad(const fs::path& pad) {
#ifdef _WIN32
    const std::u8string u = pad.u8string();
    return std::string(u.begin(), u.end());
#else
    return pad.native();
#endif
}

std::string aangehaald(std::string_view utf8) {
    // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
    std::string s = "\"";
    s += utf8;
    s += '"';
    return s;
}

std::string getoond(const fs::path& pad) { return aangehaald(utf8vanpad(pad)); }

std::FILE* openbestand(const fs::path& pad, const char* modus) { return systeem::open(pad, modus); }

namespace {

int foutvan(const std::error_code& ec) { return ec.value() ? ec.value() : EIO; }

}  // namespace

Invoerbestand::Invoerbestand(fs::path naam) : pad_(std::move(naam)) {
    const fs::path& pad = pad_;
    std::error_code ec;
    const fs::file_status st = fs::status(pad, ec);
    if (ec || !fs::exists(st))
        throw Bestandsfout("Het bestand " + getoond(pad) + " kan niet worden geopend: " +
                           foutreden(ec ? foutvan(ec) : ENOENT) + ".");
    if (fs::is_directory(st))
        throw Bestandsfout("Het bestand " + getoond(pad) + " kan niet worden geopend: " +
                           foutreden(EISDIR) + ".");
    if (!fs::is_regular_file(st))
        throw Bestandsfout("Het bestand " + getoond(pad) +
                           " kan niet worden geopend: het is geen gewoon bestand.");
    errno = 0;
    f_ = openbestand(pad, "rb");
    if (!f_)
        throw Bestandsfout("Het bestand " + getoond(pad) + " kan niet worden geopend: " +
                           foutreden(errno ? errno : EIO) + ".");
    std::setvbuf(f_, nullptr, _IONBF, 0);
#ifdef _WIN32
    rechten_ = st.permissions();
    lengte_ = fs::file_size(pad, ec);
#else
    // Of the file opened, whatever the path points to by now.
    struct stat info {};
    if (fstat(fileno(f_), &info) != 0) ec.assign(errno ? errno : EIO, std::generic_category());
    rechten_ = static_cast<fs::perms>(info.st_mode) & fs::perms::all;
    lengte_ = static_cast<std::uint64_t>(info.st_size);
    apparaat_ = static_cast<std::uint64_t>(info.st_dev);
    knoop_ = static_cast<std::uint64_t>(info.st_ino);
#endif
    if (ec) {
        std::fclose(f_);
        f_ = nullptr;
        throw Bestandsfout("De lengte van " + getoond(pad) + " is niet te bepalen: " +
                           foutreden(foutvan(ec)) + ".");
    }
}

Invoerbestand::~Invoerbestand() {
    if (f_) std::fclose(f_);
}

Gezien::Gezien(const fs::path& pad) {
#ifdef _WIN32
    std::error_code ec;
    map_ = fs::is_directory(pad, ec);
    pad_ = pad;
#else
    struct stat info {};
    if (stat(pad.c_str(), &info) != 0) return;
    bestaat_ = true;
    map_ = S_ISDIR(info.st_mode);
    apparaat_ = static_cast<std::uint64_t>(info.st_dev);
    knoop_ = static_cast<std::uint64_t>(info.st_ino);
#endif
}

bool Invoerbestand::is(const Gezien& ander) const {
#ifdef _WIN32
    std::error_code ec;
    return fs::equivalent(pad_, ander.pad_, ec);
#else
    return ander.bestaat_ && ander.apparaat_ == apparaat_ && ander.knoop_ == knoop_;
#endif
}

std::size_t Invoerbestand::lees(char* doel, std::size_t grootte) {
    // The end once seen stays the end: no read() more to learn it again.
    if (eind_) return 0;
    errno = 0;
    const std::size_t n = std::fread(doel, 1, grootte, f_);
    // A short read that hit an error ends the run too: its errno is this one.
    if (std::ferror(f_)) {
        const int fout = errno ? errno : EIO;
        throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden gelezen: " +
                           foutreden(fout) + ".");
    }
    eind_ = std::feof(f_) != 0;
    return n;
}

namespace {

// A seed drawn once per process (std::random_device costs more than the
// rest of a small file's run), with a counter through splitmix64: names stay
// unguessable from outside and differ within the process; a clash with
// another process's name is caught by O_EXCL and the next try.
std::uint64_t toeval() {
    static const std::uint64_t zaad = [] {
        std::random_device bron;
        return (std::uint64_t{bron()} << 32) ^ bron();
    }();
    static std::atomic<std::uint64_t> teller{0};
    std::uint64_t z = zaad + (teller.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// "~" and 7 letters or digits and ".tmp": short and of one length, so that
// every output name the folder allows also has room for its temporary name
// (" OMGEZET.csv" alone is as long).
std::string tijdelijkenaam() {
    static constexpr char tekens[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string naam = "~";
    std::uint64_t r = toeval();
    for (int i = 0; i < 7; ++i, r /= 36) naam += tekens[r % 36];
    naam += ".tmp";
    return naam;
}

// The temporary file, readable and writable by its owner only.
std::FILE* maakprive(const fs::path& pad) {
#ifdef _WIN32
    return openbestand(pad, "wbx");
#else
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
#endif
}

#ifndef _WIN32
// The longest name the folder allows, asked once for a run of outputs in the
// same folder (a batch of files): it only makes the error come early, as the
// final move would refuse a name too long anyway. A relative folder is asked
// each time: it depends on the working folder.
long naamgrens(const fs::path& map) {
    thread_local std::string vorige;
    thread_local long grens = -1;
    if (!map.is_absolute() || map.native() != vorige) {
        errno = 0;
        grens = pathconf(map.c_str(), _PC_NAME_MAX);
        vorige = map.is_absolute() ? map.native() : std::string();
    }
    return grens;
}

// A file size limit is a write error (EFBIG) like a full disk, not the end
// of the program. Set for every output, not once: whoever set it back to its
// default (a child after fork, say) is covered too.
void schrijfgrensalsfout() { std::signal(SIGXFSZ, SIG_IGN); }

// The temporary files a handler of a second signal removes: the output
// being written, and a report written beside the outputs of a batch. A place
// is 0 when free, 1 while its owner writes the path, 2 once the handler may
// read it; only its owner frees it, from whichever thread.
constexpr int tijdelijkeplaatsen = 2;
std::atomic<int> tijdelijkgeldig[tijdelijkeplaatsen];
char tijdelijkpad[tijdelijkeplaatsen][4097];
static_assert(std::atomic<int>::is_always_lock_free);

// 1 + the place taken, or 0 when none was free or the path is too long.
int meldtijdelijk(const fs::path& pad) {
    const auto& naam = pad.native();
    if (naam.size() >= sizeof tijdelijkpad[0]) return 0;
    for (int i = 0; i < tijdelijkeplaatsen; ++i) {
        int vrij = 0;
        if (!tijdelijkgeldig[i].compare_exchange_strong(vrij, 1)) continue;
        std::memcpy(tijdelijkpad[i], naam.c_str(), naam.size() + 1);
        tijdelijkgeldig[i].store(2);
        return i + 1;
    }
    return 0;
}

void vergeettijdelijk(int plaats) { tijdelijkgeldig[plaats - 1].store(0); }
#endif

}  // namespace

void verwijdertijdelijkbijsignaal() noexcept {
#ifndef _WIN32
    for (int i = 0; i < tijdelijkeplaatsen; ++i)
        if (tijdelijkgeldig[i].load() == 2) ::unlink(tijdelijkpad[i]);
#endif
}

Uitvoerbestand::Uitvoerbestand(fs::path pad, fs::perms invoerrechten, const Gezien& nu)
    : pad_(std::move(pad)), map_(pad_.parent_path()), invoerrechten_(invoerrechten & fs::perms::all) {
    if (nu.ismap())
        throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden geschreven: " +
                           foutreden(EISDIR) + ".");
    if (map_.empty()) map_ = ".";
    const fs::path& map = map_;
#ifndef _WIN32
    schrijfgrensalsfout();
    // Said before anything is written, not at the move at the end.
    const std::size_t naamlengte = pad_.native().size() - (pad_.native().rfind('/') + 1);  // of filename()
    const long maxnaam = naamgrens(map);
    if (maxnaam > 0 && naamlengte > static_cast<std::size_t>(maxnaam))
        throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden aangemaakt: " +
                           foutreden(ENAMETOOLONG) + " (" + std::to_string(naamlengte) +
                           " bytes; deze map staat er " + std::to_string(maxnaam) + " toe).");
#endif
    // A name of our own beside the output, so the final move stays within one
    // folder and thus one file system.
    for (int poging = 0; poging < 100 && !f_; ++poging) {
        fs::path kandidaat = map / tijdelijkenaam();
        errno = 0;
        f_ = maakprive(kandidaat);
        if (f_) {
            tijdelijk_ = std::move(kandidaat);  // no allocation once the file exists
        } else if (errno != EEXIST) {
            throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden aangemaakt: " +
                               foutreden(errno ? errno : EIO) + ".");
        }
    }
    if (!f_)
        throw Bestandsfout("Het bestand " + getoond(pad_) +
                           " kan niet worden aangemaakt: geen vrije tijdelijke naam.");
#ifndef _WIN32
    gemeld_ = meldtijdelijk(tijdelijk_);
#endif
    std::setvbuf(f_, nullptr, _IONBF, 0);
    // No destructor runs for a constructor that throws.
    try {
        sync_ = std::make_unique<Achtergrondsync>(mapping_fileno(f_));
    } catch (...) {
        ruimop();
        throw;
    }
}

Uitvoerbestand::~Uitvoerbestand() {
    if (!voltooid_) verwijder();
}

int Uitvoerbestand::verwijder() noexcept {
    if (voltooid_ || opgeruimd_) return 0;
    opgeruimd_ = true;
    sync_.reset();  // before the file it works on is closed
    if (f_) std::fclose(f_);
    f_ = nullptr;
    std::error_code ec;
    const bool weg = fs::remove(tijdelijk_, ec) || !ec;
    vergeet();
    return weg ? 0 : foutvan(ec);
}

std::string Uitvoerbestand::ruimop() {
    const int fout = verwijder();
    if (fout == 0) return {};
    return "het tijdelijke bestand " + getoond(tijdelijk_) + " blijft staan; verwijderen lukt niet: " +
           foutreden(fout);
}

void Uitvoerbestand::vergeet() noexcept {
#ifndef _WIN32
    if (gemeld_) vergeettijdelijk(gemeld_);
#endif
    gemeld_ = 0;
}

void Uitvoerbestand::gooi(const char* wat, int fout) {
    std::string tekst = "Het bestand " + getoond(pad_) + " kan niet worden " + wat + ": " +
                        foutreden(fout ? fout : EIO) + ".";
    const std::string rest = ruimop();
    tekst += rest.empty() ? " Er is niets veranderd." : " Het bestand zelf is niet veranderd, maar " + rest + ".";
    throw Bestandsfout(tekst);
}

namespace {
// Written data is handed to the disk in pieces of this size while the run
// goes on, so that the fsync at the end has little left to wait for.
constexpr std::uint64_t schrijfstap = std::uint64_t{8} << 20;
// The disk's own cache is written out only by a sync, at the speed of the
// disk; one in the background at least this often lets that happen while
// the conversion goes on (it took 0.15 s of a 0.32 s run of 200 MB here).
constexpr std::uint64_t syncstap = std::uint64_t{16} << 20;
}  // namespace

int Uitvoerbestand::achtergrondsyncs() const { return sync_ ? sync_->voltooid() : 0; }

void Uitvoerbestand::schrijf(const char* data, std::size_t grootte) {
    while (grootte > 0) {
        errno = 0;
        const std::size_t n = std::fwrite(data, 1, grootte, f_);
        if (n == 0) gooi("geschreven", errno);
        data += n;
        grootte -= n;
        geschreven_ += n;
    }
    if (geschreven_ - aangeboden_ >= schrijfstap) biedaan();
    if (geschreven_ - gesynct_ >= syncstap && sync_->beschikbaar() && !sync_->bezig()) {
        if (sync_->fout()) gooi("geschreven", sync_->fout());
        // All of it under way first: a sync that has to write pages itself
        // holds a lock of the file that the next write() then waits for.
        biedaan();
        if (sync_->begin()) gesynct_ = geschreven_;
    }
}

void Uitvoerbestand::kortin(std::uint64_t lengte) {
    if (lengte >= geschreven_) return;
    errno = 0;
    if (std::fflush(f_) != 0) gooi("geschreven", errno);
#ifdef _WIN32
    errno = 0;
    if (_chsize_s(mapping_fileno(f_), static_cast<long long>(lengte)) != 0 ||
        _fseeki64(f_, static_cast<long long>(lengte), SEEK_SET) != 0)
        gooi("geschreven", errno);
#else
    errno = 0;
    if (ftruncate(mapping_fileno(f_), static_cast<off_t>(lengte)) != 0 ||
        fseeko(f_, static_cast<off_t>(lengte), SEEK_SET) != 0)
        gooi("geschreven", errno);
#endif
    geschreven_ = lengte;
    aangeboden_ = std::min(aangeboden_, lengte);
    gesynct_ = std::min(gesynct_, lengte);
}

void Uitvoerbestand::biedaan() {
#ifdef __linux__
    // Only a start: errors show up at the syncs.
    if (geschreven_ > aangeboden_)
        sync_file_range(mapping_fileno(f_), static_cast<off_t>(aangeboden_),
                        static_cast<off_t>(geschreven_ - aangeboden_), SYNC_FILE_RANGE_WRITE);
#endif
    aangeboden_ = geschreven_;
}

namespace {

#ifndef _WIN32
// The permission bits of the older output, or else those of the input; never
// more than those of the input.
mode_t doelrechten(const fs::path& pad, fs::perms invoer) {
    mode_t rechten = static_cast<mode_t>(invoer);
    struct stat oud {};
    if (stat(pad.c_str(), &oud) == 0 && S_ISREG(oud.st_mode)) rechten &= oud.st_mode;
    return rechten & 0777;
}

// Makes the entries of the folder lasting, so that the new name survives a
// power cut as well. 0 when done, or when this folder or file system cannot
// be synced (as no rights to read it, or no support); else the errno.
int syncmap(const fs::path& map) {
    const int fd = ::open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    errno = 0;
    int fout = ::fsync(fd) == 0 ? 0 : (errno ? errno : EIO);
    ::close(fd);
    if (fout == EINVAL || fout == ENOTSUP || fout == EROFS) fout = 0;
    return fout;
}
#endif

}  // namespace

void Uitvoerbestand::voltooi() {
    errno = 0;
    if (std::fflush(f_) != 0) gooi("geschreven", errno);
    sync_->wacht();
    if (sync_->fout()) gooi("geschreven", sync_->fout());
#ifndef _WIN32
    // Set before the sync, so that it lasts with the data. A file system
    // without permissions refuses it: the file then stays private.
    (void)fchmod(mapping_fileno(f_), doelrechten(pad_, invoerrechten_));
#endif
    errno = 0;
    if (!systeem::maakblijvend(f_)) gooi("geschreven", errno);
    std::FILE* f = f_;
    f_ = nullptr;
    errno = 0;
    if (std::fclose(f) != 0) gooi("geschreven", errno);
    errno = 0;
    if (!systeem::vervang(tijdelijk_, pad_)) gooi("vervangen", errno);
    voltooid_ = true;
    vergeet();
#ifndef _WIN32
    if (const int fout = syncmap(map_))
        throw Bestandsfout("Het bestand " + getoond(pad_) + " is geschreven, maar de map " + getoond(map_) +
                           " kan niet worden vastgelegd op schijf: " + foutreden(fout) +
                           ". Na een stroomstoring kan het nieuwe bestand ontbreken.",
                           true);
#endif
}
