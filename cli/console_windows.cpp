// The console of Windows: arguments and output in UTF-16, so that names
// outside the code page (such as "rekening€.ab") come through whole, and its
// control events instead of signals.
#include "console.h"

#include "stopverzoek.h"
#include "utf16.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

void (*tweede)() noexcept = nullptr;

// Runs on a thread of its own that the system starts for the event, one
// for each event: two may race here. The core's flag is the only one, which
// omzetten and the core's own checks read.
BOOL WINAPI bijconsolegebeurtenis(DWORD gebeurtenis) {
    int geen = 0;
    switch (gebeurtenis) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (stopverzoek.compare_exchange_strong(geen, SIGINT)) return TRUE;
        // The second: the system's own handler ends the program now.
        if (tweede) tweede();
        return FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the process as soon as this returns: wait here
        // while the run removes its temporary file and eindigdoor() ends it
        // (the system does not wait longer than a few seconds).
        stopverzoek.compare_exchange_strong(geen, SIGTERM);
        Sleep(INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

HANDLE handvan(std::FILE* stroom) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stroom))); }

bool isconsole(HANDLE h) {
    DWORD modus = 0;
    return GetConsoleMode(h, &modus) != 0;
}

}  // namespace

std::vector<std::string> argumenten(int, char**) {
    std::vector<std::string> uit;
    int n = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!args) return uit;
    for (int i = 1; i < n; ++i) uit.push_back(utf8vanutf16(args[i]));
    LocalFree(args);
    return uit;
}

void stelstromenin() {
    // The C runtime's text mode would write "\r\n" for each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Unbuffered as the C standard has it: msvcrt otherwise holds back a
    // message to a file or pipe until the program ends.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool schrijf(std::FILE* stroom, std::string_view tekst) {
    const HANDLE h = handvan(stroom);
    errno = 0;
    if (!isconsole(h)) return std::fwrite(tekst.data(), 1, tekst.size(), stroom) == tekst.size();
    if (std::fflush(stroom) != 0) return false;
    const std::wstring breed = utf16vanutf8(tekst);
    DWORD geschreven = 0;
    if (WriteConsoleW(h, breed.data(), static_cast<DWORD>(breed.size()), &geschreven, nullptr)) return true;
    errno = EIO;
    return false;
}

bool isterminal(std::FILE* stroom) {
    const HANDLE h = handvan(stroom);
    DWORD modus = 0;
    if (!GetConsoleMode(h, &modus)) return false;
    // The progress line clears itself with an escape sequence of the terminal
    // (Windows 10 and later); an older console shows no progress line.
    return SetConsoleMode(h, modus | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void vangonderbrekingen(void (*bijtweede)() noexcept) {
    tweede = bijtweede;
    SetConsoleCtrlHandler(bijconsolegebeurtenis, TRUE);
}

int onderbreking() { return stopverzoek; }

void eindigdoor(int) {
    // How Windows ends a console program on Ctrl+C or a closed window.
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}
