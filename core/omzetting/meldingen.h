// The messages of a run that are its own (the files' are in bestanden):
// Dutch, naming the input as messages name every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Line `regel` of `invoer` (UTF-8) is too long for `bevat`: `tekens`, or
// with `tenminste` at least that many when the run stopped before its end.
std::string telangmelding(std::uint64_t regel, const std::string& invoer, std::size_t tekens, bool tenminste);
// `invoer` could not be read to its end, for `reden`.
std::string leesfoutmelding(const std::string& invoer, const char* reden);
// Not enough memory to convert `invoer`.
std::string geheugenmelding(const std::string& invoer);
// The copy `uitvoer` is, through a link, the input itself.
std::string zelfdebestandmelding(const std::string& invoer, const std::string& uitvoer);
// `melding`, and after it the clause (from Uitvoerbestand::ruimop()) about
// a temporary file that could not be removed, if there is one.
std::string metrest(const std::string& melding, const std::string& rest);
