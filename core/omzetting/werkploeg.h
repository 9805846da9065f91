// A few threads of the process's own that take parts of one piece of work:
// the lines of a large stretch are matched and rewritten side by side.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Werkploeg {
public:
    // At most this many parts of one piece of work at a time, the calling
    // thread included.
    static constexpr std::size_t maxgrootte = 8;

    // The process's one ploeg, sized to the processors the process may use
    // (1 with one, and then no thread is started). Its threads start at the
    // first piece of work with more than one part, and take no signals
    // from outside: those go to the thread that gave the work.
    static Werkploeg& gedeeld();

    explicit Werkploeg(std::size_t grootte);
    ~Werkploeg();
    Werkploeg(const Werkploeg&) = delete;
    Werkploeg& operator=(const Werkploeg&) = delete;

    std::size_t grootte() const { return grootte_; }

    // Runs taak(0) .. taak(n - 1), n at most grootte(), on the ploeg's
    // threads and the calling one, and returns once all have ended. The
    // calling thread first runs `intussen` (if given), whether or not there
    // are threads: while the parts are under way on the others, or else
    // before it runs them all itself. An exception of a part is thrown here
    // after that, of the lowest part that threw; that of `intussen` after
    // those of the parts. One piece of work at a time: a call while another
    // one is under way (from another thread, or from a part or `intussen`)
    // throws std::logic_error.
    void voeruit(std::size_t n, const std::function<void(std::size_t)>& taak,
                 const std::function<void()>& intussen = nullptr);

private:
    void werk();
    void doe(std::size_t deel);
    // Whether there are threads to share the parts with (started here).
    bool metdraden();

    std::size_t grootte_;
    std::vector<std::thread> draden_;
    std::mutex slot_;
    std::condition_variable nieuw_, klaar_;
    const std::function<void(std::size_t)>* taak_ = nullptr;
    std::size_t delen_ = 0, volgende_ = 0, bezig_ = 0;
    bool stoppen_ = false;
    std::atomic<bool> bezet_{false};  // a voeruit() is under way
    long eigenaar_ = 0;  // the process that started the threads
    std::vector<std::exception_ptr> fouten_;
};
