// The progress bar of a run: the one rule of where it sets a width, for
// each way of passing the input on (line by line, in stretches, in blocks).
#pragma once

#include "hoofdscherm.h"

#include <cstddef>
#include <cstdint>

class Voortgang {
public:
    Voortgang(Hoofdscherm& scherm, std::uint64_t lengte) : scherm_(scherm), lengte_(lengte) {}

    // Fill width for byte number i: 1 + i * (W / length), W asked now. The
    // length is the size the input had when it was opened: bytes beyond it
    // keep the bar full, and with a size of 0 it fills at the end (klaar).
    void bereikt(std::uint64_t i);
    // As bereikt() at each line end in [stuk, stuk + n), `voor` bytes into
    // the file: only the ones that set a width are looked for.
    void regeleinden(const char* stuk, std::size_t n, std::uint64_t voor);
    // As regeleinden(), and bereikt() at their end.
    void regelsbereikt(const char* stuk, std::size_t n, std::uint64_t voor) {
        regeleinden(stuk, n, voor);
        bereikt(voor + n);
    }
    // After the last byte, `gelezen` bytes in all.
    void klaar(std::uint64_t gelezen) {
        if (lengte_ == 0 && gelezen > 0) zet(1, 1);
    }
    // The next byte number at which bereikt() sets a width (the last one
    // aside).
    std::uint64_t volgende() const { return volgende_; }

private:
    // The bar moves in steps of this many input bytes, and at the last byte.
    static constexpr std::uint64_t stap = std::uint64_t{1} << 16;

    void zet(std::uint64_t i, std::uint64_t lengte);

    Hoofdscherm& scherm_;
    std::uint64_t lengte_;
    std::uint64_t volgende_ = stap;
    std::uint64_t laatste_ = 0;
};
