// The matcher of each table, kept from one run to the next: a batch of files
// or the window's next click finds it built, while no slot has been written
// since.
#pragma once

#include "declaraties.h"
#include "tabelzoeker.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

class Zoekercache {
public:
    // The process's one cache. A store's slot versions are unique in the
    // process, so one cache serves every store, a test's fresh ones too.
    static Zoekercache& gedeeld();

    // The matcher for the first `aantal` entries of the BV (`bv`) or the EZ
    // table of `store`: the one kept when the slots have the versions they
    // had when it was built, else a new one, which is kept instead.
    std::shared_ptr<const Tabelzoeker> zoekervoor(const Declaraties& store, bool bv, int aantal);

    // The one kept for the BV (0) or the EZ (1) table, if any.
    std::shared_ptr<const Tabelzoeker> bewaard(std::size_t tabel) const;

private:
    mutable std::mutex slot_;
    std::array<std::shared_ptr<const Tabelzoeker>, 2> zoekers_;
    std::array<std::pair<std::uint64_t, std::uint64_t>, 2> versies_{};
};
