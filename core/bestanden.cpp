#include "core/bestanden.h"

#include "core/achtergrondsync.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#define mapping_fileno _fileno
#define mapping_fsync _commit
#else
#include <fcntl.h>
#include <unistd.h>
#define mapping_fileno fileno
#define mapping_fsync fsync
#endif

namespace fs = std::filesystem;

std::string foutreden(int fout) {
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
#ifdef EDQUOT
    case EDQUOT: return "de schijfruimte (quotum) is op";
#endif
    default: return std::strerror(fout);
    }
}

fs::path padvanutf8(const std::string& tekst) {
    return fs::path(std::u8string(tekst.begin(), tekst.end()));
}

std::string utf8vanpad(const fs::path& pad) {
    const std::u8string u = pad.u8string();
    return std::string(u.begin(), u.end());
}

std::string getoond(const fs::path& pad) {
    // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
    std::string s = "\"";
    s += utf8vanpad(pad);
    s += '"';
    return s;
}

std::FILE* openbestand(const fs::path& pad, const char* modus) {
#ifdef _WIN32
    std::wstring m(modus, modus + std::strlen(modus));
    return _wfopen(pad.c_str(), m.c_str());
#else
    return std::fopen(pad.c_str(), modus);
#endif
}

namespace {

int foutvan(const std::error_code& ec) { return ec.value() ? ec.value() : EIO; }

}  // namespace

Invoerbestand::Invoerbestand(const fs::path& pad) : pad_(pad) {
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
    lengte_ = fs::file_size(pad, ec);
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

std::size_t Invoerbestand::lees(char* doel, std::size_t grootte) {
    errno = 0;
    const std::size_t n = std::fread(doel, 1, grootte, f_);
    if (n == 0 && std::ferror(f_))
        throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden gelezen: " +
                           foutreden(errno ? errno : EIO) + ".");
    return n;
}

Uitvoerbestand::Uitvoerbestand(const fs::path& pad) : pad_(pad) {
    std::error_code ec;
    if (fs::is_directory(pad, ec))
        throw Bestandsfout("Het bestand " + getoond(pad) + " kan niet worden geschreven: " +
                           foutreden(EISDIR) + ".");
    // A name of our own beside the output, so the final move stays within one
    // folder and thus one file system.
    std::random_device bron;
    std::mt19937_64 toeval(bron());
    for (int poging = 0; poging < 100 && !f_; ++poging) {
        char achtervoegsel[32];
        std::snprintf(achtervoegsel, sizeof achtervoegsel, ".%012llx.tmp",
                      static_cast<unsigned long long>(toeval() & 0xffffffffffffULL));
        fs::path kandidaat = pad;
        kandidaat += achtervoegsel;
        errno = 0;
        f_ = openbestand(kandidaat, "wbx");
        if (f_) {
            tijdelijk_ = kandidaat;
        } else if (errno != EEXIST) {
            throw Bestandsfout("Het bestand " + getoond(pad) + " kan niet worden aangemaakt: " +
                               foutreden(errno ? errno : EIO) + ".");
        }
    }
    if (!f_)
        throw Bestandsfout("Het bestand " + getoond(pad) +
                           " kan niet worden aangemaakt: geen vrije tijdelijke naam.");
    std::setvbuf(f_, nullptr, _IONBF, 0);
    sync_ = std::make_unique<Achtergrondsync>(mapping_fileno(f_));
}

Uitvoerbestand::~Uitvoerbestand() {
    if (voltooid_) return;
    sync_.reset();  // before the file it works on is closed
    if (f_) std::fclose(f_);
    std::error_code ec;
    fs::remove(tijdelijk_, ec);
}

void Uitvoerbestand::gooi(const char* wat, int fout) const {
    throw Bestandsfout("Het bestand " + getoond(pad_) + " kan niet worden " + wat + ": " +
                       foutreden(fout ? fout : EIO) + ". Er is niets veranderd.");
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

void Uitvoerbestand::biedaan() {
#ifdef __linux__
    // Only a start: errors show up at the syncs.
    if (geschreven_ > aangeboden_)
        sync_file_range(mapping_fileno(f_), static_cast<off_t>(aangeboden_),
                        static_cast<off_t>(geschreven_ - aangeboden_), SYNC_FILE_RANGE_WRITE);
#endif
    aangeboden_ = geschreven_;
}

void Uitvoerbestand::voltooi() {
    errno = 0;
    if (std::fflush(f_) != 0) gooi("geschreven", errno);
    sync_->wacht();
    if (sync_->fout()) gooi("geschreven", sync_->fout());
    if (mapping_fsync(mapping_fileno(f_)) != 0) gooi("geschreven", errno);
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0) gooi("geschreven", errno);
    std::error_code ec;
    fs::rename(tijdelijk_, pad_, ec);
    if (ec) gooi("vervangen", foutvan(ec));
    voltooid_ = true;
}
