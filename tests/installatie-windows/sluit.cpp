// Waits for a window that another program shows (any process's first
// visible and enabled top-level window of class KLASSE: "#32770" for a
// message box), prints its title and, on the next line, its static texts in
// UTF-8, and closes it as a user would: OK for a dialog, the close box
// otherwise.
// Exit status 0 when such a window came within SECONDEN and went away again.
// Usage: sluit.exe KLASSE SECONDEN
#include "vensterhulp.h"

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fwprintf(stderr, L"gebruik: sluit KLASSE SECONDEN\n");
        return 2;
    }
    const std::wstring klasse = argv[1];
    const DWORD ms = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000;
    HWND gevonden = nullptr;
    // Enabled too: a main window waits, disabled, until its start-up is over.
    const bool verschenen = wachttot(
        [&] {
            gevonden = venster(0, klasse, true);
            return gevonden && IsWindowEnabled(gevonden);
        },
        ms);
    if (!verschenen) {
        std::fwprintf(stderr, L"sluit: geen venster van klasse %ls verschenen\n", klasse.c_str());
        return 1;
    }
    std::printf("%s\n%s\n", utf8(tekstvan(gevonden)).c_str(), utf8(meldingstekst(gevonden)).c_str());
    if (klasse == L"#32770")
        PostMessageW(gevonden, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else
        PostMessageW(gevonden, WM_CLOSE, 0, 0);
    if (!wachttot([&] { return !IsWindow(gevonden) || !IsWindowVisible(gevonden); }, 15000)) {
        std::fwprintf(stderr, L"sluit: het venster ging niet dicht\n");
        return 1;
    }
    return 0;
}
