#include "achtergrondsync.h"

#ifdef MAPPING_MET_URING
#include <liburing.h>

#include <cerrno>

struct Achtergrondsync::Ring {
    io_uring ring;
};

namespace {

// A sync that the kernel did not carry out, whatever the disk holds: the
// helper thread it needs could not start (a limit on processes, a pids
// cgroup), or it had no memory for it.
bool nietgedaan(int fout) { return fout == ECANCELED || fout == EAGAIN || fout == EINTR || fout == ENOMEM; }

}  // namespace

Achtergrondsync::Achtergrondsync(int fd) : fd_(fd), geweigerd_(fd < 0) {}

Achtergrondsync::~Achtergrondsync() {
    wacht();
    sluit();
}

void Achtergrondsync::sluit() {
    if (!ring_) return;
    io_uring_queue_exit(&ring_->ring);
    ring_.reset();
}

bool Achtergrondsync::begin() {
    if (geweigerd_ || bezig()) return false;
    if (!ring_) {
        auto ring = std::make_unique<Ring>();
        // Refused where io_uring is switched off or forbidden.
        if (io_uring_queue_init(2, &ring->ring, 0) != 0) {
            geweigerd_ = true;
            return false;
        }
        ring_ = std::move(ring);
    }
    io_uring_sqe* verzoek = io_uring_get_sqe(&ring_->ring);
    if (!verzoek) return false;
    io_uring_prep_fsync(verzoek, fd_, IORING_FSYNC_DATASYNC);
    if (io_uring_submit(&ring_->ring) != 1) {
        // From now on the closing fsync does everything.
        sluit();
        geweigerd_ = true;
        return false;
    }
    bezig_ = true;
    return true;
}

bool Achtergrondsync::bezig() {
    if (!bezig_) return false;
    io_uring_cqe* klaar = nullptr;
    if (io_uring_peek_cqe(&ring_->ring, &klaar) == 0) {
        oogst(klaar->res);
        io_uring_cqe_seen(&ring_->ring, klaar);
    }
    return bezig_;
}

void Achtergrondsync::wacht() {
    while (bezig_) {
        io_uring_cqe* klaar = nullptr;
        const int r = io_uring_wait_cqe(&ring_->ring, &klaar);
        if (r == 0) {
            oogst(klaar->res);
            io_uring_cqe_seen(&ring_->ring, klaar);
        } else if (r != -EINTR) {
            // The ring is unusable; the closing fsync reports any error of
            // the disk, and closing the ring waits for the request.
            bezig_ = false;
            sluit();
            geweigerd_ = true;
        }
    }
}

void Achtergrondsync::oogst(int resultaat) {
    bezig_ = false;
    if (resultaat >= 0) {
        ++voltooid_;
    } else if (nietgedaan(-resultaat)) {
        // Refused: from now on the closing fsync does everything, and it
        // sees whatever the disk may report, as this one did not look.
        geweigerd_ = true;
    } else if (fout_ == 0) {
        fout_ = -resultaat;
    }
}

#else

struct Achtergrondsync::Ring {};

Achtergrondsync::Achtergrondsync(int fd) : fd_(fd), geweigerd_(true) {}
Achtergrondsync::~Achtergrondsync() = default;
bool Achtergrondsync::begin() { return false; }
bool Achtergrondsync::bezig() { return false; }
void Achtergrondsync::wacht() {}
void Achtergrondsync::oogst(int) {}
void Achtergrondsync::sluit() {}

#endif
