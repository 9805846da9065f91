/*
 * Appends zip entries one after another to an output file and closes them with the directory that
 * lists them. Small contents are compressed and written in one go; a streamed entry gets a
 * provisional header, then its data from the caller, then the same header again with the real
 * figures. Both ways leave a record in ingangen_, from which sluit() builds the directory, so it
 * must run after the figures of the streamed entries are in.
 */
#include "zipschrijver.h"

#include "uitvoerbestand.h"

#include <new>
#include <zlib.h>

namespace {

constexpr std::uint32_t vol32 = 0xFFFFFFFF;
// 1980-01-01 00:00, the first time the format knows: the workbook's bytes
// depend on its contents alone.
constexpr std::uint16_t dostijd = 0, dosdatum = (1 << 5) | 1;
// The extra field every local header keeps: ZIP64 sizes or padding.
constexpr std::uint16_t extralengte = 20;

// Low byte first, bits above 16 dropped: through u32, 0x04034b50 becomes 50 4b 03 04.
void u16(std::string& s, std::uint64_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void u32(std::string& s, std::uint64_t v) {
    u16(s, v & 0xFFFF);
    u16(s, (v >> 16) & 0xFFFF);
}
void u64(std::string& s, std::uint64_t v) {
    u32(s, v & vol32);
    u32(s, v >> 32);
}

// Equality counts as too large: 0xFFFFFFFF in a 32-bit field is itself the marker that sends a
// reader to the ZIP64 field.
bool groot(std::uint64_t v) { return v >= vol32; }

std::string deflatevan(std::string_view inhoud) {
    z_stream z{};
    // The negative window size gives raw deflate, without zlib's header and checksum, as a zip
    // entry requires.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    std::string uit(deflateBound(&z, static_cast<uLong>(inhoud.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inhoud.data()));
    z.avail_in = static_cast<uInt>(inhoud.size());
    z.next_out = reinterpret_cast<Bytef*>(uit.data());
    z.avail_out = static_cast<uInt>(uit.size());
    // One call is enough because the buffer holds deflateBound() bytes. deflateEnd() comes before
    // the test of the result, so zlib's state is released on failure too.
    const int r = deflate(&z, Z_FINISH);
    uit.resize(uit.size() - z.avail_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END) throw std::bad_alloc();
    return uit;
}

}  // namespace

Zipschrijver::Zipschrijver(Uitvoerbestand& uit) : uit_(uit) {}

void Zipschrijver::lokalekop(const Ingang& i, std::string& s) const {
    const bool zip64 = groot(i.ongepakt) || groot(i.gepakt);
    u32(s, 0x04034b50);
    u16(s, zip64 ? 45 : 20);
    u16(s, 0);  // flags: a plain ASCII name, sizes here
    u16(s, 8);  // deflate
    u16(s, dostijd);
    u16(s, dosdatum);
    u32(s, i.crc);
    u32(s, zip64 ? vol32 : i.gepakt);
    u32(s, zip64 ? vol32 : i.ongepakt);
    u16(s, i.naam.size());
    u16(s, extralengte);
    s += i.naam;
    // Either branch appends 20 bytes: 2 + 2 + 8 + 8 or 2 + 2 + 2 + 14. The header's length thus
    // depends on the name alone: 30 + 5 + 20 = 55 for a name of five bytes.
    if (zip64) {
        u16(s, 0x0001);
        u16(s, 16);
        u64(s, i.ongepakt);
        u64(s, i.gepakt);
    } else {
        u16(s, 0xa11e);
        u16(s, 16);
        u16(s, 1);  // aligned to 1 byte: padding only
        s.append(14, '\0');
    }
}

void Zipschrijver::bestand(std::string_view naam, std::string_view inhoud) {
    Ingang i;
    i.naam = naam;
    i.kop = uit_.lengte();
    i.crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(inhoud.data()), static_cast<uInt>(inhoud.size())));
    // This can throw; nothing has been written or recorded yet.
    const std::string data = deflatevan(inhoud);
    i.ongepakt = inhoud.size();
    i.gepakt = data.size();
    std::string kop;
    lokalekop(i, kop);
    uit_.schrijf(kop.data(), kop.size());
    uit_.schrijf(data.data(), data.size());
    ingangen_.push_back(std::move(i));
}

std::size_t Zipschrijver::begin(std::string_view naam) {
    Ingang i;
    i.naam = naam;
    i.kop = uit_.lengte();
    std::string kop;
    // CRC and sizes are still 0, so this takes the padded form.
    lokalekop(i, kop);
    uit_.schrijf(kop.data(), kop.size());
    ingangen_.push_back(std::move(i));
    return ingangen_.size() - 1;
}

void Zipschrijver::einde(std::size_t ingang, std::uint32_t crc, std::uint64_t ongepakt, std::uint64_t gepakt) {
    Ingang& i = ingangen_.at(ingang);
    i.crc = crc;
    i.ongepakt = ongepakt;
    i.gepakt = gepakt;
    std::string kop;
    lokalekop(i, kop);
    // Same name, same length: this covers exactly the header begin() wrote and leaves the data
    // behind it alone.
    uit_.overschrijf(i.kop, kop.data(), kop.size());
}

void Zipschrijver::sluit() {
    const std::uint64_t centraal = uit_.lengte();
    std::string s;
    for (const Ingang& i : ingangen_) {
        // Unlike the local header, this holds only the values that don't fit, in this fixed order.
        // With just the offset too large, it is 8 bytes and the field 12, id and length included.
        std::string extra;
        if (groot(i.ongepakt)) u64(extra, i.ongepakt);
        if (groot(i.gepakt)) u64(extra, i.gepakt);
        if (groot(i.kop)) u64(extra, i.kop);
        const bool zip64 = !extra.empty();
        u32(s, 0x02014b50);
        u16(s, zip64 ? 45 : 20);  // made by: MS-DOS, version 2.0 or 4.5
        u16(s, zip64 ? 45 : 20);
        u16(s, 0);
        u16(s, 8);
        u16(s, dostijd);
        u16(s, dosdatum);
        u32(s, i.crc);
        u32(s, groot(i.gepakt) ? vol32 : i.gepakt);
        u32(s, groot(i.ongepakt) ? vol32 : i.ongepakt);
        u16(s, i.naam.size());
        u16(s, zip64 ? extra.size() + 4 : 0);
        u16(s, 0);  // comment
        u16(s, 0);  // disk
        u16(s, 0);  // internal attributes
        u32(s, 0);  // external attributes
        u32(s, groot(i.kop) ? vol32 : i.kop);
        s += i.naam;
        if (zip64) {
            u16(s, 0x0001);
            u16(s, extra.size());
            s += extra;
        }
        if (s.size() >= (std::size_t{1} << 20)) {
            uit_.schrijf(s.data(), s.size());
            s.clear();
        }
    }
    // The rest must be out before the length is asked: a directory from 1000 to 1200 gives eind
    // 1200 and lengte 200.
    uit_.schrijf(s.data(), s.size());
    s.clear();
    const std::uint64_t eind = uit_.lengte();
    const std::uint64_t lengte = eind - centraal;
    const std::uint64_t aantal = ingangen_.size();
    if (groot(centraal) || groot(lengte) || aantal >= 0xFFFF) {
        u32(s, 0x06064b50);
        // Counts what follows this field: 2 + 2 + 4 + 4 + 4 * 8.
        u64(s, 44);
        u16(s, 45);
        u16(s, 45);
        u32(s, 0);
        u32(s, 0);
        u64(s, aantal);
        u64(s, aantal);
        u64(s, lengte);
        u64(s, centraal);
        // The locator: eind is where the ZIP64 record above starts, directly behind the directory.
        u32(s, 0x07064b50);
        u32(s, 0);
        u64(s, eind);
        u32(s, 1);
    }
    u32(s, 0x06054b50);
    u16(s, 0);
    u16(s, 0);
    u16(s, aantal >= 0xFFFF ? 0xFFFF : aantal);
    u16(s, aantal >= 0xFFFF ? 0xFFFF : aantal);
    u32(s, groot(lengte) ? vol32 : lengte);
    u32(s, groot(centraal) ? vol32 : centraal);
    u16(s, 0);
    uit_.schrijf(s.data(), s.size());
}
