/*
 * Finds windows of other programs and reads their texts through window messages. Each search hands
 * the address of a local to an enumeration callback as its LPARAM; the searches that look for one
 * window return FALSE at the first match to stop, while the ones that gather or print texts return
 * TRUE to visit the rest. Controls are matched by their text, so a search may wait on the other
 * program for each child it passes.
 */
#include "vensterhulp.h"

#include <cstdio>
#include <cwchar>

std::string utf8(const std::wstring& tekst) {
    const int lengte = static_cast<int>(tekst.size());
    // Given no buffer, this call only counts bytes: one "é" gives 2. The explicit length leaves
    // the terminator out of the count.
    const int n = WideCharToMultiByte(CP_UTF8, 0, tekst.data(), lengte, nullptr, 0, nullptr, nullptr);
    std::string uit(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, tekst.data(), lengte, uit.data(), n, nullptr, nullptr);
    return uit;
}

std::wstring tekstvan(HWND venster) {
    wchar_t buf[4096] = {};
    // The message reaches controls of another process, which GetWindowTextW does not read. If the
    // window hangs, the zeroed buffer yields an empty text after at most 5 seconds.
    SendMessageTimeoutW(venster, WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                        5000, nullptr);
    return buf;
}

std::wstring klassevan(HWND venster) {
    wchar_t buf[256] = {};
    GetClassNameW(venster, buf, static_cast<int>(std::size(buf)));
    return buf;
}

namespace {

bool zelfdeklasse(HWND venster, std::wstring_view klasse) {
    return _wcsicmp(klassevan(venster).c_str(), std::wstring(klasse).c_str()) == 0;
}

} // namespace

HWND venster(DWORD pid, std::wstring_view klasse, bool zichtbaar) {
    struct Zoek {
        DWORD pid;
        std::wstring_view klasse;
        bool zichtbaar;
        HWND gevonden;
    } zoek{pid, klasse, zichtbaar, nullptr};
    EnumWindows(
        [](HWND v, LPARAM l) -> BOOL {
            auto* z = reinterpret_cast<Zoek*>(l);
            DWORD van = 0;
            GetWindowThreadProcessId(v, &van);
            if ((z->pid != 0 && van != z->pid) || (z->zichtbaar && !IsWindowVisible(v)) ||
                !zelfdeklasse(v, z->klasse))
                return TRUE;
            z->gevonden = v;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&zoek));
    return zoek.gevonden;
}

HWND kind(HWND ouder, std::wstring_view tekst, std::wstring_view klasse) {
    struct Zoek {
        std::wstring_view tekst, klasse;
        HWND gevonden;
    } zoek{tekst, klasse, nullptr};
    EnumChildWindows(
        ouder,
        [](HWND v, LPARAM l) -> BOOL {
            auto* z = reinterpret_cast<Zoek*>(l);
            // Class is tested first, so that children of another class are not sent a message. The
            // text must match exactly, case included.
            if ((!z->klasse.empty() && !zelfdeklasse(v, z->klasse)) || tekstvan(v) != z->tekst) return TRUE;
            z->gevonden = v;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&zoek));
    return zoek.gevonden;
}

std::wstring meldingstekst(HWND box) {
    std::wstring tekst;
    EnumChildWindows(
        box,
        [](HWND v, LPARAM l) -> BOOL {
            auto* t = reinterpret_cast<std::wstring*>(l);
            const std::wstring deel = tekstvan(v);
            // Empty statics add no stray space: "A", "" and "B" give "A B".
            if (zelfdeklasse(v, L"Static") && !deel.empty()) *t += (t->empty() ? L"" : L" ") + deel;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tekst));
    return tekst;
}

void toonkinderen(HWND ouder) {
    EnumChildWindows(
        ouder,
        [](HWND v, LPARAM) -> BOOL {
            std::fprintf(stderr, "  %s: %s\n", utf8(klassevan(v)).c_str(), utf8(tekstvan(v)).c_str());
            return TRUE;
        },
        0);
}
