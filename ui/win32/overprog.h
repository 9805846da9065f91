// The About window: a borderless panel centred over the main window each
// time it is activated; a press anywhere on it hides it (and the rest of that
// click, or a double-click, is swallowed); no key does anything.
#pragma once

#include "ui/win32/handvat.h"

#include <windows.h>

#include <memory>

class Besturingen;

class Overprog {
public:
    explicit Overprog(HWND hoofd);
    ~Overprog();

    // Returns once a click has hidden it.
    void toon();

    HWND handvat() const { return venster.get(); }
    // The window's messages.
    LRESULT behandel(UINT bericht, WPARAM w, LPARAM l);

private:
    void centreer();

    HWND hoofd;
    // What the window uses, before the window: destroyed after it.
    std::unique_ptr<Besturingen> besturing;
    Eigenvenster venster;
};
