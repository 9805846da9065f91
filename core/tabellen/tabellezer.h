// The format of a conversion table file, read in one place for the loading
// and for the check: lines ended by a LF, numbered from 1; every ";" in a
// line one entry, its old text before the ";" and its new text as
// nieuwetekst() says; entries past the capacity left out; bytes after the
// last LF no line at all.
#pragma once

#include "nieuwetekst.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An entry of a table line: views into that line.
struct Tabelingang {
    std::string_view oud, nieuw;
    std::int64_t regel;  // the line's number
};

// Where a table's bytes come from: the next of them at each call, in order,
// valid until the next call, empty only at the end; throws Bestandsfout when
// they cannot be read. A table file, or bytes in memory (the fuzz targets).
using Tabelbron = std::function<std::string_view()>;

// Reads a table from `bron` line by line, with room for `capaciteit`
// entries; holds only the line being given (and a block), whatever the
// table's size.
class Tabellezer {
public:
    Tabellezer(Tabelbron bron, std::size_t capaciteit);

    // Goes to the next line ended by a LF; false when there is none. A line
    // that is only a LF gives nothing to anyone: it is counted, not given.
    bool volgende();

    // The current line, with its LF, and its number.
    std::string_view regel() const { return regel_; }
    std::int64_t nummer() const { return nummer_; }
    // The current line as a string of its own, taken over without a copy
    // when it was long enough to be put together from blocks; regel() is
    // then no longer to be used.
    std::string neemregel();
    // The ";" in it: how many, where the first and the last stand.
    std::size_t puntkommas() const { return puntkommas_; }
    std::size_t eerstepuntkomma() const { return eerste_; }
    std::size_t laatstepuntkomma() const { return laatste_; }
    // The entries it gives within the capacity: those of its first ";".
    std::size_t ingangen() const { return plekken_.size(); }
    // Where the ";" of entry k of the line stands.
    std::size_t puntkomma(std::size_t k) const { return plekken_[k]; }
    Tabelingang ingang(std::size_t k) const {
        return {regel_.substr(0, plekken_[k]), nieuwetekst(regel_, plekken_[k]), nummer_};
    }

    // Entries within the capacity so far; entries past it, and the line of
    // the first of those (0: none).
    std::size_t gegeven() const { return gegeven_; }
    long long teveel() const { return teveel_; }
    std::int64_t eersteteveel() const { return eersteteveel_; }
    bool vol() const { return gegeven_ >= capaciteit_; }

    // Lines ended by a LF so far, those only a LF among them.
    std::int64_t regels() const { return regels_; }
    // Once volgende() gave false: the bytes after the last LF.
    std::string_view staart() const { return rest_; }

private:
    bool vul();

    Tabelbron bron_;
    std::size_t capaciteit_;
    bool einde_ = false;
    const char* p_ = nullptr;
    const char* e_ = nullptr;
    std::string rest_;  // the start of a line that goes on in the next block
    std::string lang_;  // such a line, once whole
    std::string_view regel_;
    std::int64_t nummer_ = 0;
    std::int64_t regels_ = 0;  // lines ended so far
    std::size_t puntkommas_ = 0, eerste_ = 0, laatste_ = 0;
    std::vector<std::size_t> plekken_;  // of the ";" that make entries
    std::size_t gegeven_ = 0;
    long long teveel_ = 0;
    std::int64_t eersteteveel_ = 0;
};

// The bytes of the table file `pad`, opened by `open` at the first read (it
// throws Bestandsfout, or gives the open file) and closed at the end; `pad`
// named in a read error ("De conversietabel … kan niet worden gelezen: …").
Tabelbron bestandsbron(const std::filesystem::path& pad, std::function<std::FILE*()> open);
// The bytes of `tekst`, which must outlive the reader.
Tabelbron tekstbron(std::string_view tekst);
