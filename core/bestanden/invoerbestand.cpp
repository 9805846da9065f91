#include "invoerbestand.h"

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

Invoerbestand::Invoerbestand(fs::path pad, std::string naam)
    : naam_(naam.empty() ? systeem::utf8vanpad(pad) : std::move(naam)) {
    do {
        errno = 0;
        f_ = systeem::openinvoer(pad, info_);
    } while (!f_ && onderbroken(errno));
    if (!f_)
        throw Bestandsfout(kannietworden("Het bestand", aangehaald(naam_), "geopend", foutreden(errno ? errno : EIO)));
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
            throw Bestandsfout(kannietworden("Het bestand", aangehaald(naam_), "gelezen", foutreden(fout)));
    }
    eind_ = std::feof(f_) != 0;
    return n;
}
