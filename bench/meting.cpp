/*
 * Runs programs and measures their wall time, processor time and peak memory, and describes the
 * machine for the report. voeruit gives one Meting per run, and mediaan reduces a series of them
 * to one. The machine details come from /proc and uname, with a fallback text where a value can't
 * be read. Errors in the bench's own process leave through stop as an exception; a forked child
 * uses _exit instead.
 */
#include "meting.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

void stop(const std::string& tekst) { throw Benchfout(tekst); }

Meting voeruit(const std::vector<std::string>& argv, const fs::path& uit, const std::vector<std::string>& omgeving,
              const fs::path& fout) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp needs a null pointer at the end. The others point into argv, which outlives the call.
    args.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t kind = fork();
    if (kind < 0) stop("fork mislukt");
    if (kind == 0) {
        const int fd = open(uit.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child must leave with _exit: an exception here would carry on a second copy of the
        // bench. 126 means the output couldn't be set up, 127 that the program couldn't be
        // started.
        if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
        if (!fout.empty()) {
            const int fd2 = open(fout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd2 < 0 || dup2(fd2, 2) < 0) _exit(126);
        }
        // Done in the child, so the bench's own environment stays as it was.
        for (const auto& o : omgeving) putenv(const_cast<char*>(o.c_str()));
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    // wait4 gives the usage of this child; getrusage would add up all children waited for so far.
    wait4(kind, &status, 0, &ru);
    Meting m;
    m.seconden = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m.cpuseconden = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                    static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    m.piekkb = ru.ru_maxrss;
    // A child ended by a signal gets 128 plus its number: signal 9 gives 137.
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

Meting mediaan(std::vector<Meting> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end(), [](const Meting& a, const Meting& b) { return a.seconden < b.seconden; });
    // With an even count this is the upper middle one: the third of 4. The status is that of this
    // run alone.
    Meting m = v[v.size() / 2];
    for (const Meting& x : v) m.piekkb = std::max(m.piekkb, x.piekkb);
    std::sort(v.begin(), v.end(), [](const Meting& a, const Meting& b) { return a.cpuseconden < b.cpuseconden; });
    // Sorted separately, so the processor time may come from another run than the wall time.
    m.cpuseconden = v[v.size() / 2].cpuseconden;
    return m;
}

namespace {

// The value after the ":" of the first line of `pad` that starts with
// `sleutel`, without the blanks around it; empty when there is none.
std::string waardevan(const char* pad, const char* sleutel) {
    std::ifstream f(pad);
    std::string r;
    while (std::getline(f, r)) {
        if (r.rfind(sleutel, 0) != 0) continue;
        const std::size_t dubbelepunt = r.find(':');
        if (dubbelepunt == std::string::npos) return "";
        const std::size_t begin = r.find_first_not_of(" \t", dubbelepunt + 1);
        if (begin == std::string::npos) return "";
        // "MemTotal:   16303412 kB" gives "16303412 kB".
        return r.substr(begin, r.find_last_not_of(" \t") + 1 - begin);
    }
    return "";
}

}  // namespace

std::string machine() {
    std::string model = waardevan("/proc/cpuinfo", "model name");
    if (model.empty()) model = waardevan("/proc/cpuinfo", "Model");  // some ARM kernels
    if (model.empty()) model = "processor onbekend";
    std::string geheugen = "onbekend";
    const std::string kb = waardevan("/proc/meminfo", "MemTotal");
    // atoll stops at the unit. Adding half a GiB rounds to the nearest: 16303412 kB becomes 16
    // GiB.
    if (!kb.empty()) geheugen = std::to_string((std::atoll(kb.c_str()) + 512 * 1024) / (1024 * 1024)) + " GiB";
    utsname u{};
    const std::string kern = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "onbekend";
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logische cores, " + geheugen +
           " geheugen, " + kern;
}

std::string belasting() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    if (!(f >> a >> b >> c)) return "onbekend";
    return a + " " + b + " " + c;
}

Werkmap::Werkmap(const fs::path& onder) {
    // mkdtemp fills in the X's in place, so it needs a string it can write to.
    std::string sjabloon = (onder / "snelheid-XXXXXX").string();
    if (!mkdtemp(sjabloon.data())) stop("kan geen werkmap maken onder " + onder.string());
    pad_ = sjabloon;
}

Werkmap::~Werkmap() {
    std::error_code ec;
    // With ec, a failed removal is not thrown out of the destructor.
    fs::remove_all(pad_, ec);
}
