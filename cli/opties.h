// omzetten's command line, read into one struct by one table of options.
// Long options follow GNU getopt_long: "--naam WAARDE" or "--naam=WAARDE",
// any unambiguous beginning of a name ("--tab" for "--tabellen"), options
// and files in any order, "--" before files that begin with "-". Short
// options may stand together ("-0h").
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Opties {
    enum class Actie { omzetten, controleren, hulp, versie };
    Actie actie = Actie::omzetten;
    bool bv = true;
    bool soortgekozen = false;
    bool nul = false;  // each listed path ends in NUL, not in a line feed
    std::optional<std::string> tabellen;
    std::optional<std::string> verslag;
    std::vector<std::string> bestanden;
};

// The options in `args` (the arguments after the program's name, UTF-8), or
// the usage error as a message without "omzetten: " (names shown escaped).
// --help and --version win over everything after them, as they are answered
// at once; an error before them is still an error.
struct Optiesgelezen {
    std::optional<Opties> opties;
    std::string fout;
};
Optiesgelezen leesopties(const std::vector<std::string>& args);
