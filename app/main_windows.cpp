// The desktop program on Windows: opens the main window, whose first
// activation runs the rest of start-up, and runs the message loop. A file
// named on the command line is taken once start-up has run. Arguments are
// read wide, so that names outside the ANSI code page arrive whole.
#include "hulptekst.h"
#include "core/versie.h"
#include "declaraties.h"
#include "programmamap.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/hoofdvenster.h"
#include "ui/win32/tekst.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr const char* hulptekst =
    MAPPING_HULP_GEBRUIK
    "Na -- is het argument een BESTAND, ook als het met een streepje begint.\n"
    "\n"
    MAPPING_HULP_AFSLUITSTATUS("")
    "Voor gebruik in scripts is er omzetten.\n";

// A window program has no console of its own: its text goes to the one it
// was started from, if any.
bool schrijf(DWORD welke, const std::string& tekst)
{
    HANDLE uit = GetStdHandle(welke);
    if (uit == nullptr || uit == INVALID_HANDLE_VALUE) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return false;
        uit = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (uit == INVALID_HANDLE_VALUE)
            return false;
    }
    DWORD modus = 0, geschreven = 0;
    if (GetConsoleMode(uit, &modus)) {
        const std::wstring w = breed(tekst);
        return WriteConsoleW(uit, w.data(), static_cast<DWORD>(w.size()), &geschreven, nullptr) != 0;
    }
    return WriteFile(uit, tekst.data(), static_cast<DWORD>(tekst.size()), &geschreven, nullptr) != 0
        && geschreven == tekst.size();
}

int gebruiksfout(const std::string& tekst)
{
    schrijf(STD_ERROR_HANDLE,
            "mappingomzetter: " + tekst + "\nProbeer 'mappingomzetter --help' voor meer informatie.\n");
    return 2;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int hoe)
{
    int aantal = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &aantal);
    std::vector<std::wstring> argumenten(argv, argv + aantal);
    LocalFree(argv);

    std::vector<std::wstring> bestanden;
    bool optiesklaar = false;
    for (std::size_t i = 1; i < argumenten.size(); ++i) {
        const std::wstring& a = argumenten[i];
        if (optiesklaar || a.empty() || a[0] != L'-' || a == L"-")
            bestanden.push_back(a);
        else if (a == L"--")
            optiesklaar = true;
        else if (a == L"--help" || a == L"-h")
            return schrijf(STD_OUTPUT_HANDLE, hulptekst) ? 0 : 1;
        else if (a == L"--version")
            return schrijf(STD_OUTPUT_HANDLE, "mappingomzetter " MAPPING_VERSIE "\n") ? 0 : 1;
        else
            return gebruiksfout("onbekende optie '" + smal(a) + "'");
    }
    if (bestanden.size() > 1)
        return gebruiksfout("één bestand tegelijk, niet " + std::to_string(bestanden.size()));

    // The common controls of version 6 (the manifest asks for them).
    INITCOMMONCONTROLSEX besturing{sizeof besturing, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&besturing);

    Hoofdvenster hoofdscherm(programmamap(nullptr), declaraties);
    if (!bestanden.empty())
        hoofdscherm.openbijstart(bestanden.front());
    hoofdscherm.toon(hoe);
    return berichtlus::draai();
}
