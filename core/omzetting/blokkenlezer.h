// An input read in large blocks for a run: the blocks themselves, the next
// one read ahead while threads work on the lines of this one, and the line
// carried over from one block into the next, with its bound.
#pragma once

#include "bestanden.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

inline constexpr std::size_t blokgrootte = std::size_t{1} << 20;

// Thrown when the line carried over reaches the bound before its end was
// read; `tekens`: its length so far.
struct Regeltelang {
    std::size_t tekens;
};

class Blokkenlezer {
public:
    // A line carried over that reaches `regelgrens` bytes stops the run.
    // The first block is as large as `lengte` (the size when opened) and
    // one byte more, up to a whole block: a small input needs no more; once
    // an input fills it, the blocks are whole.
    Blokkenlezer(Invoerbron& in, std::size_t regelgrens, std::uint64_t lengte = blokgrootte)
        : in_(in), grens_(regelgrens), eerstegrootte_(eerstegrootte(lengte)), eerste_(nieuwblok(eerstegrootte_)) {}

    // Moves on to the next block: the one read ahead, or else read now.
    // False at the end of the file. The error of a read ahead comes here.
    bool volgende();
    const char* data() const { return blok_; }
    std::size_t lengte() const { return n_; }
    // Where `p`, in the block, stands in the file; the bytes read so far.
    std::uint64_t plek(const char* p) const { return voor_ + static_cast<std::uint64_t>(p - blok_); }
    std::uint64_t gelezen() const { return voor_ + n_; }
    // Where the part of the block not yet handed out begins, in the file.
    std::uint64_t verwerkt() const { return voor_ + positie_; }

    // Completes the line carried over with the start of the block: the
    // whole line, its line feed included, when it ends in this block;
    // otherwise empty, and all of the block goes to it.
    std::string sluitregel();
    // The whole lines from there up to the block's last line feed; empty
    // when it holds none.
    std::string_view heleregels();
    // The bytes after the block's last line feed begin the line carried over.
    void bewaarrest();
    // After the end: the last line, which lacks a line feed; empty for none.
    const std::string& laatsteregel() const { return rest_; }

    // Reads the next block into the other buffer now (made the first time);
    // its error waits until volgende().
    void leesvooruit();

private:
    // A block that starts on a page boundary, as the page cache does: copying
    // out of the cache into a buffer at another offset within a page runs at
    // little more than half the speed on the processors measured.
    static constexpr std::align_val_t uitlijning{4096};
    struct Vrijgave {
        void operator()(char* p) const { ::operator delete[](p, uitlijning); }
    };
    using Blok = std::unique_ptr<char[], Vrijgave>;
    static Blok nieuwblok(std::size_t grootte = blokgrootte) { return Blok(new (uitlijning) char[grootte]); }
    // Whole pages, the last with room for one byte past `lengte`.
    static std::size_t eerstegrootte(std::uint64_t lengte) {
        return lengte >= blokgrootte ? blokgrootte : (static_cast<std::size_t>(lengte) + 4096) & ~std::size_t{4095};
    }
    std::size_t ruimte(const char* blok) const { return blok == eerste_.get() ? eerstegrootte_ : blokgrootte; }

    // Appends [a, b) to the line carried over, within the bound.
    void verleng(const char* a, const char* b);

    Invoerbron& in_;
    std::size_t grens_;
    std::size_t eerstegrootte_;  // of eerste_
    Blok eerste_;
    Blok tweede_;
    char* blok_ = eerste_.get();
    std::size_t n_ = 0;
    std::uint64_t voor_ = 0;   // the bytes of the file before the block
    std::size_t positie_ = 0;  // how far the block has been handed out
    std::string rest_;         // the line carried over, never grens_ bytes long
    // A block read ahead, and the error of that read.
    char* vooruit_ = nullptr;
    std::size_t vooruitn_ = 0;
    std::exception_ptr vooruitfout_;
};
