// Dots per inch per window: the controls' pixels and fonts follow the
// monitor the window stands on (per-monitor awareness in the manifest).
#pragma once

#include "ui/beschrijving.h"

#include <windows.h>

// The window's dpi; 96 where the system cannot tell one per window.
int vensterdpi(HWND venster);

// The outer size of a window with this client area, style and menu, at `dpi`.
SIZE buitenmaat(int clientbreedte, int clienthoogte, DWORD stijl, DWORD exstijl, bool menu, int dpi);

// Arial at the size, weight and slant given, for `dpi`. The caller deletes it.
HFONT maakarial(const beschrijving::Lettertype& lettertype, int dpi);
