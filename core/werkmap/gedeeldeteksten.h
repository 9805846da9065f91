// The shared strings of a workbook (sharedStrings.xml): each distinct text
// once, and a cell refers to it by its number. For the texts a report
// repeats on many rows: the inputs' names and the entries' old and new
// texts, whose number is bounded by the tables and the inputs. The lines
// themselves stand in their cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class Gedeeldeteksten {
public:
    // The number of the Windows-1252 text (cut already, "…" after it when
    // `afgekapt`), or of the UTF-8 text.
    std::uint32_t van1252(std::string_view tekst, bool afgekapt);
    std::uint32_t vanutf8(std::string_view tekst);
    // The cell that shows text `nummer`.
    static void cel(std::uint32_t nummer, std::string& uit);

    // The part sharedStrings.xml.
    std::string xml() const;

private:
    std::uint32_t nummer(std::string si);
    std::unordered_map<std::string, std::uint32_t> nummers_;  // by the <si> element's content
};
