#include "tabelbestanden.h"

#include "bestanden.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where the missing table `pad` is to be put: for a link (an installation's
// table that points to its configuration, /etc), the folder it points into.
fs::path doelmap(const fs::path& pad) {
    std::error_code ec;
    if (!fs::is_symlink(pad, ec)) return pad.parent_path();
    const fs::path doel = fs::read_symlink(pad, ec);
    if (ec) return pad.parent_path();
    return (doel.is_absolute() ? doel : pad.parent_path() / doel).parent_path().lexically_normal();
}

// " Een voorbeeld staat in …" when an installation has the example of the
// table `pad` beside the program or in its documentation, else "".
std::string voorbeeld(const fs::path& pad) {
    const fs::path v = (pad.parent_path() / MAPPING_VOORBEELDEN / pad.filename()).lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(v, ec)) return {};
    return " Een voorbeeld van deze tabel staat in " + getoond(v) + ".";
}

}  // namespace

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
                tekst += " Zet het bestand in de map " + getoond(doelmap(pad)) +
                         "; vraag zo nodig de beheerder van deze computer (root) dat te doen.";
            tekst += voorbeeld(pad);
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
