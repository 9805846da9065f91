// File access for the core: large blocks, Dutch errors, and an output that
// appears whole or not at all. Each kind in a header of its own:
// bestandsfout.h, invoerbestand.h, uitvoerbestand.h.
#pragma once

#include "bestandsfout.h"
#include "invoerbestand.h"
#include "systeem.h"
#include "uitvoerbestand.h"

#include <cstdio>
#include <filesystem>

// Opens any path, also one outside the system's code page.
std::FILE* openbestand(const std::filesystem::path& pad, systeem::Modus modus);

// Paths travel through the program as UTF-8 text.
using systeem::padvanutf8;
using systeem::utf8vanpad;

// For a signal handler that ends the program at once: removes the temporary
// files of the outputs being written (the current one, and a batch's report),
// if there are any. Async-signal-safe, on whichever thread the signal comes;
// does nothing on Windows.
void verwijdertijdelijkbijsignaal() noexcept;
