// A deliberately plain model of the table format and of the conversion, kept
// apart from the core's own code, for the fuzz targets and the matcher's
// differential tests to compare against.
#pragma once

#include "bevat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {

// Views into the table's bytes, which must outlive them: the entries of a
// line with many ";" share its bytes, so that the model stays linear too.
using Ingangen = std::vector<std::pair<std::string_view, std::string_view>>;

struct Tabel {
    Ingangen ingangen;      // the first `capaciteit` entries
    long long alle = 0;     // every entry in the file
};

// Every ";" of every line ended by a line feed: old text = the bytes before
// it, new text = the c - p - 2 bytes after it (none when that is not positive).
inline Tabel leestabel(std::string_view bytes, std::size_t capaciteit) {
    Tabel t;
    t.ingangen.reserve(std::min<std::size_t>(capaciteit, static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), ';'))));
    std::size_t begin = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        const std::string_view regel = bytes.substr(begin, i + 1 - begin);
        const long long c = static_cast<long long>(regel.size());
        for (long long p = 1; p <= c; ++p) {
            if (regel[static_cast<std::size_t>(p - 1)] != ';') continue;
            ++t.alle;
            if (t.ingangen.size() >= capaciteit) continue;
            const long long n = c - p - 2;
            t.ingangen.emplace_back(regel.substr(0, static_cast<std::size_t>(p - 1)),
                                    n > 0 ? regel.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(n))
                                          : std::string_view());
        }
        begin = i + 1;
    }
    return t;
}

// The Windows-1252 letter pairs, written out one by one.
inline unsigned char klein(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 32);
    switch (b) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return b;
    }
}

// Leftmost, non-overlapping, case ignored; the new text is not searched again.
inline std::string vervang(std::string_view regel, std::string_view oud, std::string_view nieuw) {
    if (oud.empty()) return std::string(regel);
    std::string uit;
    std::size_t i = 0;
    while (i < regel.size()) {
        bool gelijk = i + oud.size() <= regel.size();
        for (std::size_t j = 0; gelijk && j < oud.size(); ++j)
            gelijk = klein(static_cast<unsigned char>(regel[i + j])) == klein(static_cast<unsigned char>(oud[j]));
        if (gelijk) {
            uit += nieuw;
            i += oud.size();
        } else {
            uit += regel[i++];
        }
    }
    return uit;
}

// The table line (from 1) of each of the first `capaciteit` entries.
inline std::vector<long long> tabelregels(std::string_view bytes, std::size_t capaciteit) {
    std::vector<long long> uit;
    long long regel = 1;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        for (std::size_t j = begin; j < i; ++j)
            if (bytes[j] == ';' && uit.size() < capaciteit) uit.push_back(regel);
        ++regel;
        begin = i + 1;
    }
    return uit;
}

// A field as the report is read: cut to 200 characters and "…" (0x85), in
// quotes with quotes doubled where it holds ";", a quote, CR or LF, or
// begins as a formula would ("=", "+", "-", "@", tab, CR: then "'" first).
inline std::string veld(std::string_view tekst) {
    std::string t(tekst.substr(0, 200));
    if (tekst.size() > 200) t += "\x85";
    const bool formule = !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != std::string_view::npos;
    if (!formule && t.find_first_of(";\"\r\n") == std::string::npos) return t;
    std::string uit = formule ? "\"'" : "\"";
    for (const char c : t) uit += c == '"' ? std::string("\"\"") : std::string(1, c);
    return uit + "\"";
}

// What the plain ordered loop over `bevat` makes of an input, line by line:
// the output, the report's rows (without its header), the lines rewritten;
// or the line (from 1) on which `bevat` overflows, where a run stops.
struct Run {
    std::string uitvoer, rijen;
    std::uint64_t omgezet = 0;
    std::optional<std::uint64_t> overloopregel;
};
inline Run zetom(std::string_view tabel, std::size_t capaciteit, std::string_view bestand, std::string_view invoer) {
    const Tabel t = leestabel(tabel, capaciteit);
    const std::vector<long long> regels = tabelregels(tabel, capaciteit);
    const std::string naam = veld(bestand) + ";";
    Run run;
    std::uint64_t nummer = 0;
    std::string_view vorige;  // the fuzz seeds' filler repeats its lines: each is done once
    std::string vorigeuit, vorigerij;
    bool vorigomgezet = false;
    while (!invoer.empty()) {
        const std::size_t lf = invoer.find('\n');
        const std::string_view regel = invoer.substr(0, lf == std::string_view::npos ? invoer.size() : lf + 1);
        invoer.remove_prefix(regel.size());
        ++nummer;
        if (nummer == 1 || regel != vorige) {
            std::size_t k = 0;
            try {
                while (k < t.ingangen.size() && !bevat(regel, t.ingangen[k].first)) ++k;
            } catch (const BevatOverloop&) {
                run.overloopregel = nummer;
                return run;
            }
            vorigomgezet = k < t.ingangen.size() && !t.ingangen[k].first.empty();
            vorigeuit = k < t.ingangen.size() ? vervang(regel, t.ingangen[k].first, t.ingangen[k].second)
                                              : std::string(regel);
            vorigerij = vorigomgezet ? ";" + std::to_string(regels[k]) + ";" + veld(t.ingangen[k].first) + ";" +
                                           veld(t.ingangen[k].second) + ";"
                                     : ";;;;";
            std::string_view tekst = regel;
            if (!tekst.empty() && tekst.back() == '\n') tekst.remove_suffix(1);
            if (!tekst.empty() && tekst.back() == '\r') tekst.remove_suffix(1);
            vorigerij += veld(tekst) + "\r\n";
            vorige = regel;
        }
        run.uitvoer += vorigeuit;
        run.rijen += naam + std::to_string(nummer) + vorigerij;
        run.omgezet += vorigomgezet;
    }
    return run;
}

// The report's rows of a run, or nullopt when it stops at an overflow (and
// leaves no rows).
inline std::optional<std::string> rijen(const std::string& bestand, std::string_view tabel, std::size_t capaciteit,
                                        std::string_view invoer) {
    Run run = zetom(tabel, capaciteit, bestand, invoer);
    if (run.overloopregel) return std::nullopt;
    return std::move(run.rijen);
}

[[noreturn]] inline void mis(const std::string& wat) {
    std::fprintf(stderr, "\nVERSCHIL: %s\n", wat.c_str());
    std::abort();
}

inline void schrijf(const std::filesystem::path& pad, std::string_view inhoud) {
    std::ofstream f(pad, std::ios::binary | std::ios::trunc);
    f.write(inhoud.data(), static_cast<std::streamsize>(inhoud.size()));
    if (!f) mis("kan " + pad.string() + " niet schrijven");
}

// The fuzz input in parts, split at each "\n--8<--\n"; missing parts are empty.
inline std::vector<std::string_view> delen(const std::uint8_t* data, std::size_t grootte, std::size_t aantal) {
    constexpr std::string_view schaar = "\n--8<--\n";
    std::string_view rest(reinterpret_cast<const char*>(data), grootte);
    std::vector<std::string_view> uit;
    while (uit.size() + 1 < aantal) {
        const std::size_t p = rest.find(schaar);
        if (p == std::string_view::npos) break;
        uit.push_back(rest.substr(0, p));
        rest.remove_prefix(p + schaar.size());
    }
    uit.push_back(rest);
    uit.resize(aantal);
    return uit;
}

// What a fuzz input of fuzz_omzetting stands for: a flag byte (bit 0: the
// EZ table; bit 1: the input begins with 32760 extra 'x', so lines reach the
// overflow bound of `bevat`; bit 2: the next byte d puts 1 + 17 d bytes of
// the input past the run's first 1 MiB block, after filler lines), then the
// table file, "\n--8<--\n", and the input file.
struct Omzetgeval {
    bool bv = true;
    std::string_view tabel;
    std::string invoer;
};
inline Omzetgeval omzetgeval(const std::uint8_t* data, std::size_t grootte) {
    Omzetgeval g;
    if (grootte == 0) return g;
    g.bv = (data[0] & 1) == 0;
    const bool lang = (data[0] & 2) != 0;
    const bool blok = (data[0] & 4) != 0 && grootte > 1;
    const std::size_t afstand = blok ? 1 + 17 * std::size_t{data[1]} : 0;
    const std::size_t kop = blok ? 2 : 1;
    const auto d = delen(data + kop, grootte - kop, 2);
    g.tabel = d[0];
    if (blok) {
        std::size_t vulling = (std::size_t{1} << 20) - afstand;
        for (; vulling > 32002; vulling -= 32002) g.invoer += std::string(32000, 'f') + "\r\n";
        if (vulling > 0) g.invoer += std::string(vulling - 1, 'g') + "\n";
    }
    if (lang) g.invoer += std::string(32760, 'x');
    g.invoer += d[1];
    return g;
}

}  // namespace model
