// What a spreadsheet does to a table that it opens and saves again, found
// entry by entry: a header row taken for an entry, fields in double quotes,
// blanks at a text's ends, a tab for a ";", a byte order mark, UTF-8 in place
// of Windows-1252; and entries that no line can reach, as every line long
// enough for their old text overflows the test of an earlier entry.
#pragma once

#include "tabelcontrole.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Each finding of an entry begins "ingang N: ": what begins "ingang N " (no
// colon) says that entry N is never chosen for an earlier old text in its own.
class Valkuilen {
public:
    using Melder = std::function<void(Bevinding)>;
    explicit Valkuilen(Melder meld) : meld_(std::move(meld)) {}

    // Entry after entry of one table file, in the order of loading, with the
    // line it comes from. The old texts of one line are each a prefix of the
    // next, and are scanned only past the one before, so that the time stays
    // linear in the bytes of the table.
    void ingang(std::string_view oud, std::string_view nieuw, std::int64_t regel);
    // After the last entry: what needs all of them (the header row).
    void einde();

private:
    struct Oudscan {  // what is known of the old text scanned so far
        std::int64_t regel = 0;
        const char* begin = nullptr;
        std::size_t lengte = 0;
        bool cijfer = false;
        bool nietwit = false;    // a non-blank byte seen
        bool tabnawit = false;   // a tab after one
        bool tabbinnen = false;  // a non-blank after such a tab
    };
    void scan(std::string_view oud, std::int64_t regel);
    // Whether the new text holds a digit: the new texts of one line are each
    // a suffix of the one before, so the line's last digit tells.
    bool nieuwcijfer(std::string_view nieuw, std::int64_t regel);
    void utf8(std::string_view tekst, std::int64_t regel);

    Melder meld_;
    Oudscan oud_;
    std::int64_t nieuwregel_ = 0;
    const char* laatstecijfer_ = nullptr;  // in the new text of the line nieuwregel_
    std::size_t ingangen_ = 0;
    // The shortest old text so far, and its entry and line.
    std::size_t kortste_ = 0, kortsteingang_ = 0;
    std::int64_t kortsteregel_ = 0;
    // Entry 1, kept for einde(), and the other entries with a digit.
    bool eerstezondercijfer_ = false;
    std::int64_t eersteregel_ = 0;
    std::string eerste_;
    std::string eersteoud_;
    std::size_t anderemetcijfer_ = 0;
    std::int64_t utf8gescand_ = 0;  // the last line scanned for UTF-8
    bool utf8gevonden_ = false;
};
