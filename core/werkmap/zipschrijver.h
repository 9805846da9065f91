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
    // A streamed entry: begin() writes its local header and gives its
    // number; the caller then writes its raw deflate data to the file and
    // calls einde() with what that made of it, at any time before sluit().
    std::size_t begin(std::string_view naam);
    void einde(std::size_t ingang, std::uint32_t crc, std::uint64_t ongepakt, std::uint64_t gepakt);
    // The entries from number `aantal` on are taken back (the caller cuts
    // the file back to where the first of them began).
    void terug(std::size_t aantal) { ingangen_.resize(aantal); }
    std::size_t aantal() const { return ingangen_.size(); }
    // The central directory and the end records.
    void sluit();

private:
    struct Ingang {
        std::string naam;
        std::uint32_t crc = 0;
        std::uint64_t ongepakt = 0, gepakt = 0, kop = 0;
    };
    void lokalekop(const Ingang& i, std::string& uit) const;

    Uitvoerbestand& uit_;
    std::vector<Ingang> ingangen_;
};
