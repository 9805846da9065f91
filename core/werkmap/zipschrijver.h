// The zip container of a workbook, written front to back into an output
// file: entries compressed with deflate (zlib), a central directory at the
// end, and ZIP64 records where a size or an offset passes 4 GiB. An entry
// that is streamed gets its sizes and CRC in its local header afterwards
// (Uitvoerbestand::overschrijf): the header keeps room for the ZIP64 field,
// which holds padding (the "data stream alignment" field, 0xa11e) when the
// sizes fit in 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Uitvoerbestand;

class Zipschrijver {
public:
    explicit Zipschrijver(Uitvoerbestand& uit);

    // A small entry whole: compressed at once.
    void bestand(std::string_view naam, std::string_view inhoud);
    // A streamed entry: begin() writes its local header; the caller then
    // writes its raw deflate data to the file and calls einde() with what
    // that made of it.
    void begin(std::string_view naam);
    void einde(std::uint32_t crc, std::uint64_t ongepakt, std::uint64_t gepakt);
    // The central directory and the end records.
    void sluit();

    // Where the entry begun last starts its data.
    std::uint64_t databegin() const { return databegin_; }

private:
    struct Ingang {
        std::string naam;
        std::uint32_t crc = 0;
        std::uint64_t ongepakt = 0, gepakt = 0, kop = 0;
    };
    void lokalekop(const Ingang& i, std::string& uit) const;

    Uitvoerbestand& uit_;
    std::vector<Ingang> ingangen_;
    std::uint64_t databegin_ = 0;
};
