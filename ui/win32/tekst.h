// The windows speak UTF-16, the description and the core UTF-8: the wide
// functions only, so that no path or text depends on the ANSI code page.
#pragma once

#include <string>
#include <string_view>

std::wstring breed(std::string_view utf8);
std::string smal(std::wstring_view utf16);
