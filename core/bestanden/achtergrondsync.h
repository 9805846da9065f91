// Making written data lasting while a large output is still being written.
#pragma once

#include <memory>

// One fdatasync of a file at a time, carried out by the kernel in the
// background (io_uring), so that the program goes on converting meanwhile
// and the fsync at the end has little left to wait for. No thread of the
// program's own waits for it. Where the kernel or its settings offer none (a
// container may forbid io_uring), or on other systems, beschikbaar() turns
// false and nothing happens: the closing fsync then does all the work.
class Achtergrondsync {
public:
    explicit Achtergrondsync(int fd);
    // Waits for one still running: the file must not go before it is done.
    ~Achtergrondsync();
    Achtergrondsync(const Achtergrondsync&) = delete;
    Achtergrondsync& operator=(const Achtergrondsync&) = delete;

    // False once it turned out that there are none here.
    bool beschikbaar() const { return !geweigerd_; }
    // Starts one unless one is still running; false when none started. The
    // first one sets up the ring, so small outputs never need it.
    bool begin();
    // Whether one is still running; the result of one that ended is kept.
    bool bezig();
    // Waits until none is running.
    void wacht();
    // The errno of the first one that failed, or 0. An error of the disk is
    // reported to one sync only, so the closing fsync may not see it again.
    int fout() const { return fout_; }
    // How many have ended without error.
    int voltooid() const { return voltooid_; }

private:
    void oogst(int resultaat);
    void sluit();

    struct Ring;
    std::unique_ptr<Ring> ring_;
    [[maybe_unused]] int fd_;  // not needed where there is no io_uring
    bool geweigerd_ = false;
    bool bezig_ = false;
    int fout_ = 0;
    int voltooid_ = 0;
};
