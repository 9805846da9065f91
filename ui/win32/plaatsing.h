// Where a window goes: centred on an area with its outer size, one edge
// before the other, and kept with its top left corner on the monitor's work
// area when it does not fit, so that its title bar and menu can be reached.
#pragma once

#include "ui/beschrijving.h"

#include <windows.h>

enum class Eerst { links, boven };

void centreerop(HWND venster, const RECT& gebied, Eerst eerst);

// The whole monitor the window stands on (task bars included).
RECT schermvan(HWND venster);

// A window without border at its rows' size for `dpi` (its client area is
// its outer frame), where it stands.
void geefmaat(HWND venster, const beschrijving::Venster& rijen, int dpi);
