#include "ui/win32/berichtlus.h"

#include "ui/klikreeks.h"

namespace berichtlus {

namespace {

HWND hoofdvenster = nullptr;
HACCEL sneltoetsen = nullptr;

// What is left of the click sequence that hid a window.
beschrijving::Klikreeks slik;

bool knopneer(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK
        || m == WM_MBUTTONDOWN || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK
        || m == WM_NCRBUTTONDOWN || m == WM_NCRBUTTONDBLCLK;
}
bool knopop(UINT m)
{
    return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_NCLBUTTONUP
        || m == WM_NCRBUTTONUP;
}

bool geslikt(const MSG& m)
{
    if (!slik.actief())
        return false;
    if (knopop(m.message))
        return slik.los(true);
    if (!knopneer(m.message))
        return false;
    // SM_CXDOUBLECLK and SM_CYDOUBLECLK: the rectangle around a press that a
    // second press must fall in.
    const beschrijving::Dubbelklikmaat maat{GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK) / 2.0,
                                            GetSystemMetrics(SM_CYDOUBLECLK) / 2.0};
    return slik.druk(m.time, m.pt.x, m.pt.y, maat);
}

bool vanhoofd(HWND w) { return hoofdvenster && w && (w == hoofdvenster || IsChild(hoofdvenster, w)); }

// Enter presses the focused, enabled command button, once however long the
// key is held.
bool enter(const MSG& m)
{
    if (m.message != WM_KEYDOWN || m.wParam != VK_RETURN || !vanhoofd(m.hwnd))
        return false;
    HWND focus = GetFocus();
    if (!focus || !IsChild(hoofdvenster, focus) || !IsWindowEnabled(focus))
        return false;
    if ((SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0)
        return false;
    if ((m.lParam & (1 << 30)) == 0) // not a repeat of a held key
        SendMessageW(focus, BM_CLICK, 0, 0);
    // A repeat is consumed too, so that it does not go on to IsDialogMessageW as a fresh Enter.
    return true;
}

void verwerk(MSG& m)
{
    if (geslikt(m))
        return;
    // While toonmodaal has the main window disabled, this block is skipped and messages are
    // dispatched directly. Enter is tried before IsDialogMessageW, which would otherwise handle
    // the key itself as a dialog's default button.
    if (vanhoofd(m.hwnd) && IsWindowEnabled(hoofdvenster)) {
        if (sneltoetsen && TranslateAcceleratorW(hoofdvenster, sneltoetsen, &m))
            return;
        if (enter(m))
            return;
        if (IsDialogMessageW(hoofdvenster, &m))
            return;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

} // namespace

void zethoofdvenster(HWND hoofd, HACCEL toetsen)
{
    hoofdvenster = hoofd;
    sneltoetsen = toetsen;
}

// GetMessageW gives 0 with WM_QUIT in `m`, and -1 when it fails, when `m`
// holds nothing: the loop then ends as after an error.
int draai()
{
    MSG m{};
    for (;;) {
        const BOOL r = GetMessageW(&m, nullptr, 0, 0);
        if (r == 0)
            return static_cast<int>(m.wParam);
        if (r == -1)
            return 1;
        verwerk(m);
    }
}

void toonmodaal(HWND venster, HWND hoofd)
{
    EnableWindow(hoofd, FALSE);
    ShowWindow(venster, SW_SHOW);
    MSG m{};
    while (IsWindowVisible(venster)) {
        const BOOL r = GetMessageW(&m, nullptr, 0, 0);
        if (r == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (r == -1) {
            // No message: the outer loop ends too, as after an error.
            PostQuitMessage(1);
            break;
        }
        verwerk(m);
    }
    EnableWindow(hoofd, TRUE);
    SetForegroundWindow(hoofd);
    SetActiveWindow(hoofd);
}

void slikklik(POINT plek, DWORD tijd)
{
    slik.begin(tijd, plek.x, plek.y);
}

bool gooiinvoerweg(HWND hoofd)
{
    bool sluiten = false;
    MSG m;
    const auto weg = [&](UINT van, UINT tot) {
        while (PeekMessageW(&m, nullptr, van, tot, PM_REMOVE | PM_NOYIELD)) {
            // The request is noted here because the message has already left the queue and nobody
            // else will see it.
            if (m.message == WM_NCLBUTTONDOWN && m.wParam == HTCLOSE && m.hwnd == hoofd)
                sluiten = true;
            if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F4 && vanhoofd(m.hwnd))
                sluiten = true;
        }
    };
    weg(WM_KEYFIRST, WM_KEYLAST);
    weg(WM_MOUSEFIRST, WM_MOUSELAST);
    weg(WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK);
    // The close box under a window manager arrives as a posted SC_CLOSE; once
    // a message box has disabled the window, it would be ignored.
    while (PeekMessageW(&m, hoofd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE | PM_NOYIELD))
        if ((m.wParam & 0xFFF0) == SC_CLOSE)
            sluiten = true;
    return sluiten;
}

} // namespace berichtlus
