#include "ui/win32/overprog.h"

#include "ui/beschrijving.h"
#include "ui/win32/besturing.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/dpi.h"
#include "ui/win32/plaatsing.h"
#include "ui/win32/vensterklasse.h"

namespace {
constexpr wchar_t klasse[] = L"MappingOverprog";
}

Overprog::Overprog(HWND hoofdvenster) : hoofd(hoofdvenster)
{

    // Owned by the main window, so it stays above it; no taskbar button.
    venster.reset(CreateWindowExW(WS_EX_TOOLWINDOW,
                                  vensterklasse<Overprog>(klasse, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                                  L"", WS_POPUP, 0, 0, 0, 0, hoofd, nullptr, GetModuleHandleW(nullptr), this));
    const int dpi = vensterdpi(hoofd);
    const beschrijving::Venster& rijen = beschrijving::overprog;
    geefmaat(handvat(), rijen, dpi);
    besturing = std::make_unique<Besturingen>(handvat(), rijen, dpi);
}

Overprog::~Overprog() = default;

void Overprog::toon()
{
    // Sized for the main window's monitor as it is now.
    const int dpi = vensterdpi(hoofd);
    if (dpi != besturing->dpi()) {
        const beschrijving::Venster& rijen = beschrijving::overprog;
        geefmaat(handvat(), rijen, dpi);
        besturing->schaal(dpi);
    }
    // Also before it shows, so it never shows at another place first.
    centreer();
    berichtlus::toonmodaal(handvat(), hoofd);
}

// Over the main window's outer frame, vertical first.
void Overprog::centreer()
{
    RECT buiten;
    GetWindowRect(hoofd, &buiten);
    centreerop(handvat(), buiten, Eerst::boven);
}

LRESULT Overprog::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    HWND h = handvat();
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
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    case WM_CLOSE:
        return 0; // a click is what hides it
    case WM_NCDESTROY:
        // Also when the main window, its owner, took it with it.
        venster.release();
        break;
    default:
        break;
    }
    return DefWindowProcW(h, bericht, w, l);
}
