#include "ui/win32/plaatsing.h"

#include "ui/twips.h"

#include <algorithm>

namespace {

MONITORINFO monitorvan(HWND venster)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(venster, MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

// The centred edge; where the window is larger than the work area, its
// leading edge stays on it.
int rand(double begin, double lengte, int maat, LONG werkbegin, LONG werkeind)
{
    const int plek = heel(begin + (lengte - maat) / 2.0);
    if (maat <= werkeind - werkbegin)
        return plek;
    return std::max(plek, static_cast<int>(werkbegin));
}

} // namespace

RECT schermvan(HWND venster) { return monitorvan(venster).rcMonitor; }

void centreerop(HWND venster, const RECT& gebied, Eerst eerst)
{
    RECT buiten;
    GetWindowRect(venster, &buiten);
    const int b = buiten.right - buiten.left, h = buiten.bottom - buiten.top;
    const RECT werk = monitorvan(venster).rcWork;
    const int links = rand(gebied.left, gebied.right - gebied.left, b, werk.left, werk.right);
    const int boven = rand(gebied.top, gebied.bottom - gebied.top, h, werk.top, werk.bottom);
    const UINT vlag = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Each edge goes to the window system on its own: the order is kept.
    if (eerst == Eerst::links)
        SetWindowPos(venster, nullptr, links, buiten.top, 0, 0, vlag);
    else
        SetWindowPos(venster, nullptr, buiten.left, boven, 0, 0, vlag);
    SetWindowPos(venster, nullptr, links, boven, 0, 0, vlag);
}
