#include "ui/win32/tekstballon.h"

#include <commctrl.h>

#include <utility>

namespace {

// The label takes no mouse input (it lets clicks through to the window), so
// the tool is its rectangle on the window, which the tooltip watches.
TTTOOLINFOW gereedschap(HWND venster, HWND label)
{
    TTTOOLINFOW t{};
    t.cbSize = sizeof t;
    t.uFlags = TTF_SUBCLASS;
    t.hwnd = venster;
    t.uId = static_cast<UINT_PTR>(GetDlgCtrlID(label));
    GetWindowRect(label, &t.rect);
    MapWindowPoints(nullptr, venster, reinterpret_cast<POINT*>(&t.rect), 2);
    t.lpszText = LPSTR_TEXTCALLBACKW;
    return t;
}

} // namespace

Tekstballon::Tekstballon(HWND venster_, HWND label_, std::function<std::wstring()> tekst_)
    : venster(venster_), label(label_), tekst(std::move(tekst_))
{
    // Shown also while another program is active; a path may hold an '&'.
    ballon = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, venster, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW t = gereedschap(venster, label);
    SendMessageW(ballon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&t));
    plaats();
}

Tekstballon::~Tekstballon()
{
    if (IsWindow(ballon))
        DestroyWindow(ballon);
}

void Tekstballon::plaats()
{
    TTTOOLINFOW t = gereedschap(venster, label);
    SendMessageW(ballon, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&t));
    // A long path wraps in the tooltip too, at the label's width.
    SendMessageW(ballon, TTM_SETMAXTIPWIDTH, 0, t.rect.right - t.rect.left);
}

bool Tekstballon::behandel(NMHDR& melding)
{
    if (melding.hwndFrom != ballon || melding.code != TTN_GETDISPINFOW)
        return false;
    auto& vraag = reinterpret_cast<NMTTDISPINFOW&>(melding);
    // An empty text shows no tooltip.
    getoond = IsWindowVisible(label) ? tekst() : std::wstring();
    vraag.lpszText = getoond.data();
    return true;
}
