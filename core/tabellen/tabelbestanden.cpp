#include "tabelbestanden.h"

#include "bestanden.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

std::FILE* opentabelbestand(const fs::path& pad) {
    std::error_code ec;
    const fs::file_status st = fs::status(pad, ec);
    if (fs::is_directory(st))
        throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(EISDIR)));
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", "het is geen gewoon bestand"));
    errno = 0;
    std::FILE* f = openbestand(pad, systeem::Modus::lezen);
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
        f = openbestand(pad, systeem::Modus::lezen);
        if (!f)
            throw Bestandsfout(
                kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(errno ? errno : EIO)));
    } else if (!f) {
        throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(errno ? errno : EIO)));
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}
