/*
 * Passes opening and the cleanup at a signal straight on to systeem.
 */
#include "bestanden.h"

#include "systeem.h"

namespace fs = std::filesystem;

std::FILE* openbestand(const fs::path& pad, systeem::Modus modus) { return systeem::open(pad, modus); }

void verwijdertijdelijkbijsignaal() noexcept { systeem::verwijdertijdelijk(); }
