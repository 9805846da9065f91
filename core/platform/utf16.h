// Windows speaks UTF-16, the program UTF-8: the one conversion between the
// two, for paths, arguments, the console and the windows. Windows only.
//
// Names on Windows may hold a lone surrogate, which no UTF-8 holds: it
// travels as the three bytes of its code point (as WTF-8 has it), so that
// every name comes back to the same file; messages show those bytes as
// escapes, as any bytes that are no UTF-8. Bytes that are no UTF-8 at all
// become U+FFFD.
#pragma once

#include <string>
#include <string_view>

std::string utf8vanutf16(std::wstring_view tekst);
std::wstring utf16vanutf8(std::string_view tekst);
