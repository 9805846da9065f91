#include "werkploeg.h"

#include "proces.h"
#include "processoren.h"
#include "signalenbuiten.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <system_error>

Werkploeg& Werkploeg::gedeeld() {
    // Never destroyed: its threads wait until the process ends, and no
    // destructor at exit has to stop them.
    static Werkploeg* ploeg = new Werkploeg(std::clamp<std::size_t>(bruikbareprocessoren(), 1, maxgrootte));
    return *ploeg;
}

Werkploeg::Werkploeg(std::size_t grootte) : grootte_(std::clamp<std::size_t>(grootte, 1, maxgrootte)) {}

Werkploeg::~Werkploeg() {
    {
        std::lock_guard<std::mutex> l(slot_);
        stoppen_ = true;
    }
    nieuw_.notify_all();
    for (std::thread& d : draden_) d.join();
}

void Werkploeg::doe(std::size_t deel) {
    try {
        (*taak_)(deel);
    } catch (...) {
        fouten_[deel] = std::current_exception();
    }
}

void Werkploeg::werk() {
    std::unique_lock<std::mutex> l(slot_);
    for (;;) {
        nieuw_.wait(l, [&] { return stoppen_ || volgende_ < delen_; });
        if (stoppen_) return;
        const std::size_t deel = volgende_++;
        l.unlock();
        doe(deel);
        l.lock();
        if (--bezig_ == 0) klaar_.notify_all();
    }
}

bool Werkploeg::metdraden() {
    // A child after fork has none of the threads, and may not wait for them.
    if (eigenaar_ != 0 && eigenaar_ != systeem::procesnummer()) return false;
    // Started once, when first needed; a thread that cannot be started
    // leaves its parts to the others.
    if (draden_.empty()) {
        eigenaar_ = systeem::procesnummer();
        [[maybe_unused]] const Signalenbuiten zonder{};
        try {
            draden_.reserve(grootte_ - 1);
            for (std::size_t i = 1; i < grootte_; ++i) draden_.emplace_back([this] { werk(); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    return !draden_.empty();
}

void Werkploeg::voeruit(std::size_t n, const std::function<void(std::size_t)>& taak,
                        const std::function<void()>& intussen) {
    // A second user, on another thread or from within a part, would take
    // the first one's parts: refused at once.
    if (bezet_.exchange(true, std::memory_order_acquire))
        throw std::logic_error("Werkploeg::voeruit: de ploeg werkt al aan een ander stuk werk");
    struct Vrij {
        std::atomic<bool>& bezet;
        ~Vrij() { bezet.store(false, std::memory_order_release); }
    } vrij{bezet_};

    n = std::min(n, grootte_);
    fouten_.assign(n, nullptr);
    taak_ = &taak;
    const bool draden = n > 1 && metdraden();
    if (draden) {
        {
            std::lock_guard<std::mutex> l(slot_);
            delen_ = n;
            volgende_ = 0;
            bezig_ = n;
        }
        nieuw_.notify_all();
    }
    // Meanwhile, with threads or without: then the parts that are left.
    std::exception_ptr eigen;
    if (intussen) {
        try {
            intussen();
        } catch (...) {
            eigen = std::current_exception();
        }
    }
    if (!draden) {
        for (std::size_t deel = 0; deel < n; ++deel) doe(deel);
        taak_ = nullptr;
        for (std::exception_ptr& f : fouten_)
            if (f) std::rethrow_exception(f);
        if (eigen) std::rethrow_exception(eigen);
        return;
    }
    // The calling thread takes parts too, until none is left.
    std::unique_lock<std::mutex> l(slot_);
    while (volgende_ < delen_) {
        const std::size_t deel = volgende_++;
        l.unlock();
        doe(deel);
        l.lock();
        --bezig_;
    }
    klaar_.wait(l, [&] { return bezig_ == 0; });
    taak_ = nullptr;
    delen_ = 0;
    l.unlock();
    for (std::exception_ptr& f : fouten_)
        if (f) std::rethrow_exception(f);
    if (eigen) std::rethrow_exception(eigen);
}
