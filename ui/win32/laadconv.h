// The splash window: shown modally once at start-up; on its activation it
// centres itself, reads both tables and starts its timer, which hides it
// 3000 ms after the reading ended.
#pragma once

#include "declaraties.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Besturingen;

class Laadconv {
public:
    Laadconv(std::filesystem::path tabelmap, Declaraties& store);
    ~Laadconv();

    // Returns once the window has hidden itself; `hoofd` takes no input meanwhile.
    void toon(HWND hoofd);
    // What the reading found, for the main window to show.
    const std::vector<std::string>& waarschuwingen() const { return meldingen; }

    HWND handvat() const { return venster; }
    // The window's messages.
    LRESULT behandel(UINT bericht, WPARAM w, LPARAM l);

private:
    void laden();

    std::filesystem::path map;
    Declaraties& store;
    HWND venster = nullptr;
    HWND eigenaar = nullptr; // the window it keeps from input, though it has no owner
    std::unique_ptr<Besturingen> besturing;
    std::vector<std::string> meldingen;
    bool ladengepland = false;
    LARGE_INTEGER geladenop{};
};
