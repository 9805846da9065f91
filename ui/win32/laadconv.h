// The splash window on the Windows API: shown modally once at start-up; what
// its messages do is the shared rule (ui/laadconvgedrag.h): on its activation
// it centres itself, reads both tables and starts its timer, which hides it
// 3000 ms after the reading ended.
#pragma once

#include "declaraties.h"
#include "ui/laadconvgedrag.h"
#include "ui/win32/handvat.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Besturingen;

class Laadconv : private beschrijving::Laadconvweergave {
public:
    Laadconv(std::filesystem::path tabelmap, Declaraties& store);
    ~Laadconv() override;

    // Returns once the window has hidden itself; `hoofd` takes no input meanwhile.
    void toon(HWND hoofd);
    // What the reading found, for the main window to show.
    const std::vector<std::string>& waarschuwingen() const { return gedrag.waarschuwingen(); }

    HWND handvat() const { return venster.get(); }
    // The window's messages.
    LRESULT behandel(UINT bericht, WPARAM w, LPARAM l);

private:
    // The view.
    void centreer() override;
    void vraagactivering() override;
    void planvangnet(int ms) override;
    void planladen() override;
    void tekennu() override;
    void starttimer() override;
    void stoptimer() override;
    bool zichtbaar() override;
    void verberg() override;

    beschrijving::Laadconvgedrag gedrag;
    HWND eigenaar = nullptr; // the window it keeps from input, though it has no owner
    LARGE_INTEGER geladenop{};
    // What the window uses, before the window: destroyed after it.
    std::unique_ptr<Besturingen> besturing;
    Eigenvenster venster;
};
