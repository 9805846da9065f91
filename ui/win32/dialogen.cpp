#include "ui/win32/dialogen.h"

#include "ui/beschrijving.h"
#include "ui/win32/tekst.h"

#include <commdlg.h>

#include <vector>

std::optional<std::wstring> openbestand(HWND ouder, const std::wstring& begin)
{
    // Description and pattern, each ended by a null, and a null after the list.
    std::wstring filter = breed(beschrijving::filteromschrijving);
    filter += L'\0';
    filter += breed(beschrijving::filterpatroon);
    filter += L'\0';
    const std::wstring titel = breed(beschrijving::opentitel);

    // Room for the longest path Windows knows.
    std::vector<wchar_t> naam(32768, L'\0');
    begin.copy(naam.data(), std::min(begin.size(), naam.size() - 1));

    OPENFILENAMEW vraag{};
    vraag.lStructSize = sizeof vraag;
    vraag.hwndOwner = ouder;
    vraag.lpstrFilter = filter.c_str();
    vraag.nFilterIndex = 1;
    vraag.lpstrFile = naam.data();
    vraag.nMaxFile = static_cast<DWORD>(naam.size());
    vraag.lpstrTitle = titel.c_str();
    // Only the name of an existing file is accepted.
    vraag.Flags = OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&vraag))
        return std::nullopt; // a cancel, or the dialog failed (CommDlgExtendedError)
    std::wstring gekozen(naam.data());
    const DWORD soort = GetFileAttributesW(gekozen.c_str());
    if (gekozen.empty() || soort == INVALID_FILE_ATTRIBUTES || (soort & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return gekozen;
}

void melding(HWND ouder, std::string_view titel, std::string_view tekst)
{
    MessageBoxW(ouder, breed(tekst).c_str(), breed(titel).c_str(), MB_OK);
}
