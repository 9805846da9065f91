// The program's message loop, also nested inside each modal window: the main
// window's shortcut (Ctrl+O) and its keys for the focus (Tab, the arrows
// within the option group), Enter on the focused button, and the clicks that
// are swallowed after the About window hid itself on a press.
#pragma once

#include <windows.h>

namespace berichtlus {

// The window whose keys the loop handles, and its shortcuts.
void zethoofdvenster(HWND hoofd, HACCEL sneltoetsen);

// Until WM_QUIT; returns its code (1 when the queue cannot be read).
int draai();

// Shows `venster` modally: `hoofd` takes no input until `venster` has hidden
// itself, and a nested loop runs meanwhile. A WM_QUIT that arrives is posted
// again for the outer loop.
void toonmodaal(HWND venster, HWND hoofd);

// A press at `plek` (screen) and `tijd` hid a window: the rest of that click
// sequence (ui/klikreeks.h) is swallowed wherever it lands.
void slikklik(POINT plek, DWORD tijd);

// Mouse, keys and system commands that waited in the queue are dropped; true
// when among them was a request to close `hoofd` (its close box, Alt+F4).
bool gooiinvoerweg(HWND hoofd);

} // namespace berichtlus
