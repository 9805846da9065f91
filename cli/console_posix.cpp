#include "console.h"

#include "stopverzoek.h"
#include "systeem.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

std::atomic<void (*)() noexcept> tweede{nullptr};
static_assert(std::atomic<void (*)() noexcept>::is_always_lock_free);

// The core's flag is the only one: omzetten and the core's own checks read
// it. Any thread may run this; the stop flag and what tweede() reads are
// atomics.
extern "C" void bijsignaal(int signaal, siginfo_t* info, void*) {
    const int fout = errno;
    // What the kernel sends for a write of the process itself comes as from
    // the process: SIGXFSZ for a write past the file size limit, which then
    // fails with EFBIG, a write error like a full disk; SIGPIPE for a write
    // to a pipe whose reader has gone (standard output: omzetten ... | head),
    // which ends the program at once as it ends any program in a pipe. Only
    // such signals sent from outside stop the run.
    const bool vanzelf = info && info->si_code == SI_USER && info->si_pid == getpid();
    if (signaal == SIGXFSZ && vanzelf) return;
    if (signaal == SIGPIPE && vanzelf) {
        if (const auto bijtweede = tweede.load()) bijtweede();
        std::signal(signaal, SIG_DFL);
        std::raise(signaal);
        return;
    }
    int geen = 0;
    if (!stopverzoek.compare_exchange_strong(geen, signaal)) {
        if (const auto bijtweede = tweede.load()) bijtweede();
        // Ends the process once this handler returns and unblocks it.
        std::signal(signaal, SIG_DFL);
        std::raise(signaal);
    }
    errno = fout;
}

// Without SA_RESTART: a system call that waits (an open that hangs) then
// returns EINTR, and the run ends.
void vang(int signaal) {
    struct sigaction nu {};
    if (sigaction(signaal, nullptr, &nu) != 0) return;
    if (!(nu.sa_flags & SA_SIGINFO) && nu.sa_handler == SIG_IGN) return;
    struct sigaction vanger {};
    vanger.sa_sigaction = bijsignaal;
    vanger.sa_flags = SA_SIGINFO;
    sigemptyset(&vanger.sa_mask);
    sigaction(signaal, &vanger, nullptr);
}

}  // namespace

std::vector<std::string> argumenten(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void stelstromenin() { systeem::openstandaardstromen(); }

bool schrijf(std::FILE* stroom, std::string_view tekst) {
    errno = 0;
    return std::fwrite(tekst.data(), 1, tekst.size(), stroom) == tekst.size();
}

bool isterminal(std::FILE* stroom) { return isatty(fileno(stroom)); }

void vangonderbrekingen(void (*bijtweede)() noexcept) {
    tweede = bijtweede;
    // Every signal that ends a process by default and may be caught, but
    // those that tell of the program's own fault (SIGSEGV, SIGBUS, SIGFPE,
    // SIGILL, SIGTRAP, SIGSYS, SIGABRT): those are not an interruption.
    for (const int signaal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                              SIGXCPU, SIGXFSZ, SIGPIPE,
#ifdef SIGPOLL
                              SIGPOLL,
#endif
#ifdef SIGPWR
                              SIGPWR,
#endif
#ifdef SIGSTKFLT
                              SIGSTKFLT,
#endif
         })
        vang(signaal);
#ifdef SIGRTMIN
    for (int signaal = SIGRTMIN; signaal <= SIGRTMAX; ++signaal) vang(signaal);
#endif
}

int onderbreking() { return stopverzoek; }

void eindigdoor(int signaal) {
    std::signal(signaal, SIG_DFL);
    std::raise(signaal);
    std::_Exit(128 + signaal);
}
