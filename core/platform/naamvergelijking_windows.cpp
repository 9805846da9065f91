// Windows compares names in its own upper-case table, ignoring case as the
// file system does (CompareStringOrdinal with case ignored is that
// comparison), after its file functions have left trailing dots and spaces
// off the last part of a path.
#include "naamvergelijking.h"

#include "utf16.h"

#include <string_view>
#include <windows.h>

namespace systeem {

namespace {

std::wstring_view zonderpuntenspaties(std::wstring_view naam) {
    while (!naam.empty() && (naam.back() == L'.' || naam.back() == L' ')) naam.remove_suffix(1);
    return naam;
}

}  // namespace

std::string naamvorm(const std::filesystem::path& naam) {
    std::wstring vorm(zonderpuntenspaties(naam.native()));
    if (vorm.empty()) vorm = naam.native();
    if (!vorm.empty()) CharUpperBuffW(vorm.data(), static_cast<DWORD>(vorm.size()));
    return utf8vanutf16(vorm);
}

bool zelfdenaam(const std::filesystem::path&, const std::filesystem::path& a, const std::filesystem::path& b) {
    std::wstring_view wa = a.native(), wb = b.native();
    if (wa == wb) return true;
    // "." and ".." are never shortened to nothing.
    if (wa != L"." && wa != L"..") wa = zonderpuntenspaties(wa);
    if (wb != L"." && wb != L"..") wb = zonderpuntenspaties(wb);
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace systeem
