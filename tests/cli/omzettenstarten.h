// Starting omzetten (or a copy of it) as a child process, the way the tests
// of the command-line program all do it: standard output and error in files,
// opened before the child drops its rights, and the signals a terminal gives
// at their defaults.
#pragma once

#include "tijdelijkemap.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "kindproces.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#endif

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Uitkomst {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string uit;
    std::string fout;
    long piekgeheugen = 0;  // the child's largest resident memory, KiB (POSIX)
};

#ifdef _WIN32
// Windows has no fork: the program is started with CreateProcessW, its
// arguments and paths given as UTF-8. No child options there.
struct Kindopties {};

namespace omzettenstarten {

inline std::filesystem::path vanutf8(const std::string& tekst) {
    return std::filesystem::path(std::u8string(tekst.begin(), tekst.end()));
}

// One argument as CommandLineToArgvW and the C runtime split it again.
inline std::wstring alsargument(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring uit = L"\"";
    std::size_t schuin = 0;
    for (const wchar_t c : a) {
        if (c == L'\\') {
            ++schuin;
            continue;
        }
        uit.append(c == L'"' ? 2 * schuin + 1 : schuin, L'\\');
        schuin = 0;
        uit.push_back(c);
    }
    uit.append(2 * schuin, L'\\');
    uit.push_back(L'"');
    return uit;
}

inline HANDLE erfbaarbestand(const std::filesystem::path& pad) {
    SECURITY_ATTRIBUTES erfbaar{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(pad.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &erfbaar, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace omzettenstarten

// Runs `programma` with `args` and waits for it; standard output and error
// go to files in `map`, standard output to `stdoutpad` instead when one is
// given (it is then not read back). Status -1 when it did not start.
inline std::optional<Uitkomst> voeruit(const std::filesystem::path& map, const std::string& programma,
                                       const std::vector<std::string>& args, const Kindopties& = {},
                                       const std::string& stdoutpad = "") {
    using namespace omzettenstarten;
    const std::filesystem::path uitpad = stdoutpad.empty() ? map / ".stdout" : vanutf8(stdoutpad);
    const std::filesystem::path foutpad = map / ".stderr";
    const std::filesystem::path pad = vanutf8(programma);
    std::wstring regel = alsargument(pad.native());
    for (const auto& a : args) regel += L" " + alsargument(vanutf8(a).native());
    const HANDLE uit = erfbaarbestand(uitpad);
    const HANDLE fout = erfbaarbestand(foutpad);
    STARTUPINFOW opstart{};
    opstart.cb = sizeof opstart;
    opstart.dwFlags = STARTF_USESTDHANDLES;
    opstart.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    opstart.hStdOutput = uit;
    opstart.hStdError = fout;
    PROCESS_INFORMATION proces{};
    // Under wine a start now and then fails when many programs start at once
    // on a loaded machine: that is not the program's doing, so it is tried
    // again, and said on the test's standard error.
    bool gestart = false;
    for (int keer = 1; keer <= 3 && !gestart; ++keer) {
        gestart = CreateProcessW(pad.c_str(), regel.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &opstart,
                                 &proces);
        if (!gestart)
            std::fprintf(stderr, "wijnstart: %s startte niet (Windows-foutcode %lu), poging %d van 3\n",
                         programma.c_str(), static_cast<unsigned long>(GetLastError()), keer);
    }
    CloseHandle(uit);
    CloseHandle(fout);
    Uitkomst u;
    if (gestart) {
        WaitForSingleObject(proces.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(proces.hProcess, &status);
        CloseHandle(proces.hThread);
        CloseHandle(proces.hProcess);
        u.status = static_cast<int>(status);
    }
    if (stdoutpad.empty()) u.uit = leesbestand(uitpad);
    u.fout = leesbestand(foutpad);
    std::filesystem::remove(map / ".stdout");
    std::filesystem::remove(foutpad);
    return u;
}
#else

// Starts `programma` with `args` in a child prepared by `opties`; standard
// output and error go to files in `map`, standard output to `stdoutpad`
// instead when one is given (it is then not read back).
// Starts `programma` with `args` in a child that `zet` prepares first (its
// standard streams, its limits).
inline pid_t startmet(const std::string& programma, const std::vector<std::string>& args,
                      const std::function<void()>& zet) {
    const pid_t kind = fork();
    if (kind != 0) return kind;
    zet();
    // As from a terminal, whatever the test runner ignores.
    for (int signaal = 1; signaal < NSIG; ++signaal) std::signal(signaal, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(programma.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(programma.c_str(), argv.data());
    _exit(127);
}

inline pid_t start(const std::filesystem::path& map, const std::string& programma,
                   const std::vector<std::string>& args, const Kindopties& opties = {},
                   const std::string& stdoutpad = "") {
    const std::string uitpad = stdoutpad.empty() ? (map / ".stdout").string() : stdoutpad;
    const std::string foutpad = (map / ".stderr").string();
    return startmet(programma, args, [&] {
        const int uit = open(uitpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fout = open(foutpad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (uit < 0 || fout < 0 || dup2(uit, 1) < 0 || dup2(fout, 2) < 0) _exit(126);
        bereidkindvoor(opties);
    });
}

// Waits for the child and takes its output files away; nullopt when it could
// not drop its rights.
inline std::optional<Uitkomst> wacht(const std::filesystem::path& map, pid_t kind) {
    int status = 0;
    rusage gebruik{};
    if (kind < 0 || wait4(kind, &status, 0, &gebruik) != kind) return Uitkomst{};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kindzonderwissel) return std::nullopt;
    Uitkomst u;
    u.piekgeheugen = gebruik.ru_maxrss;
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
#endif
