// The replacement that ignores case, in the Windows-1252 code page.
#pragma once

#include <string>
#include <string_view>

// The lower-case partner of a Windows-1252 byte; other bytes map to themselves.
unsigned char kleineletter(unsigned char byte);

// Appends `regel` to `uit` with every occurrence of `oud` (any case, leftmost
// first, not overlapping) replaced by `nieuw` as stored. An empty `oud`
// leaves the line unchanged.
void vervangzondercase(std::string_view regel, std::string_view oud,
                       std::string_view nieuw, std::string& uit);

// The same, for an old text already folded with kleineletter(), so that a
// run folds each entry once rather than once per line.
void vervanggevouwen(std::string_view regel, std::string_view kleinoud,
                     std::string_view nieuw, std::string& uit);
