// The report as a workbook (Office Open XML, .xlsx): the sheet "Verslag"
// with a row per line, its header row bold and frozen, an autofilter and
// columns as wide as their cells, and the sheet "Samenvatting" with each
// input's totals and the table lines that no line used.
//
// The rows are streamed: compressed on threads of its own as they come
// (Inpakker) and never held whole. What must stand before them in the
// sheet (the columns' widths, the sheet's size) is known only at the end:
// the sheet starts with a stored deflate block of fixed size that
// voltooi() fills in then, padded with spaces.
//
// A sheet holds 1048576 rows, as spreadsheets do: past that the rows go on
// in "Verslag 2" and so on, each with the header row. The rows say where a
// sheet is full by a NUL byte before the row that starts the next one
// (werkbladrijen.h); no row's text has one.
#pragma once

#include "inpakker.h"
#include "werkbladrijen.h"
#include "zipschrijver.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Uitvoerbestand;


class Werkmap {
public:
    // Written into `uit` from its start. Throws Bestandsfout.
    explicit Werkmap(Uitvoerbestand& uit);
    ~Werkmap();

    // Whole rows of the sheet, in order.
    void schrijf(const char* data, std::size_t n);
    // The place, in bytes given to schrijf(), that terug() may go back to:
    // the bytes given after it are all that terug() takes back. From any
    // thread; noted when schrijf() reaches it.
    void merkbij(std::uint64_t plek) { merk_.store(plek, std::memory_order_release); }
    // Takes back what was given after `plek`, which merkbij() named or which
    // is all given so far. Throws Bestandsfout.
    void terug(std::uint64_t plek);

    struct Bestand {
        std::string naam;  // UTF-8
        std::uint64_t regels = 0, omgezet = 0;
    };
    struct Tabel {
        std::string naam;  // UTF-8
        std::vector<std::int64_t> ongebruikt;  // table lines, ascending
    };
    // Ends the sheet of `rijen` rows after the header and writes the rest.
    // Throws Bestandsfout.
    void voltooi(std::uint64_t rijen, const std::vector<Bestand>& bestanden, const std::vector<Tabel>& tabellen);

    Kolombreedtes breedtes;
    Gedeeldeteksten teksten;

private:
    struct Blad {
        std::size_t ingang = 0;        // in the zip container
        std::uint64_t blokbegin = 0;   // its stored block of the start
        Inpakker::Stand romp;          // all after that block, once ended
    };
    void beginblad();
    void eindigblad(const std::string& staart);

    Uitvoerbestand& uit_;
    Zipschrijver zip_;
    std::vector<Blad> bladen_;  // the last one is being written
    std::unique_ptr<Inpakker> pakker_;
    std::uint64_t gegeven_ = 0;
    std::atomic<std::uint64_t> merk_{~std::uint64_t{0}};
    struct Merk {
        std::uint64_t plek = 0;
        std::uint64_t bestand = 0;  // the file's length then
        Inpakker::Stand stand;
        std::size_t bladen = 0, ingangen = 0;
    };
    std::optional<Merk> gemerkt_;
};

// "1–17, 19, 23–1205": ascending numbers as ranges (UTF-8, an en dash).
std::string reeksen(const std::vector<std::int64_t>& nummers);
