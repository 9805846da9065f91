// Deflate on several threads at once, for a stream too large to compress
// on one while the conversion goes on: the stream is cut into pieces of
// stukgrootte bytes, each compressed by zlib on its own (raw deflate, no
// window shared with the piece before, ending at a byte with a sync flush),
// and written in order; the pieces together are one deflate stream, which
// sluit() ends. The CRC-32 of the whole is zlib's too, the pieces' joined
// by crc32_combine. At most 2 pieces per thread (and one) are held at a time.
//
// The compression never holds up the run: a piece that comes while every
// thread is busy is stored as it is, at once on the caller's thread
// (deflate's stored blocks, by zlib at level 0). A large report written
// quickly is then partly uncompressed; one that the threads keep up with is
// compressed whole. Pieces of 256 kB keep a thread's input and output in its
// core's cache and the pieces held small.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Uitvoerbestand;

// The CRC-32 of A followed by B from theirs and B's length, of any size.
std::uint32_t crc32samen(std::uint32_t a, std::uint32_t b, std::uint64_t lengteb);

class Inpakker {
public:
    static constexpr std::size_t stukgrootte = std::size_t{1} << 18;

    // Writes to `uit` from where it stands; `draden` threads of its own (none:
    // on the caller's thread).
    Inpakker(Uitvoerbestand& uit, unsigned draden);
    ~Inpakker();
    Inpakker(const Inpakker&) = delete;
    Inpakker& operator=(const Inpakker&) = delete;

    void schrijf(const char* data, std::size_t n);
    // Everything so far compressed and in the file; a piece ends here.
    void leeg();
    // Ends the stream after leeg().
    void sluit();

    // What stands in the file after leeg(): to come back to with herstel(),
    // once the file is cut back to `gepakt` bytes after the stream's start.
    struct Stand {
        std::uint32_t crc = 0;
        std::uint64_t ongepakt = 0, gepakt = 0;
    };
    Stand stand() const { return stand_; }
    void herstel(const Stand& s);

private:
    struct Stuk {
        std::string in;
        std::unique_ptr<char[]> uit;
        std::size_t ruimte = 0, lengte = 0;  // of uit
        std::uint32_t crc = 0;
        bool klaar = false;
    };
    void werker();
    static void pak(Stuk& s, void* z);
    void geefstuk();
    // Writes out the pieces that are done, in order; waits for the first
    // with `wachten`.
    void schrijfklaar(bool wachten);

    Uitvoerbestand& uit_;
    Stand stand_;
    std::string huidig_;
    std::mutex slot_;
    std::condition_variable werk_, klaar_;
    std::deque<Stuk*> rij_;             // in order, given to the threads or done
    std::deque<Stuk*> tedoen_;          // not yet taken by a thread
    std::vector<std::unique_ptr<Stuk>> stukken_;
    std::vector<Stuk*> vrij_;
    std::size_t maxstukken_ = 1;
    bool stoppen_ = false;
    std::exception_ptr fout_;
    std::size_t onderweg_ = 0;  // pieces given to the threads and not yet done
    void* eigen_ = nullptr;  // the caller's z_stream, without threads
    void* opslag_ = nullptr;  // the caller's, at level 0
    std::vector<std::thread> draden_;
};
