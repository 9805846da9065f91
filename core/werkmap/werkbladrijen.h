// The rows of the report's sheet in a workbook: one per line, the same
// fields as the CSV report's, each text a text cell so that a spreadsheet
// keeps codes, dates and formulas as the characters of the line; the line
// and table line numbers are numbers. Rows carry no cell references: each
// row has all six cells, empty ones as <c/>, so rows made apart on several
// threads join in any order they are handed over.
#pragma once

#include "gedeeldeteksten.h"
#include "ingang.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kolommen = 6;
// The rows of a sheet below its header row: spreadsheets hold 1048576.
inline constexpr std::uint64_t bladrijen = 1048575;

// The widest cell of each column so far, in characters; written from
// several threads at once.
class Kolombreedtes {
public:
    void meet(int kolom, std::size_t tekens) {
        std::atomic<std::uint32_t>& b = breedte_[kolom];
        const auto t = static_cast<std::uint32_t>(std::min<std::size_t>(tekens, 0xFFFF));
        std::uint32_t nu = b.load(std::memory_order_relaxed);
        while (t > nu && !b.compare_exchange_weak(nu, t, std::memory_order_relaxed)) {
        }
    }
    std::uint32_t breedte(int kolom) const { return breedte_[kolom].load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> breedte_[kolommen] = {};
};

// The header row, bold: the same names as the CSV report's.
std::string werkbladkop();

class Werkbladrijen {
public:
    // `bestand` as the rows name the input (UTF-8); the texts are cut to
    // `tekens` characters, followed by "…". The report holds `eerder` rows
    // of the inputs before; a row that starts a new sheet gets a NUL before it.
    Werkbladrijen(std::string_view bestand, const std::vector<Ingang>& ingangen, const std::vector<std::int64_t>& tabelregels,
                  std::size_t tekens, std::uint64_t eerder, Kolombreedtes& breedtes, Gedeeldeteksten& teksten);

    // The bytes a row of a line of `n` bytes may take.
    std::size_t ruimte(std::size_t n) const;
    // Writes the row of line `regel` (`tekst` without its line end),
    // rewritten by entry `nummer` (0: none), at `o`, which has ruimte()
    // bytes; returns its end.
    char* schrijfrij(char* o, std::uint64_t regel, std::string_view tekst, int nummer) const;

private:
    std::string bestand_;  // "<row>" and the first cell
    std::string ingangen_;  // per entry its three cells, at [begin_[k - 1], begin_[k])
    std::vector<std::size_t> begin_;
    std::vector<std::uint32_t> breedteoud_, breedtenieuw_, breedteregel_;
    std::size_t tekens_;
    std::uint64_t eerder_;
    std::size_t grootsteingang_ = 16;
    Kolombreedtes& breedtes_;
};
