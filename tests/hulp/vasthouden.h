// A program held at one system call under strace for as long as the test
// wants: strace delays the call far longer than any test, writes the calls
// it follows to a log, and the test waits for the held one to appear there,
// does what it wants done at that moment, and lets the call go on by ending
// strace (which then detaches). Nothing depends on how fast the machine is.
//
// strace runs with -D: the program is the test's own child, so its exit
// status is its own; strace is a grandchild, found as the program's tracer.
#pragma once

#include "tijdelijkemap.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct Houdpunt {
    std::string aanroep{};        // the held call, as strace names it: "fsync", or "/^rename" for those that begin so
    int keer = 1;                 // the how-manieth of these calls is held
    bool bijhetverlaten = false;  // held once the call is done, before the program sees its result
    std::string pad{};            // only calls on this path are followed (strace -P)
    std::string ookinjectie{};    // a further strace injection, as "/^rename:signal=SIGINT"
};

class Vasthouden {
public:
    static constexpr const char* strace = "/usr/bin/strace";

    // Whether strace can trace here and hold a system call. LeakSanitizer
    // cannot work under ptrace: the sanitizer build goes without it there.
    static bool kan() {
        if (!std::filesystem::exists(strace)) return false;
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string opties = asan ? asan : "";
        if (opties.find("detect_leaks") == std::string::npos)
            setenv("ASAN_OPTIONS", (opties.empty() ? "detect_leaks=0" : opties + ":detect_leaks=0").c_str(), 1);
        const pid_t kind = fork();
        if (kind == 0) {
            const int leeg = open("/dev/null", O_WRONLY);
            if (leeg < 0 || dup2(leeg, 1) < 0 || dup2(leeg, 2) < 0) _exit(126);
            execl(strace, strace, "-D", "-f", "-qq", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=1000",
                  "/bin/true", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        return kind > 0 && waitpid(kind, &status, 0) == kind && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    Vasthouden(std::filesystem::path log, Houdpunt punt) : log_(std::move(log)), punt_(std::move(punt)) {
        std::filesystem::remove(log_);  // an earlier run's log is not this one's
    }
    Vasthouden(const Vasthouden&) = delete;
    Vasthouden& operator=(const Vasthouden&) = delete;

    // A test that stopped halfway leaves no program held for ten minutes.
    ~Vasthouden() {
        if (kind_ <= 0 || losgelaten_) return;
        const pid_t volger = tracer();
        kill(kind_, SIGKILL);
        if (volger > 0) kill(volger, SIGTERM);
        int status = 0;
        waitpid(kind_, &status, 0);
    }

    // The arguments for /usr/bin/strace that run `programma` with `args`.
    std::vector<std::string> argumenten(const std::string& programma, const std::vector<std::string>& args) const {
        const std::string wanneer = ":when=" + std::to_string(punt_.keer);
        const std::string vertraging = punt_.bijhetverlaten ? ":delay_exit=600s" : ":delay_enter=600s";
        std::string gevolgd = punt_.aanroep;
        if (!punt_.ookinjectie.empty()) gevolgd += "," + punt_.ookinjectie.substr(0, punt_.ookinjectie.find(':'));
        // -I2: strace takes SIGTERM while it waits, and then detaches.
        std::vector<std::string> alles{"-D", "-I2", "-f", "-qq", "-e", "signal=none", "-o", log_.string(),
                                       "-e", "trace=" + gevolgd, "-e", "inject=" + punt_.aanroep + vertraging + wanneer};
        if (!punt_.ookinjectie.empty()) alles.insert(alles.end(), {"-e", "inject=" + punt_.ookinjectie});
        if (!punt_.pad.empty()) alles.insert(alles.end(), {"-P", punt_.pad});
        alles.push_back(programma);
        alles.insert(alles.end(), args.begin(), args.end());
        return alles;
    }

    // Waits until `kind` (started with argumenten()) is held at the call;
    // "" then, or what happened instead. At most a minute: that bounds only
    // a run that hangs.
    std::string wachttotvast(pid_t kind) {
        kind_ = kind;
        const auto tot = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!vast()) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(kind), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == kind)
                return "het programma is geëindigd zonder bij " + punt_.aanroep + " te komen; strace zag:\n" + leesbestand(log_);
            if (std::chrono::steady_clock::now() > tot)
                return "na een minuut nog niet bij " + punt_.aanroep + "; strace zag:\n" + leesbestand(log_);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        tracer_ = tracer();
        return tracer_ > 0 ? "" : "het programma wordt niet gevolgd";
    }

    // Lets the held call go on at once (strace detaches) and waits, at most
    // a minute, for the program to end; it is killed after that. The test
    // reaps it (wacht). False when it had to be killed.
    bool laatlos() {
        losgelaten_ = true;
        if (tracer_ > 0) kill(tracer_, SIGTERM);
        const auto tot = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(kind_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
            if (info.si_pid == kind_) return true;
            if (std::chrono::steady_clock::now() > tot) {
                kill(kind_, SIGKILL);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    // The held call is in the log: entered as the keer-th of its kind, or,
    // held on leaving, marked delayed. strace writes a call's start before it
    // lets the program go on, so from then on the program stays put.
    bool vast() const {
        const bool voorvoegsel = punt_.aanroep.starts_with("/^");
        const std::string naam = voorvoegsel ? punt_.aanroep.substr(2) : punt_.aanroep;
        std::istringstream regels(leesbestand(log_));
        int gezien = 0;
        for (std::string regel; std::getline(regels, regel);) {
            // "PID name(args" or, with another thread between, "PID <... name resumed>..."
            const std::size_t begin = regel.find_first_not_of(' ', regel.find(' '));
            if (begin == std::string::npos) continue;
            const bool hervat = regel.compare(begin, 5, "<... ") == 0;
            const std::size_t vanaf = hervat ? begin + 5 : begin;
            const std::size_t eind = regel.find(hervat ? ' ' : '(', vanaf);
            if (eind == std::string::npos) continue;
            const std::string gezienenaam = regel.substr(vanaf, eind - vanaf);
            if (voorvoegsel ? !gezienenaam.starts_with(naam) : gezienenaam != naam) continue;
            if (punt_.bijhetverlaten ? regel.ends_with(" (DELAYED)") : !hervat && ++gezien >= punt_.keer) return true;
        }
        return false;
    }

    pid_t tracer() const {
        const std::string status = leesbestand("/proc/" + std::to_string(kind_) + "/status");
        const std::size_t p = status.find("\nTracerPid:");
        return p == std::string::npos ? -1 : static_cast<pid_t>(std::atoi(status.c_str() + p + 11));
    }

    std::filesystem::path log_;
    Houdpunt punt_;
    pid_t kind_ = -1;
    pid_t tracer_ = -1;
    bool losgelaten_ = false;
};
