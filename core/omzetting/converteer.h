// One conversion run: the chosen mapping file into its " OMGEZET.csv" copy.
#pragma once

#include "bestanden.h"
#include "bytestromen.h"
#include "declaraties.h"
#include "hoofdscherm.h"
#include "werkploeg.h"

#include <cstdint>
#include <string>

class Omzetting;
class Tabelzoeker;
class Verslag;
class Voortgang;

// A run that could not be completed is a file error: what() is a Dutch
// message naming the file and the reason, ready to show. The output path is
// then untouched, unless geschreven(): the output was written but its folder
// could not be made lasting.
using Conversiefout = Bestandsfout;

// The output path: the input path less its last four characters (as the user
// sees them, not bytes), followed by " OMGEZET.csv". UTF-8 in and out. Only
// "/" separates folders, and on Windows "\" as well.
std::string uitvoerpad(const std::string& invoerpad);

// The run itself, between opening the files and putting the output in
// place: every line of `in` (`lengte` bytes when opened) through
// `omzetting` (made with `zoeker` and `uit`), the bar moved by `voortgang`,
// everything handed to `uit` and the report by the end. The files go
// through here, and bytes in memory too (the fuzz targets). Throws
// Bestandsfout naming `invoernaam`.
void zetom(Invoerbron& in, std::uint64_t lengte, Uitvoerdoel& uit, const Tabelzoeker& zoeker, Omzetting& omzetting,
           Voortgang& voortgang, const std::string& invoernaam);

// Runs one conversion through the window's operations. Throws Conversiefout;
// by then the progress bar is hidden again and no closing message was shown.
// With a `verslag`, each line gets a row in it, and a run that succeeds adds
// its totals and the entries it used; one that fails leaves no rows. The
// report's own write errors are Bestandsfout, the conversion then unwound.
// The stretches of a large input are shared among the threads of `ploeg`.
// Returns what the run made of the input, once the output is in place.
struct Omgezet {
    std::uint64_t bytes = 0;    // the input's length, all of it read
    std::uint64_t regels = 0;   // rewritten by an entry (one whose old text is empty rewrites nothing)
};
Omgezet converteer(Hoofdscherm& scherm, Declaraties& store = declaraties, Verslag* verslag = nullptr,
                   Werkploeg& ploeg = Werkploeg::gedeeld());
