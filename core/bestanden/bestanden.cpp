#include "bestanden.h"

#include "achtergrondsync.h"
#include "stopverzoek.h"
#include "systeem.h"
#include "tekens.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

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
    case systeem::geengewoonbestand: return "het is geen gewoon bestand";
    case 0: return "onbekende oorzaak";
    default: return "systeemfout nummer " + std::to_string(fout);
    }
}

namespace {

// A byte that toonbaar() shows as an escape, and how long the character at
// naam[i] is.
bool teverbergen(std::string_view naam, std::size_t i, std::size_t& lengte) {
    const auto c = static_cast<unsigned char>(naam[i]);
    lengte = 1;
    if (c < 0x20 || c == 0x7F) return true;
    if (c < 0x80) return false;
    lengte = utf8reeks(naam, i);
    if (lengte == 0) {
        lengte = 1;
        return true;
    }
    // U+0080 to U+009F: the C1 controls, as two bytes.
    return c == 0xC2 && static_cast<unsigned char>(naam[i + 1]) < 0xA0;
}

}  // namespace

std::string toonbaar(std::string_view naam) {
    std::size_t lengte = 0;
    std::size_t i = 0;
    while (i < naam.size() && !teverbergen(naam, i, lengte)) i += lengte;
    if (i == naam.size()) return std::string(naam);
    std::string uit;
    for (i = 0; i < naam.size(); i += lengte) {
        if (!teverbergen(naam, i, lengte)) {
            if (naam[i] == '\\') uit += '\\';
            uit.append(naam, i, lengte);
            continue;
        }
        for (std::size_t k = i; k < i + lengte; ++k) {
            const auto c = static_cast<unsigned char>(naam[k]);
            uit += '\\';
            switch (c) {
            case '\a': uit += 'a'; break;
            case '\b': uit += 'b'; break;
            case '\t': uit += 't'; break;
            case '\n': uit += 'n'; break;
            case '\v': uit += 'v'; break;
            case '\f': uit += 'f'; break;
            case '\r': uit += 'r'; break;
            default:
                uit += static_cast<char>('0' + (c >> 6));
                uit += static_cast<char>('0' + ((c >> 3) & 7));
                uit += static_cast<char>('0' + (c & 7));
            }
        }
    }
    return uit;
}

std::string aangehaald(std::string_view naam) {
    // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
    std::string s = "\"";
    s += toonbaar(naam);
    s += '"';
    return s;
}

std::string getoond(const fs::path& pad) { return aangehaald(utf8vanpad(pad)); }

std::FILE* openbestand(const fs::path& pad, systeem::Modus modus) { return systeem::open(pad, modus); }

namespace {

int foutvan(const std::error_code& ec) { return ec.value() ? ec.value() : EIO; }

}  // namespace

namespace {

// A system call cut short by a signal: the stop it asks for, if it asked
// for one (it throws Gestopt); else the call is made again.
bool onderbroken(int fout) {
    if (fout != EINTR) return false;
    kijkofgestopt();
    return true;
}

}  // namespace

Invoerbestand::Invoerbestand(fs::path pad, std::string naam)
    : naam_(naam.empty() ? utf8vanpad(pad) : std::move(naam)) {
    do {
        errno = 0;
        f_ = systeem::openinvoer(pad, info_);
    } while (!f_ && onderbroken(errno));
    if (!f_)
        throw Bestandsfout("Het bestand " + aangehaald(naam_) + " kan niet worden geopend: " +
                           foutreden(errno ? errno : EIO) + ".");
    std::setvbuf(f_, nullptr, _IONBF, 0);
    lengte_ = info_.lengte;
}

Invoerbestand::~Invoerbestand() {
    if (f_) std::fclose(f_);
}

std::size_t Invoerbestand::lees(char* doel, std::size_t grootte) {
    // The end once seen stays the end: no read() more to learn it again.
    if (eind_) return 0;
    std::size_t n = 0;
    for (;;) {
        errno = 0;
        n = std::fread(doel, 1, grootte, f_);
        if (!std::ferror(f_)) break;
        // A short read that hit an error ends the run too: its errno is this one.
        const int fout = errno ? errno : EIO;
        std::clearerr(f_);
        if (n > 0 && fout == EINTR) break;
        if (!onderbroken(fout))
            throw Bestandsfout("Het bestand " + aangehaald(naam_) + " kan niet worden gelezen: " +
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

}  // namespace

void verwijdertijdelijkbijsignaal() noexcept { systeem::verwijdertijdelijk(); }

Uitvoerbestand::Uitvoerbestand(fs::path pad, fs::perms invoerrechten, std::optional<std::uint32_t> groep,
                               const Gezien& nu, std::string naam)
    : pad_(std::move(pad)), map_(pad_.parent_path()), naam_(naam.empty() ? utf8vanpad(pad_) : std::move(naam)),
      toonmap_(padvanutf8(naam_).parent_path()), invoerrechten_(invoerrechten & fs::perms::all), groep_(groep) {
    if (nu.ismap())
        throw Bestandsfout("Het bestand " + aangehaald(naam_) + " kan niet worden geschreven: " +
                           foutreden(EISDIR) + ".");
    if (map_.empty()) map_ = ".";
    if (toonmap_.empty()) toonmap_ = ".";
    const fs::path& map = map_;
    systeem::schrijfgrensalsfout();
    // Said before anything is written, not at the move at the end.
    const std::size_t naamlengte = pad_.native().size() - (pad_.native().rfind('/') + 1);  // of filename()
    const long maxnaam = systeem::naamgrens(map);
    if (maxnaam > 0 && naamlengte > static_cast<std::size_t>(maxnaam))
        throw Bestandsfout("Het bestand " + aangehaald(naam_) + " kan niet worden aangemaakt: " +
                           foutreden(ENAMETOOLONG) + " (" + std::to_string(naamlengte) +
                           " bytes; deze map staat er " + std::to_string(maxnaam) + " toe).");
    // A name of our own beside the output, so the final move stays within one
    // folder and thus one file system.
    for (int poging = 0; poging < 100 && !f_; ++poging) {
        fs::path kandidaat = map / tijdelijkenaam();
        errno = 0;
        f_ = systeem::maakprive(kandidaat);
        if (f_) {
            tijdelijk_ = std::move(kandidaat);  // no allocation once the file exists
        } else if (onderbroken(errno)) {
            --poging;
        } else if (errno != EEXIST) {
            throw Bestandsfout("Het bestand " + aangehaald(naam_) + " kan niet worden aangemaakt: " +
                               foutreden(errno ? errno : EIO) + ".");
        }
    }
    if (!f_)
        throw Bestandsfout("Het bestand " + aangehaald(naam_) +
                           " kan niet worden aangemaakt: geen vrije tijdelijke naam.");
    gemeld_ = systeem::meldtijdelijk(tijdelijk_);
    std::setvbuf(f_, nullptr, _IONBF, 0);
    // No destructor runs for a constructor that throws.
    try {
        sync_ = std::make_unique<Achtergrondsync>(systeem::bestandsnummer(f_));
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
    return "het tijdelijke bestand " + getoond(toonmap_ / tijdelijk_.filename()) +
           " blijft staan; verwijderen lukt niet: " + foutreden(fout);
}

void Uitvoerbestand::vergeet() noexcept {
    if (gemeld_) systeem::vergeettijdelijk(gemeld_);
    gemeld_ = 0;
}

void Uitvoerbestand::gooi(const char* wat, int fout) {
    std::string tekst = "Het bestand " + aangehaald(naam_) + " kan niet worden " + wat + ": " +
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
        data += n;
        grootte -= n;
        geschreven_ += n;
        if (grootte == 0) break;
        const int fout = errno;
        std::clearerr(f_);
        if (!onderbroken(fout) && n == 0) gooi("geschreven", fout);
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
    errno = 0;
    if (!systeem::kortin(f_, lengte)) gooi("geschreven", errno);
    geschreven_ = lengte;
    aangeboden_ = std::min(aangeboden_, lengte);
    gesynct_ = std::min(gesynct_, lengte);
}

void Uitvoerbestand::biedaan() {
    // Only a start: errors show up at the syncs.
    if (geschreven_ > aangeboden_) systeem::schrijfuit(f_, aangeboden_, geschreven_ - aangeboden_);
    aangeboden_ = geschreven_;
}

namespace {

// The permission bits of the older output, or else those of the input less
// the umask, as for any new file; never more than those of the input.
fs::perms doelrechten(const fs::path& pad, fs::perms invoer) {
    std::error_code ec;
    const fs::file_status oud = fs::status(pad, ec);
    if (!ec && fs::is_regular_file(oud)) return invoer & (oud.permissions() & fs::perms::all);
    return systeem::zonderumask(invoer);
}

}  // namespace

void Uitvoerbestand::voltooi() {
    errno = 0;
    if (std::fflush(f_) != 0) gooi("geschreven", errno);
    sync_->wacht();
    if (sync_->fout()) gooi("geschreven", sync_->fout());
    // Set before the sync, so that they last with the data.
    systeem::zetgroepenrechten(f_, groep_, doelrechten(pad_, invoerrechten_));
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
    if (const int fout = systeem::syncmap(map_))
        throw Bestandsfout("Het bestand " + aangehaald(naam_) + " is geschreven, maar de map " + getoond(toonmap_) +
                           " kan niet worden vastgelegd op schijf: " + foutreden(fout) +
                           ". Na een stroomstoring kan het nieuwe bestand ontbreken.",
                           true);
}
