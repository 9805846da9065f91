// Reads the message box that another program shows (any process's first
// visible dialog of the system's class) and closes it with OK, as a user
// would. Prints its title and, on the next line, its text in UTF-8.
// Exit status 0 when a box came within SECONDEN and went away again.
// Usage: melding.exe SECONDEN
#include "vensterhulp.h"

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fwprintf(stderr, L"gebruik: melding SECONDEN\n");
        return 2;
    }
    const DWORD ms = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) * 1000;
    HWND box = nullptr;
    if (!wachttot([&] { return (box = venster(0, L"#32770", true)) != nullptr; }, ms)) {
        std::fwprintf(stderr, L"melding: geen melding verschenen\n");
        return 1;
    }
    std::printf("%s\n%s\n", utf8(tekstvan(box)).c_str(), utf8(meldingstekst(box)).c_str());
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!wachttot([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 15000)) {
        std::fwprintf(stderr, L"melding: de melding ging niet dicht\n");
        return 1;
    }
    return 0;
}
