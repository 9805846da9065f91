/*
 * Converts text between UTF-8 and UTF-16 by handing it to utf16.h.
 */
#include "ui/win32/tekst.h"

#include "utf16.h"

std::wstring breed(std::string_view utf8) { return utf16vanutf8(utf8); }

std::string smal(std::wstring_view utf16) { return utf8vanutf16(utf16); }
