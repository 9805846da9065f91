/*
 * Turns error numbers and file names into Dutch text for messages, keeping control characters in a
 * name from reaching the output raw. foutreden() gives a reason without a full stop; aangehaald()
 * quotes a name once toonbaar() has escaped it, and getoond() does the same for a path.
 * kannietworden() joins such parts into one sentence and adds the full stop itself. These
 * functions keep no state of their own between calls.
 */
#include "bestandsfout.h"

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
    // systeem goes first: a non-empty text from it wins, even for a number that the switch below
    // also knows.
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
    // Compiled only where the two numbers differ, because a duplicate case label does not compile.
    // The same holds for EOPNOTSUPP below.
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
    // A constant of systeem, not an errno name; it must differ from the other labels here for the
    // switch to compile.
    case systeem::geengewoonbestand: return "het is geen gewoon bestand";
    case 0: return "onbekende oorzaak";
    // The number stays in the text, so that a cause not listed here can still be looked up.
    default: return "systeemfout nummer " + std::to_string(fout);
    }
}

namespace {

// A byte that toonbaar() shows as an escape, and how long the character at
// naam[i] is.
bool teverbergen(std::string_view naam, std::size_t i, std::size_t& lengte) {
    // Unsigned first: where char is signed, a byte from 0x80 up would be negative and pass for a
    // control character below 0x20.
    const auto c = static_cast<unsigned char>(naam[i]);
    lengte = 1;
    if (c < 0x20 || c == 0x7F) return true;
    if (c < 0x80) return false;
    lengte = utf8reeks(naam, i);
    // No valid sequence starts here. Only this one byte is hidden, so the scan moves on and tries
    // again at the next byte; a length of 0 would keep the loops in toonbaar() in place forever.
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
    // A name with nothing to hide comes back as it is, with its backslashes single. They are
    // doubled only in a name that also gets escapes.
    if (i == naam.size()) return std::string(naam);
    std::string uit;
    for (i = 0; i < naam.size(); i += lengte) {
        if (!teverbergen(naam, i, lengte)) {
            // Keeps a backslash of the name apart from one that starts an escape: a\b followed by
            // a line feed becomes a\\b\n.
            if (naam[i] == '\\') uit += '\\';
            uit.append(naam, i, lengte);
            continue;
        }
        // A hidden character is escaped byte by byte, so U+0085, stored as C2 85, comes out as
        // \302\205.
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
                // Always three octal digits, so that a digit following in the name is not taken
                // for part of the escape: 0x1B before a 7 gives \0337.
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

// The name goes in as given, so quoting and escaping it is up to the caller. "Het bestand",
// "\"a.txt\"", "gelezen" and "de schijf is vol" give: Het bestand "a.txt" kan niet worden gelezen:
// de schijf is vol.
std::string kannietworden(std::string_view onderwerp, std::string_view naam, std::string_view wat,
                          std::string_view reden) {
    std::string s(onderwerp);
    s += ' ';
    s += naam;
    s += " kan niet worden ";
    s += wat;
    s += ": ";
    s += reden;
    s += '.';
    return s;
}

// Converts to UTF-8 before escaping, since toonbaar() judges the bytes as UTF-8.
std::string getoond(const fs::path& pad) { return aangehaald(systeem::utf8vanpad(pad)); }
