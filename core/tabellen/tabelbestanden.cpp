#include "tabelbestanden.h"

#include "bestanden.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

std::FILE* opentabelbestand(const fs::path& pad) {
    // Never waiting at the open: a FIFO or device in the table's place (also
    // one put there just now) is refused as not a regular file, a folder as
    // a folder.
    systeem::Invoerinfo info;
    errno = 0;
    std::FILE* f = systeem::openinvoer(pad, info);
    if (!f && errno == ENOENT) {
        // Append mode creates a missing file without ever truncating one that
        // appeared meanwhile.
        errno = 0;
        std::FILE* nieuw = openbestand(pad, systeem::Modus::toevoegen);
        if (!nieuw) {
            const int fout = errno ? errno : EIO;
            std::string tekst = "De conversietabel " + getoond(pad) +
                                " ontbreekt en kan niet worden aangemaakt: " + foutreden(fout) + ".";
            // A system-wide installation: only an administrator can put it there.
            if (fout == EACCES || fout == EPERM || fout == EROFS)
                tekst += " Zet het bestand in de map " + getoond(pad.parent_path()) +
                         "; vraag zo nodig de beheerder van deze computer (root) dat te doen.";
            throw Bestandsfout(tekst);
        }
        std::fclose(nieuw);
        errno = 0;
        f = systeem::openinvoer(pad, info);
        if (!f)
            throw Bestandsfout(
                kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(errno ? errno : EIO)));
    } else if (!f) {
        throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(errno ? errno : EIO)));
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}
