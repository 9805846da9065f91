#include "ui/win32/dpi.h"

#include "ui/twips.h"

namespace {

// Looked up at run time: these came with Windows 10 (1607); without them the
// system's one dpi holds for every window.
template <class F>
F functie(const char* naam)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), naam)));
}

} // namespace

int vensterdpi(HWND venster)
{
    using Dpivoor = UINT(WINAPI*)(HWND);
    static const auto dpivoor = functie<Dpivoor>("GetDpiForWindow");
    if (dpivoor && venster) {
        if (const UINT dpi = dpivoor(venster))
            return static_cast<int>(dpi);
    }
    HDC scherm = GetDC(nullptr);
    const int dpi = GetDeviceCaps(scherm, LOGPIXELSY);
    ReleaseDC(nullptr, scherm);
    return dpi > 0 ? dpi : standaarddpi;
}

SIZE buitenmaat(int clientbreedte, int clienthoogte, DWORD stijl, DWORD exstijl, bool menu, int dpi)
{
    using Aanpassen = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto aanpassen = functie<Aanpassen>("AdjustWindowRectExForDpi");
    RECT vak{0, 0, clientbreedte, clienthoogte};
    if (aanpassen)
        aanpassen(&vak, stijl, menu, exstijl, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&vak, stijl, menu, exstijl);
    return {vak.right - vak.left, vak.bottom - vak.top};
}

HFONT maakarial(const beschrijving::Lettertype& lettertype, int dpi)
{
    // A negative height asks for the character height: points at this dpi.
    const int hoogte = -heel(lettertype.punten * dpi / 72.0);
    return CreateFontW(hoogte, 0, 0, 0, lettertype.vet ? FW_BOLD : FW_NORMAL, lettertype.schuin ? TRUE : FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Arial");
}
