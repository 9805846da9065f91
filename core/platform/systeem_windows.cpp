// Files through the wide Windows API, so that any name works whatever the
// code page, with the system's error codes kept for a Dutch reason.
#include "systeem.h"

#include "utf16.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace systeem {

namespace {

// A Windows error code as errno: the errno value of the same meaning where
// there is one, else the code itself above eigenfoutbasis.
int alserrno(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_NOT_SUPPORTED: return ENOTSUP;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    case ERROR_SEM_TIMEOUT: return ETIMEDOUT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return EIO;
    default: return eigenfoutbasis + static_cast<int>(code);
    }
}

bool mislukt(DWORD code) {
    errno = alserrno(code);
    return false;
}

// Whether the system takes `pad` for one of its devices rather than a file
// (NUL, CON, COM1, and before Windows 11 also NUL.csv or "con .txt"): it names
// those "\\.\NUL" in full. A path that says itself where it leads is taken
// as it stands.
bool isapparaat(const std::filesystem::path& pad) {
    const std::wstring& naam = pad.native();
    if (naam.starts_with(L"\\\\?\\") || naam.starts_with(L"\\\\.\\")) return false;
    wchar_t vol[16];
    const DWORD n = GetFullPathNameW(naam.c_str(), 16, vol, nullptr);
    return n > 4 && n < 16 && std::wstring_view(vol, n).starts_with(L"\\\\.\\");
}

}  // namespace

std::FILE* open(const std::filesystem::path& pad, Modus modus) {
    DWORD toegang = GENERIC_READ;
    DWORD hoe = OPEN_EXISTING;
    int vlaggen = _O_RDONLY | _O_BINARY;
    const char* crtmodus = "rb";
    if (modus == Modus::toevoegen) {
        toegang = FILE_APPEND_DATA;
        hoe = OPEN_ALWAYS;
        vlaggen = _O_WRONLY | _O_APPEND | _O_BINARY;
        crtmodus = "ab";
    } else if (modus == Modus::nieuw) {
        toegang = GENERIC_WRITE;
        hoe = CREATE_NEW;
        vlaggen = _O_WRONLY | _O_BINARY;
        crtmodus = "wb";
    }
    if (isapparaat(pad)) {
        mislukt(ERROR_BAD_DEV_TYPE);
        return nullptr;
    }
    // Others may go on reading, writing, renaming and removing the file, as
    // on POSIX: an input replaced during the run is read to its end.
    const HANDLE h = CreateFileW(pad.c_str(), toegang, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, hoe, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        mislukt(GetLastError());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), vlaggen);
    if (fd < 0) {
        const int fout = errno;
        CloseHandle(h);
        errno = fout;
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, crtmodus);
    if (!f) {
        const int fout = errno;
        _close(fd);
        errno = fout;
    }
    return f;
}

namespace {

HANDLE openvoorlezen(const std::filesystem::path& pad, DWORD toegang) {
    if (isapparaat(pad)) {
        SetLastError(ERROR_BAD_DEV_TYPE);
        return INVALID_HANDLE_VALUE;
    }
    // Backup semantics open a folder too, which is then told as one.
    return CreateFileW(pad.c_str(), toegang, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

Bestandsid idvan(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<Gevonden> bekijk(const std::filesystem::path& pad) {
    const HANDLE h = openvoorlezen(pad, FILE_READ_ATTRIBUTES);
    if (h == INVALID_HANDLE_VALUE) {
        mislukt(GetLastError());
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool gelukt = GetFileInformationByHandle(h, &info) != 0;
    const DWORD code = GetLastError();
    CloseHandle(h);
    if (!gelukt) {
        mislukt(code);
        return std::nullopt;
    }
    return Gevonden{idvan(info), (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

std::FILE* openinvoer(const std::filesystem::path& pad, Invoerinfo& info) {
    const HANDLE h = openvoorlezen(pad, GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE) {
        mislukt(GetLastError());
        return nullptr;
    }
    const auto weigert = [h](int fout) -> std::FILE* {
        CloseHandle(h);
        errno = fout;
        return nullptr;
    };
    BY_HANDLE_FILE_INFORMATION bi{};
    if (!GetFileInformationByHandle(h, &bi)) return weigert(alserrno(GetLastError()));
    if (bi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return weigert(EISDIR);
    if (GetFileType(h) != FILE_TYPE_DISK) return weigert(geengewoonbestand);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) return weigert(errno);
    std::FILE* f = _fdopen(fd, "rb");
    if (!f) {
        const int fout = errno;
        _close(fd);
        errno = fout;
        return nullptr;
    }
    info.id = idvan(bi);
    info.lengte = (static_cast<std::uint64_t>(bi.nFileSizeHigh) << 32) | bi.nFileSizeLow;
    using std::filesystem::perms;
    info.rechten = (bi.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                       ? perms::owner_read | perms::group_read | perms::others_read
                       : perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                             perms::others_read | perms::others_write;
    return f;
}

// Windows has neither groups of this kind nor a umask, and a file size limit
// is not a signal there; the temporary file is not removed on a second
// interruption (the system ends the program from the console's handler).
void zetgroepenrechten(std::FILE*, std::optional<std::uint32_t>, std::filesystem::perms) {}
std::filesystem::perms zonderumask(std::filesystem::perms rechten) { return rechten; }
void schrijfgrensalsfout() {}
int meldtijdelijk(const std::filesystem::path&) noexcept { return 0; }
void vergeettijdelijk(int) noexcept {}
void verwijdertijdelijk() noexcept {}
// The C runtime keeps descriptors 0 to 2 for the standard streams even when
// the program was started without those handles, so no file opened later
// takes one of them.
void openstandaardstromen() {}

bool maakblijvend(std::FILE* f) {
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    return FlushFileBuffers(h) || mislukt(GetLastError());
}

bool vervang(const std::filesystem::path& van, const std::filesystem::path& naar) {
    if (isapparaat(naar)) return mislukt(ERROR_BAD_DEV_TYPE);
    // A read-only file is never replaced (Windows refuses; wine would not).
    const DWORD kenmerken = GetFileAttributesW(naar.c_str());
    if (kenmerken != INVALID_FILE_ATTRIBUTES && (kenmerken & FILE_ATTRIBUTE_READONLY))
        return mislukt(ERROR_FILE_READ_ONLY);
    // Within one folder, so never a copy; write-through makes the new name
    // lasting before this returns.
    if (MoveFileExW(van.c_str(), naar.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        // Also what a file open in another program gives: ask the file
        // whether that is the reason.
        const HANDLE h = CreateFileW(naar.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) code = ERROR_SHARING_VIOLATION;
        } else {
            CloseHandle(h);
        }
    }
    return mislukt(code);
}

std::filesystem::path eigenpad() {
    std::wstring zelf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, zelf.data(), static_cast<DWORD>(zelf.size()));
        if (n == 0) return {};
        // A path that did not fit is cut short: try again with more room.
        if (n < zelf.size()) return std::filesystem::path(zelf.substr(0, n));
        zelf.resize(zelf.size() * 2);
    }
}

std::string eigenreden(int fout) {
    if (fout < eigenfoutbasis) return {};
    const auto code = static_cast<DWORD>(fout - eigenfoutbasis);
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return "het bestand is geopend in een ander programma; sluit het daar en probeer het opnieuw";
    case ERROR_FILE_READ_ONLY: return "het bestand is alleen-lezen";
    case ERROR_DELETE_PENDING: return "het bestand wordt net verwijderd";
    case ERROR_NOT_READY: return "het station is niet gereed";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return "de naam is ongeldig (tekens als : * ? \" < > | mogen niet in een naam)";
    case ERROR_BAD_DEV_TYPE:
        return "de naam is die van een apparaat van Windows (zoals NUL, CON, PRN, AUX, COM1 of LPT1), niet van een "
               "bestand; kies een andere naam";
    case 225:  // ERROR_VIRUS_INFECTED, not in every SDK's headers
    case 226:  // ERROR_VIRUS_DELETED
        return "het antivirusprogramma houdt het bestand tegen";
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT: return "het bestand of de schijf is beschadigd";
    case ERROR_UNRECOGNIZED_VOLUME: return "het station heeft geen bestandssysteem dat Windows kent";
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE: return "de server is niet bereikbaar";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "het netwerkpad is niet gevonden";
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return "de verbinding met het netwerk is verbroken";
    case ERROR_NOT_SAME_DEVICE: return "het bestand staat op een ander station";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "er is te weinig geheugen";
    default: return "Windows-foutcode " + std::to_string(code);
    }
}

int bestandsnummer(std::FILE* f) { return _fileno(f); }

std::filesystem::path padvanutf8(const std::string& tekst) { return std::filesystem::path(utf16vanutf8(tekst)); }

std::string utf8vanpad(const std::filesystem::path& pad) { return utf8vanutf16(pad.native()); }

// Readable and writable by its owner alone, as any new file in the user's folders.
std::FILE* maakprive(const std::filesystem::path& pad) { return open(pad, Modus::nieuw); }

long naamgrens(const std::filesystem::path&) { return -1; }

bool kortin(std::FILE* f, std::uint64_t lengte) {
    return _chsize_s(_fileno(f), static_cast<long long>(lengte)) == 0 &&
           _fseeki64(f, static_cast<long long>(lengte), SEEK_SET) == 0;
}

bool ganaar(std::FILE* f, std::uint64_t plek) { return _fseeki64(f, static_cast<long long>(plek), SEEK_SET) == 0; }

void schrijfuit(std::FILE*, std::uint64_t, std::uint64_t) {}

int syncmap(const std::filesystem::path&) { return 0; }

}  // namespace systeem
