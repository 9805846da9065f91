// How the chosen file's path is broken into the lines of its label, the same
// in every rendering: each line is filled before the path breaks inside a
// name. A line ends after a "/" (or Windows's "\") or a space where the name that follows would
// not fit on the rest of the line but fits on a line of its own; a name wider
// than a whole line is broken where the line is full. When that leaves part of
// the path outside the box, every line is filled to its end instead, so that
// the whole path shows whenever the box's lines can hold it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace beschrijving {

// Whether the characters [begin, eind) of the text fit on one line; a space
// at the end of a line hangs past its edge and is not asked about.
using Pastopregel = std::function<bool(std::size_t begin, std::size_t eind)>;

struct Padregels {
    std::vector<std::size_t> begin; // where each line starts, at most the box's lines
    std::size_t eind = 0;           // where the last of them ends
    bool geheel = false;            // the lines wholly in the box hold all of the text
};

// `heel`: the lines that lie wholly in the box; `zichtbaar`: those that start
// in it (one more where the box cuts a line off). The work is bounded by the
// lines laid out, whatever the text's length: a few measurements per line for
// each doubling of the text.
Padregels breekpad(std::u16string_view tekst, std::size_t heel, std::size_t zichtbaar,
                   const Pastopregel& past);

} // namespace beschrijving
