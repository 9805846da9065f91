// vloer: what a batch of small files costs in system calls alone. For each
// file it makes the calls that omzetten makes for it to keep its promises,
// and nothing else: the input looked at, opened without waiting (a FIFO is
// refused, not waited for) and read to its end; the output path looked at
// and its folder's name limit asked (once per folder); a private temporary
// file beside the output, named for the signal handler, written with the
// bytes read, given the input's group and the permission bits (less the
// umask, read without setting it) and made lasting; moved over the output,
// no longer the handler's; the folder made lasting; and the output looked at
// again, so that a later input that is this output is known. No table, no
// conversion. snelheid measures (f) against it, side by side; when omzetten
// makes other calls per file, so must this.
//
//   vloer BESTAND...   writes each BESTAND's " OMGEZET.csv" copy
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void stop(const std::string& wat, const std::string& pad) {
    std::fprintf(stderr, "vloer: %s %s: %s\n", wat.c_str(), pad.c_str(), std::strerror(errno));
    std::exit(1);
}

// As omzetten names and forgets the temporary file for its signal handler.
void blokkeerevenalles() {
    sigset_t alle, oud;
    sigfillset(&alle);
    pthread_sigmask(SIG_BLOCK, &alle, &oud);
    pthread_sigmask(SIG_SETMASK, &oud, nullptr);
}

// As omzetten asks the umask: from /proc/self/status, without setting it.
mode_t umaskzonderzetten() {
    mode_t masker = 022;
    if (std::FILE* s = std::fopen("/proc/self/status", "re")) {
        char regel[256];
        while (std::fgets(regel, sizeof regel, s))
            if (std::strncmp(regel, "Umask:", 6) == 0) {
                masker = static_cast<mode_t>(std::strtoul(regel + 6, nullptr, 8));
                break;
            }
        std::fclose(s);
    }
    return masker;
}

std::string mapvan(const std::string& pad) {
    const std::size_t schuin = pad.rfind('/');
    return schuin == std::string::npos ? "." : pad.substr(0, schuin);
}

void eenbestand(const std::string& invoer, std::vector<char>& blok, std::string& vorigemap) {
    struct stat info {};
    if (stat(invoer.c_str(), &info) != 0) stop("stat", invoer);
    const int in = open(invoer.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) stop("open", invoer);
    if (fstat(in, &info) != 0) stop("fstat", invoer);
    const int vlaggen = fcntl(in, F_GETFL);
    (void)fcntl(in, F_SETFL, vlaggen & ~O_NONBLOCK);
    (void)fcntl(in, F_GETFL);

    const std::string uitvoer = invoer.substr(0, invoer.size() - 4) + " OMGEZET.csv";
    const std::string map = mapvan(uitvoer);
    struct stat doel {};
    (void)stat(uitvoer.c_str(), &doel);
    struct sigaction grens {};
    (void)sigaction(SIGXFSZ, nullptr, &grens);
    if (map != vorigemap) {
        (void)pathconf(map.c_str(), _PC_NAME_MAX);
        vorigemap = map;
    }
    const std::string tijdelijk = map + "/~vloer00.tmp";
    const int uit = open(tijdelijk.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (uit < 0) stop("open", tijdelijk);
    (void)fcntl(uit, F_GETFL);
    blokkeerevenalles();

    for (;;) {
        const ssize_t n = read(in, blok.data(), blok.size());
        if (n < 0) stop("read", invoer);
        if (n == 0) break;
        if (write(uit, blok.data(), static_cast<std::size_t>(n)) != n) stop("write", tijdelijk);
    }
    close(in);
    (void)stat(uitvoer.c_str(), &doel);
    [[maybe_unused]] const int groep = fchown(uit, static_cast<uid_t>(-1), info.st_gid);
    (void)fchmod(uit, info.st_mode & 0777 & ~umaskzonderzetten());
    if (fsync(uit) != 0) stop("fsync", tijdelijk);
    if (close(uit) != 0) stop("close", tijdelijk);
    if (rename(tijdelijk.c_str(), uitvoer.c_str()) != 0) stop("rename", tijdelijk);
    blokkeerevenalles();
    const int m = open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m < 0) stop("open", map);
    if (fsync(m) != 0) stop("fsync", map);
    close(m);
    (void)stat(uitvoer.c_str(), &doel);
}

}  // namespace

int main(int argc, char** argv) {
    // As omzetten's read block.
    std::vector<char> blok(std::size_t{1} << 20);
    std::string vorigemap;
    // omzetten looks at every input once before the first, to know an input
    // that is another's output, and at the place of each one's copy, to know
    // an input that is the copy of an earlier run.
    for (int i = 1; i < argc; ++i) {
        struct stat info {};
        (void)stat(argv[i], &info);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string invoer = argv[i];
        struct stat info {};
        (void)stat((invoer.substr(0, invoer.size() - 4) + " OMGEZET.csv").c_str(), &info);
    }
    for (int i = 1; i < argc; ++i) eenbestand(argv[i], blok, vorigemap);
    return 0;
}
