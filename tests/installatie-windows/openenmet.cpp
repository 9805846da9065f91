// Opens one file with the program that a registration offers under "Openen
// met", as Explorer does, and converts it as a user would: the command of
// HKCU\Software\Classes\Applications\NAAM\shell\open\command with "%1"
// replaced by the file's full path, started through CreateProcessW in the
// file's folder; then, once start-up is over and the main window shows that
// file as chosen, one press on "Converteren", the message that follows read
// and closed, and the program closed. Prints the message's text in UTF-8.
// Exit status 0 when all of that happened, 1 with a line saying what did not.
// Usage: openenmet.exe NAAM BESTAND
#include "vensterhulp.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int mislukt(const wchar_t* wat, DWORD fout = GetLastError()) {
    std::fwprintf(stderr, L"openenmet: %ls (fout %lu)\n", wat, fout);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fwprintf(stderr, L"gebruik: openenmet NAAM BESTAND\n");
        return 2;
    }
    const std::wstring sleutel =
        std::wstring(L"Software\\Classes\\Applications\\") + argv[1] + L"\\shell\\open\\command";
    DWORD grootte = 0;
    LSTATUS gelezen =
        RegGetValueW(HKEY_CURRENT_USER, sleutel.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &grootte);
    if (gelezen != ERROR_SUCCESS) return mislukt(L"geen opdracht in het register", static_cast<DWORD>(gelezen));
    std::wstring commando(grootte / sizeof(wchar_t), L'\0');
    gelezen = RegGetValueW(HKEY_CURRENT_USER, sleutel.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, commando.data(),
                           &grootte);
    if (gelezen != ERROR_SUCCESS) return mislukt(L"opdracht onleesbaar", static_cast<DWORD>(gelezen));
    commando.resize(std::wcslen(commando.c_str()));

    wchar_t* naamdeel = nullptr;
    const DWORD lengte = GetFullPathNameW(argv[2], 0, nullptr, nullptr);
    std::wstring bestand(lengte, L'\0');
    if (lengte == 0 || GetFullPathNameW(argv[2], lengte, bestand.data(), &naamdeel) == 0 || naamdeel == nullptr)
        return mislukt(L"geen volledig pad");
    const std::wstring map(bestand.data(), naamdeel);
    bestand.resize(std::wcslen(bestand.c_str()));

    const auto plek = commando.find(L"%1");
    if (plek == std::wstring::npos) return mislukt(L"de opdracht heeft geen %1");
    commando.replace(plek, 2, bestand);

    STARTUPINFOW opstart{};
    opstart.cb = sizeof opstart;
    PROCESS_INFORMATION proces{};
    if (!CreateProcessW(nullptr, commando.data(), nullptr, nullptr, FALSE, 0, nullptr, map.c_str(), &opstart,
                        &proces))
        return mislukt(L"programma niet gestart");
    CloseHandle(proces.hThread);
    const DWORD pid = proces.dwProcessId;
    auto stop = [&](const wchar_t* wat) {
        TerminateProcess(proces.hProcess, 1);
        WaitForSingleObject(proces.hProcess, 10000);
        return mislukt(wat, 0);
    };

    // The window classes and texts of the desktop program.
    HWND hoofd = nullptr;
    const bool opgestart = wachttot(
        [&] {
            hoofd = venster(pid, L"MappingHoofdscherm", true);
            return hoofd && IsWindowEnabled(hoofd) && !venster(pid, L"MappingLaadconv", true);
        },
        30000);
    if (!opgestart) return stop(L"het hoofdscherm verscheen niet");
    // The file is chosen once start-up is over, as with File, Open.
    if (!wachttot([&] { return kind(hoofd, bestand) != nullptr; }, 15000)) {
        toonkinderen(hoofd);
        return stop(L"het hoofdscherm toont het bestand niet als gekozen");
    }
    HWND knop = kind(hoofd, L"Converteren", L"Button");
    if (!knop || !IsWindowEnabled(knop)) return stop(L"\"Converteren\" is niet te gebruiken");

    // Posted: the press shows a modal message.
    PostMessageW(knop, BM_CLICK, 0, 0);
    HWND box = nullptr;
    if (!wachttot([&] { return (box = venster(pid, L"#32770", true)) != nullptr; }, 60000))
        return stop(L"geen melding na \"Converteren\"");
    std::printf("%s\n", utf8(meldingstekst(box)).c_str());
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!wachttot([&] { return venster(pid, L"#32770", true) == nullptr; }, 15000))
        return stop(L"de melding ging niet dicht");
    PostMessageW(hoofd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(proces.hProcess, 15000) != WAIT_OBJECT_0) return stop(L"het programma sloot niet");
    CloseHandle(proces.hProcess);
    return 0;
}
