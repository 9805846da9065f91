// Starting omzetten (or a copy of it) as a child process, the way the tests
// of the command-line program all do it: standard output and error in files,
// opened before the child drops its rights, and the signals a terminal gives
// at their defaults.
#pragma once

#include "tests/kindproces.h"
#include "tests/tijdelijkemap.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Uitkomst {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string uit;
    std::string fout;
};

// Starts `programma` with `args` in a child prepared by `opties`; standard
// output and error go to files in `map`, standard output to `stdoutpad`
// instead when one is given (it is then not read back).
inline pid_t start(const std::filesystem::path& map, const std::string& programma,
                   const std::vector<std::string>& args, const Kindopties& opties = {},
                   const std::string& stdoutpad = "") {
    const std::string uitpad = stdoutpad.empty() ? (map / ".stdout").string() : stdoutpad;
    const std::string foutpad = (map / ".stderr").string();
    const pid_t kind = fork();
    if (kind != 0) return kind;
    const int uit = open(uitpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fout = open(foutpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (uit < 0 || fout < 0 || dup2(uit, 1) < 0 || dup2(fout, 2) < 0) _exit(126);
    bereidkindvoor(opties);
    // As from a terminal, whatever the test runner ignores.
    for (const int signaal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signaal, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(programma.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(programma.c_str(), argv.data());
    _exit(127);
}

// Waits for the child and takes its output files away; nullopt when it could
// not drop its rights.
inline std::optional<Uitkomst> wacht(const std::filesystem::path& map, pid_t kind) {
    int status = 0;
    if (kind < 0 || waitpid(kind, &status, 0) != kind) return Uitkomst{};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kindzonderwissel) return std::nullopt;
    Uitkomst u;
    u.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    u.uit = leesbestand(map / ".stdout");
    u.fout = leesbestand(map / ".stderr");
    std::filesystem::remove(map / ".stdout");
    std::filesystem::remove(map / ".stderr");
    return u;
}

inline std::optional<Uitkomst> voeruit(const std::filesystem::path& map, const std::string& programma,
                                       const std::vector<std::string>& args, const Kindopties& opties = {},
                                       const std::string& stdoutpad = "") {
    return wacht(map, start(map, programma, args, opties, stdoutpad));
}
