#include "uitvoerbestand.h"

#include "achtergrondsync.h"
#include "onderbroken.h"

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

// Whether only a regular file (links followed) or nothing stands at `pad`:
// an output never takes the place of a device, FIFO or socket.
bool gewoonofniets(const fs::path& pad) {
    std::error_code ec;
    const fs::file_status st = fs::status(pad, ec);
    return ec || !fs::exists(st) || fs::is_regular_file(st) || fs::is_directory(st);
}

}  // namespace


Uitvoerbestand::Uitvoerbestand(fs::path pad, fs::perms invoerrechten, std::optional<std::uint32_t> groep,
                               const Gezien& nu, std::string naam)
    : pad_(std::move(pad)), map_(pad_.parent_path()), naam_(naam.empty() ? systeem::utf8vanpad(pad_) : std::move(naam)),
      toonmap_(systeem::padvanutf8(naam_).parent_path()), invoerrechten_(invoerrechten & fs::perms::all), groep_(groep) {
    if (nu.ismap())
        throw Bestandsfout(kannietworden("Het bestand", aangehaald(naam_), "geschreven", foutreden(EISDIR)));
    if (!gewoonofniets(pad_))
        throw Bestandsfout(
            kannietworden("Het bestand", aangehaald(naam_), "geschreven", foutreden(systeem::geengewoonbestand)));
    if (map_.empty()) map_ = ".";
    if (toonmap_.empty()) toonmap_ = ".";
    const fs::path& map = map_;
    systeem::schrijfgrensalsfout();
    // Said before anything is written, not at the move at the end.
    const std::size_t naamlengte = pad_.native().size() - (pad_.native().rfind('/') + 1);  // of filename()
    const long maxnaam = systeem::naamgrens(map);
    if (maxnaam > 0 && naamlengte > static_cast<std::size_t>(maxnaam))
        throw Bestandsfout(kannietworden("Het bestand", aangehaald(naam_), "aangemaakt",
                                         foutreden(ENAMETOOLONG) + " (" + std::to_string(naamlengte) +
                                             " bytes; deze map staat er " + std::to_string(maxnaam) + " toe)"));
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
            throw Bestandsfout(
                kannietworden("Het bestand", aangehaald(naam_), "aangemaakt", foutreden(errno ? errno : EIO)));
        }
    }
    if (!f_)
        throw Bestandsfout(kannietworden("Het bestand", aangehaald(naam_), "aangemaakt", "geen vrije tijdelijke naam"));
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
    std::string tekst = kannietworden("Het bestand", aangehaald(naam_), wat, foutreden(fout ? fout : EIO));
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

void Uitvoerbestand::overschrijf(std::uint64_t plek, const char* data, std::size_t grootte) {
    if (grootte == 0) return;
    if (plek > geschreven_ || grootte > geschreven_ - plek) gooi("geschreven", EINVAL);
    errno = 0;
    if (std::fflush(f_) != 0 || !systeem::ganaar(f_, plek)) gooi("geschreven", errno);
    while (grootte > 0) {
        errno = 0;
        const std::size_t n = std::fwrite(data, 1, grootte, f_);
        data += n;
        grootte -= n;
        if (grootte == 0) break;
        const int fout = errno;
        std::clearerr(f_);
        if (!onderbroken(fout) && n == 0) gooi("geschreven", fout);
    }
    errno = 0;
    if (std::fflush(f_) != 0 || !systeem::ganaar(f_, geschreven_)) gooi("geschreven", errno);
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
    // Looked at again: something else may have come in its place meanwhile.
    if (!gewoonofniets(pad_)) gooi("vervangen", systeem::geengewoonbestand);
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

