#include "ui/win32/overprog.h"

#include "ui/beschrijving.h"
#include "ui/twips.h"
#include "ui/win32/besturing.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/dpi.h"
#include "ui/win32/plaatsing.h"

namespace {
constexpr wchar_t klasse[] = L"MappingOverprog";
}

Overprog::Overprog(HWND hoofdvenster) : hoofd(hoofdvenster)
{
    static const bool geregistreerd = [] {
        WNDCLASSW k{};
        k.lpfnWndProc = proc;
        k.hInstance = GetModuleHandleW(nullptr);
        k.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        k.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        k.lpszClassName = klasse;
        return RegisterClassW(&k) != 0;
    }();
    (void)geregistreerd;

    // Owned by the main window, so it stays above it; no taskbar button.
    venster = CreateWindowExW(WS_EX_TOOLWINDOW, klasse, L"", WS_POPUP, 0, 0, 0, 0, hoofd, nullptr,
                              GetModuleHandleW(nullptr), this);
    const int dpi = vensterdpi(hoofd);
    const beschrijving::Venster& rijen = beschrijving::overprog;
    SetWindowPos(venster, nullptr, 0, 0, pixels(rijen.breedte, dpi), pixels(rijen.hoogte, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    besturing = std::make_unique<Besturingen>(venster, rijen, dpi);
}

Overprog::~Overprog()
{
    besturing.reset();
    DestroyWindow(venster);
}

void Overprog::toon()
{
    // Sized for the main window's monitor as it is now.
    const int dpi = vensterdpi(hoofd);
    if (dpi != besturing->dpi()) {
        const beschrijving::Venster& rijen = beschrijving::overprog;
        SetWindowPos(venster, nullptr, 0, 0, pixels(rijen.breedte, dpi), pixels(rijen.hoogte, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        besturing->schaal(dpi);
    }
    // Also before it shows, so it never shows at another place first.
    centreer();
    berichtlus::toonmodaal(venster, hoofd);
}

// Over the main window's outer frame, vertical first.
void Overprog::centreer()
{
    RECT buiten;
    GetWindowRect(hoofd, &buiten);
    centreerop(venster, buiten, Eerst::boven);
}

LRESULT CALLBACK Overprog::proc(HWND venster, UINT bericht, WPARAM w, LPARAM l)
{
    if (bericht == WM_NCCREATE)
        SetWindowLongPtrW(venster, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* zelf = reinterpret_cast<Overprog*>(GetWindowLongPtrW(venster, GWLP_USERDATA));
    if (zelf && zelf->venster == venster)
        return zelf->behandel(bericht, w, l);
    return DefWindowProcW(venster, bericht, w, l);
}

LRESULT Overprog::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    switch (bericht) {
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE)
            centreer();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The labels and the outline take no clicks: every press lands here.
        const DWORD pos = GetMessagePos();
        berichtlus::slikklik({static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))},
                             static_cast<DWORD>(GetMessageTime()));
        // The main window takes the activation back as this one hides.
        EnableWindow(hoofd, TRUE);
        ShowWindow(venster, SW_HIDE);
        return 0;
    }
    case WM_CLOSE:
        return 0; // a click is what hides it
    default:
        break;
    }
    return DefWindowProcW(venster, bericht, w, l);
}
