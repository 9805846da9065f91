// The real mappingomzetter.exe, driven from a program of its own under the
// same wine: each run in a fresh folder with its own copy of the program and
// its tables, its windows found by class, read and pressed by messages and by
// input as a user gives it.
#pragma once

#include "ui/beschrijving.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Milliseconds since an arbitrary start, fine-grained.
double nums();

// Polls `klaar` every millisecond or so for up to `ms`; true once it held.
bool wachttot(const std::function<bool()>& klaar, int ms = 15000);

std::wstring venstertekst(HWND venster);
// A rectangle relative to `ouder`'s client area (or the screen for nullptr).
RECT vakin(HWND venster, HWND ouder);

struct Programma {
    // A folder of its own with a copy of the program; `dpi` the dpi it starts with.
    explicit Programma(int dpi = 96);
    ~Programma();
    Programma(const Programma&) = delete;
    Programma& operator=(const Programma&) = delete;

    std::wstring map;

    // Writes a file in the folder (UTF-8 name, bytes as given).
    std::wstring schrijf(std::string_view naam, std::string_view inhoud) const;
    // Starts the program with these arguments.
    void start(const std::vector<std::wstring>& argumenten = {});
    // Waits until start-up is over: the splash hidden, the main window enabled.
    bool opgestart(int ms = 20000);
    // Closes the main window and waits until the program has ended.
    bool sluit();

    // The program's top-level window of this class, visible or not.
    HWND venster(const wchar_t* klasse) const;
    HWND hoofd() const { return venster(L"MappingHoofdscherm"); }
    HWND splash() const { return venster(L"MappingLaadconv"); }
    HWND over() const { return venster(L"MappingOverprog"); }
    // A visible dialog or message box of the program with this title.
    HWND dialoog(std::wstring_view titel) const;
    // The text of a message box: its static texts, joined.
    static std::wstring meldingstekst(HWND box);

    HWND besturing(HWND venster, const beschrijving::Venster& rijen, std::string_view naam) const;
    // A menu item chosen, as the menu does it (posted: it may show a modal window).
    void kies(beschrijving::Menuactie actie) const;

    DWORD procesid() const { return proces.dwProcessId; }
    bool loopt() const;

private:
    PROCESS_INFORMATION proces{};
    std::wstring exe;
};

// Holds the conversion runs of programs started while it lives at each new
// width of their bar (ui/win32/proefhouvast.h): a run lasts as long as the
// test wants, on a fast machine as on a slow one.
class Houvast {
public:
    Houvast();
    ~Houvast();
    Houvast(const Houvast&) = delete;
    Houvast& operator=(const Houvast&) = delete;
    // Lets the bar move on to its next width, and hold there.
    void stap() const;
    // Lets the run go on to its end.
    void los() const;

private:
    HANDLE stap_ = nullptr, los_ = nullptr;
};

// Input as from the mouse and the keyboard, to whatever window is under the
// pointer or has the focus; `tussen` ms from one click to the next.
void klik(POINT scherm, int keer = 1, int tussen = 40);
// The pointer moved there, without a click.
inline void wijs(POINT scherm) { klik(scherm, 0); }
void toets(WORD vk, bool ctrl = false);
// Alt and a letter, as for a menu's access key.
void alttoets(WORD letter);

// The colours of the screen's pixels on one row, from x `van` to `tot` (not
// included), as shown now: what wine has drawn on the X server.
std::vector<COLORREF> schermrij(int y, int van, int tot);
// The same for a rectangle of the screen, row by row from the top.
std::vector<COLORREF> schermbeeld(const RECT& vak);
// The pixels of a b × h bitmap, row by row from the top.
std::vector<COLORREF> punten(HDC dc, HBITMAP beeld, int b, int h);

// The dpi that newly started programs get (wine's setting in the registry).
void zetdpi(int dpi);
