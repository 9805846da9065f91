#include "ui/win32/laadconv.h"

#include "laadtabellen.h"
#include "ui/beschrijving.h"
#include "ui/win32/besturing.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/dpi.h"
#include "ui/win32/plaatsing.h"
#include "ui/win32/tekst.h"
#include "ui/win32/vensterklasse.h"

#include <cmath>
#include <exception>

namespace {

constexpr wchar_t klasse[] = L"MappingLaadconv";
constexpr UINT laadbericht = WM_APP + 1;
constexpr UINT_PTR Timer1 = 1;

double millisecondensinds(const LARGE_INTEGER& toen)
{
    LARGE_INTEGER nu, frequentie;
    QueryPerformanceCounter(&nu);
    QueryPerformanceFrequency(&frequentie);
    return static_cast<double>(nu.QuadPart - toen.QuadPart) * 1000.0 / static_cast<double>(frequentie.QuadPart);
}

} // namespace

Laadconv::Laadconv(std::filesystem::path tabelmap, Declaraties& opslag)
    : map(std::move(tabelmap)), store(opslag)
{

    const beschrijving::Venster& rijen = beschrijving::laadconv;
    // No border, no title bar; a tool window gets no taskbar button.
    venster = CreateWindowExW(WS_EX_TOOLWINDOW,
                              vensterklasse<Laadconv>(klasse, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                              breed(rijen.titel).c_str(), WS_POPUP, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    const int dpi = vensterdpi(venster);
    geefmaat(venster, rijen, dpi);
    besturing = std::make_unique<Besturingen>(venster, rijen, dpi);
}

Laadconv::~Laadconv()
{
    // The controls' fonts outlive the window that uses them.
    DestroyWindow(venster);
    besturing.reset();
}

void Laadconv::toon(HWND hoofd)
{
    ladengepland = false;
    eigenaar = hoofd;
    // Placed before it shows, so it never shows at the default place first.
    centreerop(venster, schermvan(hoofd), Eerst::links);
    berichtlus::toonmodaal(venster, hoofd);
}

LRESULT Laadconv::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    switch (bericht) {
    case WM_SHOWWINDOW:
        if (w) {
            // Some window systems never activate a window just shown: ask,
            // and load all the same if no activation comes.
            SetForegroundWindow(venster);
            SetTimer(venster, Timer1 + 1, 500, nullptr);
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE && !ladengepland) {
            ladengepland = true;
            // Out of the activation's own handling.
            PostMessageW(venster, laadbericht, 0, 0);
        }
        break;
    case laadbericht:
        laden();
        return 0;
    case WM_TIMER:
        if (w == Timer1 + 1) {
            KillTimer(venster, w);
            if (!ladengepland) {
                ladengepland = true;
                laden();
            }
            return 0;
        }
        if (w == Timer1) {
            // A timer may tick a little early: the wait is the full 3000 ms,
            // measured finer than the tick count's 16 ms.
            const double verstreken = millisecondensinds(geladenop);
            if (verstreken < beschrijving::splashms) {
                SetTimer(venster, Timer1, static_cast<UINT>(std::ceil(beschrijving::splashms - verstreken)), nullptr);
                return 0;
            }
            KillTimer(venster, Timer1);
            // The main window takes the activation back as this one hides.
            EnableWindow(eigenaar, TRUE);
            ShowWindow(venster, SW_HIDE);
            return 0;
        }
        break;
    case WM_CLOSE:
        return 0; // only the timer hides this window
    default:
        break;
    }
    return DefWindowProcW(venster, bericht, w, l);
}

void Laadconv::laden()
{
    KillTimer(venster, Timer1 + 1);
    centreerop(venster, schermvan(venster), Eerst::links);
    // The labels are painted before the reading holds the thread.
    UpdateWindow(venster);
    meldingen.clear();
    try {
        meldingen = laadtabellen(map, store);
    } catch (const std::exception&) {
        meldingen.push_back(std::string(beschrijving::tabellenonleesbaar));
    }
    // The 3000 ms run from the end of the loading.
    QueryPerformanceCounter(&geladenop);
    SetTimer(venster, Timer1, beschrijving::splashms, nullptr);
}
