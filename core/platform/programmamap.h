// Where the program itself lies: both programs keep their tables beside it.
#pragma once

#include <filesystem>

// The folder of the running executable, symlinks resolved, so that the tables
// beside an installed program are found through its link in bin/. `argv0` is
// used only where the system cannot say where the executable is.
std::filesystem::path programmamap(const char* argv0);
