#include "controleer.h"

#include "console.h"
#include "bestanden.h"
#include "declaraties.h"
#include "laadtabellen.h"
#include "melding.h"
#include "tabelcontrole.h"

#include <cerrno>
#include <new>
#include <string>
#include <system_error>

namespace {

// 1 when something was found or the table could not be checked.
// `uitvoerfout` gets the errno of the first write to standard output that
// failed, taken there: later calls change errno.
int controleereen(const std::filesystem::path& pad, std::size_t capaciteit, int& uitvoerfout) {
    const std::string naam = getoond(pad);
    auto zeg = [&](const std::string& tekst) {
        if (!schrijf(stdout, tekst + "\n") && !uitvoerfout) uitvoerfout = errno ? errno : EIO;
    };
    try {
        auto f = opentabelvoorcontrole(pad);
        if (!f) {
            std::error_code ec;
            const std::filesystem::path map = pad.parent_path();
            if (!map.empty() && !std::filesystem::is_directory(map, ec))
                zeg(naam + ": ontbreekt, en de map " + getoond(map) +
                    " ook. Bij het omzetten kan deze tabel niet worden aangemaakt en wordt er met deze tabel niets "
                    "omgezet.");
            else
                zeg(naam + ": ontbreekt. Bij het omzetten wordt een lege tabel aangemaakt en blijft elke regel "
                           "ongewijzigd.");
            return 1;
        }
        // Each finding printed as it comes: a table of millions of lines
        // gives millions of them.
        std::size_t n = 0;
        const std::size_t ingangen =
            // The source closes the file it is given.
            onderzoektabel(bestandsbron(pad, [g = f.release()] { return g; }), capaciteit, [&](const Bevinding& b) {
                zeg(naam + ", regel " + std::to_string(b.regel) + ": " + b.tekst);
                ++n;
            });
        zeg(naam + ": " + std::to_string(ingangen) + (ingangen == 1 ? " ingang, " : " ingangen, ") +
            (n == 0 ? "geen bevindingen." : std::to_string(n) + (n == 1 ? " bevinding." : " bevindingen.")));
        return n == 0 ? 0 : 1;
    } catch (const Bestandsfout& fout) {
        meld(fout.what());
    } catch (const std::bad_alloc&) {
        meld("de conversietabel " + naam + " past niet in het geheugen.");
    }
    return 1;
}

}  // namespace

int controleertabellen(const std::filesystem::path& map, bool bv, bool ez) {
    int uitvoerfout = 0;
    int status = 0;
    if (bv) status |= controleereen(map / tabelbestandbv, capaciteitbv, uitvoerfout);
    if (ez) status |= controleereen(map / tabelbestandez, capaciteitez, uitvoerfout);
    errno = 0;
    if (std::fflush(stdout) != 0 && !uitvoerfout) uitvoerfout = errno ? errno : EIO;
    if (uitvoerfout || std::ferror(stdout)) {
        meld("kan niet naar standaarduitvoer schrijven: " + foutreden(uitvoerfout ? uitvoerfout : EIO));
        return 1;
    }
    return status;
}
