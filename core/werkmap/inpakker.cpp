/*
 * Cuts a byte stream into pieces, has each one deflated by a worker or by the caller, and puts the
 * results into the file in their first order. schrijf() fills huidig_, geefstuk() passes a full
 * piece on, and schrijfklaar() writes from the front of rij_ and adds each piece's CRC and lengths
 * to stand_. The workers touch only tedoen_, onderweg_, fout_ and the piece they hold; slot_
 * guards what they share with the caller. leeg() has to come before herstel(), and sluit() before
 * destruction.
 */
#include "inpakker.h"

#include "signalenbuiten.h"
#include "uitvoerbestand.h"

#include <memory>
#include <new>
#include <system_error>
#include <zlib.h>

namespace {

// Fast, as the report must not slow the run down much; the rows' markup
// repeats, so even this level shrinks them tenfold.
constexpr int niveau = 1;

// The negative window size asks zlib for raw deflate, without header or checksum. The stream stays
// at one heap address because zlib's state points back to it.
z_stream* nieuwestroom(int n = niveau) {
    auto z = std::make_unique<z_stream>();
    *z = z_stream{};
    if (deflateInit2(z.get(), n, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    return z.release();
}

void weg(void* z) {
    if (!z) return;
    deflateEnd(static_cast<z_stream*>(z));
    delete static_cast<z_stream*>(z);
}

// crc32_combine with a length of any size: zlib takes a long, 32 bits on Windows.
std::uint32_t voegsamen(std::uint32_t a, std::uint32_t b, std::uint64_t lengte) {
    // Combining with a CRC of 0 only shifts `a` over that many bytes, so long lengths go in steps
    // and `b` joins last. 2.5 GiB takes two steps of 1 GiB and a final call with 0.5 GiB.
    constexpr std::uint64_t stap = std::uint64_t{1} << 30;
    while (lengte > stap) {
        a = static_cast<std::uint32_t>(crc32_combine(a, 0, static_cast<z_off_t>(stap)));
        lengte -= stap;
    }
    return static_cast<std::uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(lengte)));
}

}  // namespace

std::uint32_t crc32samen(std::uint32_t a, std::uint32_t b, std::uint64_t lengte) { return voegsamen(a, b, lengte); }

Inpakker::Inpakker(Uitvoerbestand& uit, unsigned draden) : uit_(uit) {
    huidig_.reserve(stukgrootte);
    try {
        [[maybe_unused]] const Signalenbuiten zonder{};
        for (unsigned i = 0; i < draden; ++i) draden_.emplace_back([this] { werker(); });
    } catch (const std::system_error&) {
        // Fewer threads then, or none.
    }
    if (draden_.empty()) eigen_ = nieuwestroom();
    maxstukken_ = 2 * draden_.size() + 1;
}

Inpakker::~Inpakker() {
    {
        // Set under the lock, or a worker that has just tested the condition could miss the
        // wake-up and join() would hang. Pieces still in tedoen_ are dropped.
        const std::lock_guard<std::mutex> l(slot_);
        stoppen_ = true;
    }
    werk_.notify_all();
    for (std::thread& d : draden_) d.join();
    weg(eigen_);
    weg(opslag_);
}

void Inpakker::pak(Stuk& s, void* zp) {
    auto* z = static_cast<z_stream*>(zp);
    deflateReset(z);
    s.crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.in.data()), static_cast<uInt>(s.in.size())));
    const std::size_t nodig = deflateBound(z, static_cast<uLong>(s.in.size())) + 16;
    if (s.ruimte < nodig) {
        // The old buffer goes first, so that the two are not held at once.
        s.uit.reset();
        s.uit.reset(new char[nodig]);
        s.ruimte = nodig;
    }
    z->next_in = reinterpret_cast<Bytef*>(s.in.data());
    z->avail_in = static_cast<uInt>(s.in.size());
    z->next_out = reinterpret_cast<Bytef*>(s.uit.get());
    z->avail_out = static_cast<uInt>(s.ruimte);
    const int r = deflate(z, Z_SYNC_FLUSH);
    // Output room left over shows that the flush is complete; with none left, zlib could still
    // hold bytes back.
    if ((r != Z_OK && r != Z_BUF_ERROR) || z->avail_in != 0 || z->avail_out == 0) throw std::bad_alloc();
    s.lengte = s.ruimte - z->avail_out;
}

void Inpakker::werker() {
    void* z = nullptr;
    std::unique_lock<std::mutex> l(slot_);
    for (;;) {
        werk_.wait(l, [&] { return stoppen_ || !tedoen_.empty(); });
        if (stoppen_) break;
        Stuk* s = tedoen_.front();
        tedoen_.pop_front();
        // The piece is out of tedoen_, so no other worker can take it, and the caller leaves it
        // alone until klaar is set: it needs no lock here.
        l.unlock();
        std::exception_ptr fout;
        try {
            if (!z) z = nieuwestroom();
            pak(*s, z);
        } catch (...) {
            fout = std::current_exception();
        }
        l.lock();
        if (fout && !fout_) fout_ = fout;
        // Set after a failure too, or a caller waiting for this piece would never wake;
        // schrijfklaar() looks at fout_ before it writes anything.
        s->klaar = true;
        --onderweg_;
        klaar_.notify_all();
    }
    l.unlock();
    weg(z);
}

void Inpakker::geefstuk() {
    if (huidig_.empty()) return;
    Stuk* s = nullptr;
    {
        std::unique_lock<std::mutex> l(slot_);
        if (vrij_.empty() && stukken_.size() >= maxstukken_) {
            // schrijfklaar() takes slot_ itself, so it must be free here. Only the caller's thread
            // changes vrij_, which lets the loop read it without the lock.
            l.unlock();
            while (vrij_.empty()) schrijfklaar(true);
            l.lock();
        }
        if (vrij_.empty()) {
            stukken_.push_back(std::make_unique<Stuk>());
            vrij_.push_back(stukken_.back().get());
        }
        s = vrij_.back();
        vrij_.pop_back();
    }
    // The piece's old buffer comes back as huidig_, so recycled pieces need no new allocation.
    s->in.swap(huidig_);
    huidig_.clear();
    if (huidig_.capacity() < stukgrootte) huidig_.reserve(stukgrootte);
    s->klaar = false;
    if (draden_.empty()) {
        pak(*s, eigen_);
        s->klaar = true;
        const std::lock_guard<std::mutex> l(slot_);
        rij_.push_back(s);
    } else {
        bool opslaan = false;
        {
            const std::lock_guard<std::mutex> l(slot_);
            // Every thread busy: the rows come faster than they can be
            // compressed, and this piece is stored at once, here.
            opslaan = onderweg_ >= draden_.size();
            if (!opslaan) {
                ++onderweg_;
                // Only the caller's thread appends to rij_, which keeps the pieces in stream order
                // whoever compresses them.
                rij_.push_back(s);
                tedoen_.push_back(s);
            }
        }
        if (opslaan) {
            if (!opslag_) opslag_ = nieuwestroom(0);
            pak(*s, opslag_);
            s->klaar = true;
            const std::lock_guard<std::mutex> l(slot_);
            rij_.push_back(s);
        } else {
            werk_.notify_one();
        }
    }
    schrijfklaar(false);
}

void Inpakker::schrijfklaar(bool wachten) {
    std::unique_lock<std::mutex> l(slot_);
    for (;;) {
        if (fout_) std::rethrow_exception(fout_);
        if (rij_.empty()) return;
        Stuk* s = rij_.front();
        if (!s->klaar) {
            if (!wachten) return;
            klaar_.wait(l, [&] { return s->klaar; });
            // Back to the top, so that an error of the worker is seen before the piece is written.
            continue;
        }
        if (fout_) std::rethrow_exception(fout_);
        rij_.pop_front();
        // The file is written without the lock, so the workers go on meanwhile; the piece is in no
        // queue now.
        l.unlock();
        uit_.schrijf(s->uit.get(), s->lengte);
        stand_.crc = voegsamen(stand_.crc, s->crc, s->in.size());
        stand_.ongepakt += s->in.size();
        stand_.gepakt += s->lengte;
        l.lock();
        vrij_.push_back(s);
        // One piece written is enough for a waiting caller; those after it go out only if they are
        // done already.
        wachten = false;
    }
}

void Inpakker::schrijf(const char* data, std::size_t n) {
    while (n > 0) {
        // With 262000 bytes in huidig_ and 500 to come, 144 fill the piece and 356 start the next.
        const std::size_t deel = std::min(n, stukgrootte - huidig_.size());
        huidig_.append(data, deel);
        data += deel;
        n -= deel;
        if (huidig_.size() >= stukgrootte) geefstuk();
    }
}

void Inpakker::leeg() {
    geefstuk();
    for (;;) {
        {
            const std::lock_guard<std::mutex> l(slot_);
            if (rij_.empty()) {
                if (fout_) std::rethrow_exception(fout_);
                return;
            }
        }
        schrijfklaar(true);
    }
}

void Inpakker::sluit() {
    leeg();
    // An empty last block with fixed codes: the end of the stream.
    static const char einde[2] = {3, 0};
    uit_.schrijf(einde, 2);
    // The closing block holds no data, so the CRC and the unpacked length stay as they are.
    stand_.gepakt += 2;
}

void Inpakker::herstel(const Stand& s) {
    huidig_.clear();
    stand_ = s;
}
