// Telling a report this program wrote from any other file, by its header
// row: a report may then be replaced where another file never is.
#pragma once

#include <filesystem>
#include <string_view>

// The header row the report begins with.
inline constexpr std::string_view verslagkop =
    "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n";

// Whether `pad` is a regular file that begins as a report of this program
// does. Never waits at the open (a FIFO or device is no report); false when
// it cannot be read.
bool isverslag(const std::filesystem::path& pad);
