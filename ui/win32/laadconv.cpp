#include "ui/win32/laadconv.h"

#include "ui/beschrijving.h"
#include "ui/win32/besturing.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/dpi.h"
#include "ui/win32/plaatsing.h"
#include "ui/win32/tekst.h"
#include "ui/win32/vensterklasse.h"

#include <cmath>

namespace {

constexpr wchar_t klasse[] = L"MappingLaadconv";
constexpr UINT laadbericht = WM_APP + 1;
constexpr UINT_PTR Timer1 = 1;
constexpr UINT_PTR vangnet = Timer1 + 1;

double millisecondensinds(const LARGE_INTEGER& toen)
{
    LARGE_INTEGER nu, frequentie;
    QueryPerformanceCounter(&nu);
    QueryPerformanceFrequency(&frequentie);
    return static_cast<double>(nu.QuadPart - toen.QuadPart) * 1000.0 / static_cast<double>(frequentie.QuadPart);
}

} // namespace

Laadconv::Laadconv(std::filesystem::path tabelmap, Declaraties& opslag) : gedrag(*this, std::move(tabelmap), opslag)
{
    const beschrijving::Venster& rijen = beschrijving::laadconv;
    // No border, no title bar; a tool window gets no taskbar button.
    venster.reset(CreateWindowExW(WS_EX_TOOLWINDOW,
                                  vensterklasse<Laadconv>(klasse, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                                  breed(rijen.titel).c_str(), WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this));
    const int dpi = vensterdpi(handvat());
    geefmaat(handvat(), rijen, dpi);
    besturing = std::make_unique<Besturingen>(handvat(), rijen, dpi);
}

Laadconv::~Laadconv() = default;

void Laadconv::toon(HWND hoofd)
{
    eigenaar = hoofd;
    berichtlus::toonmodaal(handvat(), hoofd);
}

LRESULT Laadconv::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    HWND h = handvat();
    switch (bericht) {
    case WM_SHOWWINDOW:
        if (w)
            gedrag.getoond();
        break;
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE)
            gedrag.geactiveerd();
        break;
    case laadbericht:
        KillTimer(h, vangnet);
        gedrag.laden();
        return 0;
    case WM_TIMER:
        if (w == vangnet) {
            KillTimer(h, vangnet);
            gedrag.vangnet();
            return 0;
        }
        if (w == Timer1) {
            // A timer may tick a little early: the wait is the full 3000 ms,
            // measured finer than the tick count's 16 ms.
            const double verstreken = millisecondensinds(geladenop);
            if (verstreken < beschrijving::splashms) {
                SetTimer(h, Timer1, static_cast<UINT>(std::ceil(beschrijving::splashms - verstreken)), nullptr);
                return 0;
            }
            gedrag.tik();
            return 0;
        }
        break;
    case WM_CLOSE:
        return 0; // only the timer hides this window
    case WM_NCDESTROY:
        venster.release();
        break;
    default:
        break;
    }
    return DefWindowProcW(h, bericht, w, l);
}

void Laadconv::centreer() { centreerop(handvat(), schermvan(eigenaar ? eigenaar : handvat()), Eerst::links); }

// Some window systems never activate a window just shown.
void Laadconv::vraagactivering() { SetForegroundWindow(handvat()); }

void Laadconv::planvangnet(int ms) { SetTimer(handvat(), vangnet, static_cast<UINT>(ms), nullptr); }

void Laadconv::planladen() { PostMessageW(handvat(), laadbericht, 0, 0); }

// The labels are painted before the reading holds the thread.
void Laadconv::tekennu() { UpdateWindow(handvat()); }

// The 3000 ms run from the end of the loading.
void Laadconv::starttimer()
{
    QueryPerformanceCounter(&geladenop);
    SetTimer(handvat(), Timer1, beschrijving::splashms, nullptr);
}

void Laadconv::stoptimer() { KillTimer(handvat(), Timer1); }

bool Laadconv::zichtbaar() { return IsWindowVisible(handvat()) != 0; }

// The main window takes the activation back as this one hides.
void Laadconv::verberg()
{
    EnableWindow(eigenaar, TRUE);
    ShowWindow(handvat(), SW_HIDE);
}
