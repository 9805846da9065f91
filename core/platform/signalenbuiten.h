// Threads that help the one that runs the work take no signals from outside.
#pragma once

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

// While it lives, the calling thread blocks every signal that comes from
// outside, so that the threads it starts meanwhile inherit that: a signal's
// handler then runs on the thread that began the work, which the handlers
// count on. Signals of a fault (a bad address, say) stay as they are: they
// belong to the thread that causes them, unless `ookfouten`: then every
// signal waits, for a few steps that none may cut in two (a name that a
// handler reads).
#ifndef _WIN32
class Signalenbuiten {
public:
    explicit Signalenbuiten(bool ookfouten = false) noexcept {
        sigset_t alle;
        sigfillset(&alle);
        if (!ookfouten)
            for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&alle, s);
        pthread_sigmask(SIG_BLOCK, &alle, &oud_);
    }
    ~Signalenbuiten() { pthread_sigmask(SIG_SETMASK, &oud_, nullptr); }
    Signalenbuiten(const Signalenbuiten&) = delete;
    Signalenbuiten& operator=(const Signalenbuiten&) = delete;

private:
    sigset_t oud_;
};
#else
// Windows has no signals to steer: its console handler runs on a thread of
// its own anyway.
struct Signalenbuiten {
    explicit Signalenbuiten(bool = false) noexcept {}
};
#endif
