// A call run again over the same files (omzetten *.csv once more): its
// inputs then include what the earlier run wrote. Those are not converted;
// the new run replaces them.
#pragma once

#include "systeem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What an earlier run left among the inputs.
struct Eerderwerk {
    enum class Soort {
        geen,           // an input like any other
        kopie,          // the copy that input `van` writes: replaced by the new one
        blijft,         // the copy of input `van`, which is not converted: left as it is
    };
    Soort soort = Soort::geen;
    std::size_t van = 0;
};

// Per input, what it is: `ids[i]` the file input i names (none when it is
// no file), `kopie(i)` the file at the place of input i's copy, if any;
// `overgeslagen[i]` when input i is not converted for a reason of its own
// (the report). Compared as files, whatever the spelling of the paths; and
// where ids do not tell (a disk through FUSE gives each spelling of a name
// an id of its own), `opkopieplek(j)` names an input whose copy's place
// input j is, as the disk compares names.
std::vector<Eerderwerk> eerderwerk(const std::vector<std::optional<systeem::Bestandsid>>& ids,
                                   const std::function<std::optional<systeem::Bestandsid>(std::size_t)>& kopie,
                                   const std::vector<bool>& overgeslagen,
                                   const std::function<std::optional<std::size_t>(std::size_t)>& opkopieplek = {});
