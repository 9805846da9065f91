/*
 * Sizes and places windows in physical screen coordinates. Centring measures the window as it
 * stands, so a new size has to be set before it, and neither step activates the window or changes
 * its z-order.
 */
#include "ui/win32/plaatsing.h"

#include "ui/centreren.h"
#include "ui/twips.h"

namespace {

MONITORINFO monitorvan(HWND venster)
{
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is filled in first.
    info.cbSize = sizeof info;
    // Nearest, so a window lying off every screen still gets a monitor.
    GetMonitorInfoW(MonitorFromWindow(venster, MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

} // namespace

RECT schermvan(HWND venster) { return monitorvan(venster).rcMonitor; }

void geefmaat(HWND venster, const beschrijving::Venster& rijen, int dpi)
{
    SetWindowPos(venster, nullptr, 0, 0, pixels(rijen.breedte, dpi), pixels(rijen.hoogte, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void centreerop(HWND venster, const RECT& gebied, Eerst eerst)
{
    RECT buiten;
    GetWindowRect(venster, &buiten);
    const int b = buiten.right - buiten.left, h = buiten.bottom - buiten.top;
    // Taken before the first move, so both edges are worked out against the same monitor.
    const RECT werk = monitorvan(venster).rcWork;
    using beschrijving::centreerrand;
    const int links = centreerrand(gebied.left, gebied.right - gebied.left, b, werk.left, werk.right - werk.left);
    const int boven = centreerrand(gebied.top, gebied.bottom - gebied.top, h, werk.top, werk.bottom - werk.top);
    const UINT vlag = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Each edge goes to the window system on its own: the order is kept.
    if (eerst == Eerst::links)
        SetWindowPos(venster, nullptr, links, buiten.top, 0, 0, vlag);
    else
        SetWindowPos(venster, nullptr, buiten.left, boven, 0, 0, vlag);
    // Repeats the edge already set and adds the other one.
    SetWindowPos(venster, nullptr, links, boven, 0, 0, vlag);
}
