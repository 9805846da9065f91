// Windows found and read from outside their program, for the installer's
// tests under wine: top-level windows by process and class, controls by
// their text, a message box's text.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::string utf8(const std::wstring& tekst);
std::wstring tekstvan(HWND venster);
std::wstring klassevan(HWND venster);

// The first top-level window of class `klasse` (visible ones only when
// asked) of process `pid`, or of any process for 0; nullptr if none.
HWND venster(DWORD pid, std::wstring_view klasse, bool zichtbaar);
// A child of `ouder`, at any depth, whose text is `tekst`, of class `klasse`
// (any case) when one is given; nullptr if none.
HWND kind(HWND ouder, std::wstring_view tekst, std::wstring_view klasse = {});
// The static texts of a window (a message box's text), joined by spaces.
std::wstring meldingstekst(HWND box);
// Every child's class and text on standard error, to read after a failure.
void toonkinderen(HWND ouder);

// Polls `klaar` every few milliseconds for up to `ms`.
template <typename F>
bool wachttot(F klaar, DWORD ms) {
    const ULONGLONG eind = GetTickCount64() + ms;
    while (!klaar()) {
        if (GetTickCount64() > eind) return false;
        Sleep(5);
    }
    return true;
}
