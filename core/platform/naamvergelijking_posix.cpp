// On POSIX a folder ignores case when its file system does (exFAT, vfat,
// also through FUSE) or when it is a casefold folder (ext4, f2fs, tmpfs):
// told by the file system's type and the folder's flags where those say it,
// else by asking the folder to look up a name of its own in other case.
#include "naamvergelijking.h"

#include <atomic>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_set>
#include <wctype.h>

namespace systeem {

namespace {

constexpr long msdos = 0x4d44;          // vfat, msdos
constexpr long exfat = 0x2011BAB0;      // the kernel's exFAT
constexpr long ext4 = 0xEF53;
constexpr long f2fs = 0xF2F52010;
constexpr long tmpfs = 0x01021994;
constexpr long btrfs = 0x9123683E;
constexpr long xfs = 0x58465342;
#ifndef FS_CASEFOLD_FL
constexpr unsigned FS_CASEFOLD_FL = 0x40000000;
#endif

// The name in upper case, character by character as Unicode's simple
// mapping has it (what exFAT's table and the casefold folders hold for the
// letters a user meets); bytes that are no UTF-8 stay as they are.
std::string hoofdletters(std::string_view naam) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string uit;
    uit.reserve(naam.size());
    for (std::size_t i = 0; i < naam.size();) {
        const auto b = static_cast<unsigned char>(naam[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool geldig = n != 0 && i + n <= naam.size();
        for (std::size_t j = 1; geldig && j < n; ++j) {
            const auto v = static_cast<unsigned char>(naam[i + j]);
            geldig = (v & 0xC0) == 0x80;
            u = u << 6 | (v & 0x3Fu);
        }
        if (!geldig || n == 1 || !unicode) {
            const char c = naam[i++];
            uit += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            continue;
        }
        i += n;
        const auto g = static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(u), unicode));
        if (g < 0x80) {
            uit += static_cast<char>(g);  // such as U+017F, long s, to S
            continue;
        }
        if (g < 0x800) {
            uit += static_cast<char>(0xC0 | (g >> 6));
        } else if (g < 0x10000) {
            uit += static_cast<char>(0xE0 | (g >> 12));
            uit += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
        } else {
            uit += static_cast<char>(0xF0 | (g >> 18));
            uit += static_cast<char>(0x80 | ((g >> 12) & 0x3F));
            uit += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
        }
        uit += static_cast<char>(0x80 | (g & 0x3F));
    }
    return uit;
}

// The name with its ASCII letters in the other case; empty when it has none.
std::string andersom(std::string_view naam) {
    std::string uit(naam);
    bool letter = false;
    for (char& c : uit) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else continue;
        letter = true;
    }
    return letter ? uit : std::string();
}

// Whether the folder opened as `map` ignores case. Through FUSE every
// spelling of a name gets an inode number of its own, so the test is by
// name: a name the folder lists is found in other case as well, while the
// folder lists no such other name.
bool negeertcase(int map) {
    struct statfs fs {};
    if (fstatfs(map, &fs) == 0) {
        const long soort = static_cast<long>(fs.f_type);
        if (soort == msdos || soort == exfat) return true;
        if (soort == ext4 || soort == f2fs || soort == tmpfs) {
            unsigned vlaggen = 0;
            return ioctl(map, FS_IOC_GETFLAGS, &vlaggen) == 0 && (vlaggen & FS_CASEFOLD_FL) != 0;
        }
        if (soort == btrfs || soort == xfs) return false;
    }
    // Any other (FUSE, a network share): the folder answers for itself.
    std::unordered_set<std::string> namen;
    if (const int kopie = openat(map, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); kopie >= 0) {
        if (DIR* lijst = fdopendir(kopie)) {
            while (const dirent* e = readdir(lijst)) namen.emplace(e->d_name);
            closedir(lijst);
        } else {
            close(kopie);
        }
    }
    struct stat st {};
    for (const std::string& naam : namen) {
        const std::string anders = andersom(naam);
        if (naam == "." || naam == ".." || anders.empty() || namen.contains(anders)) continue;
        return fstatat(map, anders.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    // No name to try: a file of the program's own, named as its temporary
    // files are, for as long as the question takes.
    static std::atomic<unsigned> teller{0};
    const std::string proef = "~proef" + std::to_string(getpid() % 10000) + "-" + std::to_string(++teller) + ".tmp";
    const int fd = openat(map, proef.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;  // nothing can be written here, so nothing replaced
    close(fd);
    const bool antwoord = fstatat(map, andersom(proef).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    unlinkat(map, proef.c_str(), 0);
    return antwoord;
}

}  // namespace

std::string naamvorm(const std::filesystem::path& naam) { return hoofdletters(naam.native()); }

bool zelfdenaam(const std::filesystem::path& map, const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a == b) return true;
    if (hoofdletters(a.native()) != hoofdletters(b.native())) return false;
    const int fd = open(map.empty() ? "." : map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool antwoord = negeertcase(fd);
    close(fd);
    return antwoord;
}

}  // namespace systeem
