// Text in the mapping and table files' code page (Windows-1252) and text as
// the program shows it and takes paths (UTF-8), both ways.
#pragma once

#include <string>
#include <string_view>

// Each byte as its character; the five bytes the code page leaves open
// become the control characters of the same number, as Windows maps them.
void utf8van1252(std::string_view tekst, std::string& uit);
std::string utf8van1252(std::string_view tekst);

// Each character the code page holds as its byte, any other as "<U+65E5>"
// (its number, four hex digits or more), so that no two names become one;
// bytes that are no well-formed UTF-8 (tekens.h: no overlong forms, no
// surrogates) are taken as Windows-1252 already.
std::string windows1252vanutf8(std::string_view tekst);
