// Text in the cells of a workbook: XML 1.0 in UTF-8, from the Windows-1252
// of the mapping files or the UTF-8 of paths. What a cell cannot hold as it
// stands is written as the workbook formats write it, and read back so by a
// spreadsheet:
// - "&", "<" and ">" as entities;
// - the control bytes XML 1.0 leaves out (0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F),
//   and CR, which an XML reader would turn into LF, as "_xHHHH_" (CR is
//   "_x000D_");
// - a "_" that would start such an escape in the text itself as "_x005F_",
//   so that "_x0041_" in a line stays those seven characters.
// Tab and LF stay as they are; the text's element keeps its spaces
// (xml:space="preserve") where it begins or ends with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most bytes one byte of text can take in a cell ("_x0001_").
inline constexpr std::size_t celtekstmax = 7;

// Writes the Windows-1252 `tekst` escaped at `o`, which has room for
// celtekstmax bytes per byte; returns the end.
char* xmlvan1252(std::string_view tekst, char* o);
void xmlvan1252(std::string_view tekst, std::string& uit);
// The same for UTF-8 text; bytes that are no valid UTF-8 are taken as
// Windows-1252, as elsewhere in the program.
void xmlvanutf8(std::string_view tekst, std::string& uit);
// The characters of the UTF-8 `tekst`, as a column's width counts them.
std::size_t tekensvanutf8(std::string_view tekst);

// Whether the text's element needs xml:space="preserve".
bool randwit(std::string_view tekst);

// A text cell of Windows-1252 text, cut already: with "…" after it when
// `afgekapt`. `stijl` > 0 gives the cell that style.
void tekstcel1252(std::string_view tekst, bool afgekapt, std::string& uit);
void tekstcelutf8(std::string_view tekst, std::string& uit, int stijl = 0);
void getalcel(std::uint64_t n, std::string& uit);
