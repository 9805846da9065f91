// Running a test step in a child process: with a file size limit, SIGXFSZ at
// its default as users have it (the program must turn it into a write error),
// and as an ordinary user when the tests run as root, for whom permissions do
// not bind.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <string>

inline constexpr uid_t gewoneuid = 65534;  // nobody
inline constexpr gid_t gewonegid = 65534;  // nogroup

struct Kindopties {
    std::optional<rlim_t> maxbestand;  // RLIMIT_FSIZE, in bytes
    std::optional<rlim_t> maxgeheugen;  // RLIMIT_AS, in bytes
    std::optional<rlim_t> maxprocessen;  // RLIMIT_NPROC, threads included, of the user it runs as
    bool gewonegebruiker = false;      // drop to nobody when root

    static Kindopties metgrens(rlim_t bytes) {
        Kindopties o;
        o.maxbestand = bytes;
        return o;
    }
    static Kindopties alsgewonegebruiker() {
        Kindopties o;
        o.gewonegebruiker = true;
        return o;
    }
};

// Exit status of a child that could not drop its rights.
inline constexpr int kindzonderwissel = 77;

// In the child, before the step: limits, then the user. Ends the child with
// kindzonderwissel when the user cannot be changed.
inline void bereidkindvoor(const Kindopties& opties) {
    if (opties.maxbestand) {
        std::signal(SIGXFSZ, SIG_DFL);  // whatever the test runner has
        const rlimit grens{*opties.maxbestand, *opties.maxbestand};
        if (setrlimit(RLIMIT_FSIZE, &grens) != 0) _exit(kindzonderwissel);
    }
    if (opties.maxgeheugen) {
        const rlimit grens{*opties.maxgeheugen, *opties.maxgeheugen};
        if (setrlimit(RLIMIT_AS, &grens) != 0) _exit(kindzonderwissel);
    }
    if (opties.maxprocessen) {
        const rlimit grens{*opties.maxprocessen, *opties.maxprocessen};
        if (setrlimit(RLIMIT_NPROC, &grens) != 0) _exit(kindzonderwissel);
    }
    if (opties.gewonegebruiker && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gewonegid) != 0 || setuid(gewoneuid) != 0)
            _exit(kindzonderwissel);
    }
}

// Runs `stap` in a forked child and returns the text it gave; an exception is
// returned as its what(). nullopt when the child could not drop its rights.
inline std::optional<std::string> inkind(const std::function<std::string()>& stap, const Kindopties& opties) {
    int buis[2];
    if (pipe(buis) != 0) return "pipe mislukt";
    const pid_t kind = fork();
    if (kind < 0) return "fork mislukt";
    if (kind == 0) {
        close(buis[0]);
        bereidkindvoor(opties);
        std::string tekst;
        try {
            tekst = stap();
        } catch (const std::exception& e) {
            tekst = std::string("uitzondering: ") + e.what();
        }
        for (std::size_t gedaan = 0; gedaan < tekst.size();) {
            const ssize_t n = write(buis[1], tekst.data() + gedaan, tekst.size() - gedaan);
            if (n <= 0) _exit(3);
            gedaan += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(buis[1]);
    std::string tekst;
    char blok[4096];
    for (ssize_t n; (n = read(buis[0], blok, sizeof blok)) != 0;) {
        if (n < 0) break;
        tekst.append(blok, static_cast<std::size_t>(n));
    }
    close(buis[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kindzonderwissel) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "kindproces mislukt (status " + std::to_string(status) + ")";
    return tekst;
}
