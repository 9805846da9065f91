#include "ui/win32/hoofdvenster.h"

#include "converteer.h"
#include "ui/beschrijving.h"
#include "ui/twips.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/besturing.h"
#include "ui/win32/besturingsid.h"
#include "ui/win32/bronnen.h"
#include "ui/win32/dialogen.h"
#include "ui/win32/dpi.h"
#include "ui/win32/overprog.h"
#include "ui/win32/plaatsing.h"
#include "ui/win32/proefhouvast.h"
#include "ui/win32/tekst.h"
#include "ui/win32/tekstballon.h"
#include "ui/win32/vensterklasse.h"

#include <utility>
#include <vector>

namespace {

constexpr wchar_t klasse[] = L"MappingHoofdscherm";
constexpr UINT opstartbericht = WM_APP + 2;
constexpr UINT_PTR opstartvangnet = 1;
// No WS_CLIPCHILDREN: the frame draws only its edge, the window the ground within.
constexpr DWORD stijl = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

const beschrijving::Venster& rijen = beschrijving::hoofdscherm;

} // namespace

using beschrijving::Gepland;
namespace naam = beschrijving::naam;

Hoofdvenster::Hoofdvenster(std::filesystem::path tabelmap, Declaraties& opslag)
    : gedrag(*this, opslag), laadconv(std::move(tabelmap), opslag)
{
    HINSTANCE programma = GetModuleHandleW(nullptr);

    venster.reset(CreateWindowExW(
        0,
        vensterklasse<Hoofdvenster>(klasse, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                    LoadIconW(programma, MAKEINTRESOURCEW(MAPPING_PICTOGRAM))),
        breed(rijen.titel).c_str(), stijl, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
        nullptr, programma, this));
    maakmenus();
    besturing = std::make_unique<Besturingen>(handvat(), rijen, vensterdpi(handvat()));
    // Tab goes by the windows' order: the stops put in the shared order.
    HWND vorige = nullptr;
    for (const std::string_view n : beschrijving::tabvolgorde) {
        HWND volgende = (*besturing)[n];
        if (vorige)
            SetWindowPos(volgende, vorige, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        vorige = volgende;
    }
    zetclientmaat();
    ballon = std::make_unique<Tekstballon>(handvat(), (*besturing)[naam::bestandsnaam], [this] {
        return besturing->toontgeheel(naam::bestandsnaam) ? std::wstring() : breed(gedrag.gekozen());
    });
    berichtlus::zethoofdvenster(handvat(), sneltoetsen.get());
}

Hoofdvenster::~Hoofdvenster() = default;

void Hoofdvenster::maakmenus()
{
    HMENU balk = CreateMenu();
    HMENU menu = nullptr;
    std::vector<ACCEL> toetsen;
    int id = eerstemenuid;
    for (const beschrijving::Menuregel& regel : beschrijving::menus) {
        std::wstring tekst = breed(regel.tekst);
        if (regel.ouder.empty()) {
            menu = CreatePopupMenu();
            AppendMenuW(balk, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), tekst.c_str());
        } else {
            if (regel.ctrltoets) {
                // Shown beside the text; the accelerator table does the work.
                tekst += L"\tCtrl+";
                tekst += static_cast<wchar_t>(regel.ctrltoets);
                toetsen.push_back({FCONTROL | FVIRTKEY, static_cast<WORD>(regel.ctrltoets), static_cast<WORD>(id)});
            }
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), tekst.c_str());
        }
        ++id;
    }
    // The window destroys its menu bar, and the bar its menus.
    SetMenu(handvat(), balk);
    if (!toetsen.empty())
        sneltoetsen.reset(CreateAcceleratorTableW(toetsen.data(), static_cast<int>(toetsen.size())));
}

// The client area is fixed; border, title bar and menu bar come on top of it.
void Hoofdvenster::zetclientmaat()
{
    const int dpi = besturing->dpi();
    const int b = pixels(rijen.breedte, dpi), h = pixels(rijen.hoogte, dpi);
    const SIZE buiten = buitenmaat(b, h, stijl, 0, true, dpi);
    SetWindowPos(handvat(), nullptr, 0, 0, buiten.cx, buiten.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar of another height than the system's guess: make up the difference.
    RECT client;
    GetClientRect(handvat(), &client);
    if (client.right != b || client.bottom != h)
        SetWindowPos(handvat(), nullptr, 0, 0, buiten.cx + b - client.right, buiten.cy + h - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Hoofdvenster::openbijstart(const std::wstring& pad)
{
    // Made absolute now, against the folder the program was started in.
    std::wstring vol(32768, L'\0');
    const DWORD n = pad.empty() ? 0 : GetFullPathNameW(pad.c_str(), static_cast<DWORD>(vol.size()), vol.data(), nullptr);
    vol.resize(n < vol.size() ? n : 0);
    bijstartpad = vol;
}

void Hoofdvenster::toon(int hoe)
{
    ShowWindow(handvat(), hoe);
    SetFocus((*besturing)[beschrijving::eerstefocus]);
    gedrag.getoond();
}

LRESULT Hoofdvenster::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    HWND h = handvat();
    switch (bericht) {
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            laatstefocus = GetFocus();
            return 0;
        }
        gedrag.geactiveerd();
        // The focus back where it was; not taken from a control that a click
        // has just given it (the press would be lost).
        if (HWND nu = GetFocus(); besturing && (!nu || !IsChild(h, nu))) {
            HWND focus = laatstefocus && IsWindowEnabled(laatstefocus) ? laatstefocus
                                                                         : (*besturing)[beschrijving::eerstefocus];
            if (IsChild(h, focus))
                SetFocus(focus);
        }
        return 0;
    case WM_TIMER:
        if (w == opstartvangnet) {
            KillTimer(h, opstartvangnet);
            gedrag.verlopen(Gepland::vangnet);
            return 0;
        }
        break;
    case opstartbericht:
        gedrag.verlopen(Gepland::opstart);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(w);
        if (id == besturingsid(rijen, naam::converteerknop) && HIWORD(w) == BN_CLICKED) {
            gedrag.converteren();
            return 0;
        }
        const int regel = id - eerstemenuid;
        if (l == 0 && regel >= 0 && regel < static_cast<int>(beschrijving::menus.size())) {
            gedrag.menu(beschrijving::menus[static_cast<std::size_t>(regel)].actie);
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        if (gedrag.sluitverzoek())
            DestroyWindow(h);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Gone: the handle is not the window's any more.
        venster.release();
        break;
    case WM_DPICHANGED: {
        besturing->schaal(HIWORD(w));
        ballon->plaats();
        const RECT* voorstel = reinterpret_cast<const RECT*>(l);
        SetWindowPos(h, nullptr, voorstel->left, voorstel->top, voorstel->right - voorstel->left,
                     voorstel->bottom - voorstel->top, SWP_NOZORDER | SWP_NOACTIVATE);
        zetclientmaat();
        return 0;
    }
    case WM_NOTIFY:
        if (ballon && ballon->behandel(*reinterpret_cast<NMHDR*>(l)))
            return 0;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The frame and the options on the window's own background.
        if (!besturing)
            break;
        SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(besturing->achtergrond());
    default:
        break;
    }
    return DefWindowProcW(h, bericht, w, l);
}

// Start-up -------------------------------------------------------------------

// Without a window manager a shown window may never be activated.
void Hoofdvenster::vraagactivering() { SetForegroundWindow(handvat()); }

void Hoofdvenster::plan(Gepland wat, int ms)
{
    switch (wat) {
    case Gepland::vangnet:
        SetTimer(handvat(), opstartvangnet, static_cast<UINT>(ms), nullptr);
        break;
    case Gepland::opstart:
        PostMessageW(handvat(), opstartbericht, 0, 0);
        break;
    }
}

void Hoofdvenster::centreer() { centreerop(handvat(), schermvan(handvat()), Eerst::links); }

std::vector<std::string> Hoofdvenster::toonsplash()
{
    laadconv.toon(handvat()); // returns when the splash window hides itself
    return laadconv.waarschuwingen();
}

std::optional<std::optional<std::string>> Hoofdvenster::bijstart()
{
    if (!bijstartpad)
        return std::nullopt;
    // What the dialog accepts: an existing file, by its full path.
    const std::wstring pad = *std::exchange(bijstartpad, std::nullopt);
    const DWORD soort = pad.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(pad.c_str());
    if (soort == INVALID_FILE_ATTRIBUTES || (soort & FILE_ATTRIBUTE_DIRECTORY))
        return std::optional<std::string>();
    return std::optional<std::string>(smal(pad));
}

// Dialogs --------------------------------------------------------------------

std::optional<std::string> Hoofdvenster::vraagbestand(const std::string& laatste)
{
    const std::optional<std::wstring> pad = openbestand(handvat(), breed(laatste));
    if (!pad)
        return std::nullopt;
    return smal(*pad);
}

void Hoofdvenster::toonover()
{
    if (!overprog)
        overprog = std::make_unique<Overprog>(handvat());
    overprog->toon(); // returns when a click hides it
}

void Hoofdvenster::melding(std::string_view titel, std::string_view tekst)
{
    ::melding(handvat(), titel, tekst);
}

// Posted: a run may still be unwinding when it is asked.
void Hoofdvenster::sluit() { PostMessageW(handvat(), WM_CLOSE, 0, 0); }

// Controls -------------------------------------------------------------------

void Hoofdvenster::zettekst(std::string_view n, const std::string& tekst)
{
    SetWindowTextW((*besturing)[n], breed(tekst).c_str());
}

void Hoofdvenster::schakelin(std::string_view n, bool aan) { EnableWindow((*besturing)[n], aan); }

void Hoofdvenster::toon(std::string_view n, bool zichtbaar)
{
    ShowWindow((*besturing)[n], zichtbaar ? SW_SHOWNA : SW_HIDE);
}

bool Hoofdvenster::aangevinkt(std::string_view n)
{
    return SendMessageW((*besturing)[n], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

double Hoofdvenster::breedte(std::string_view n) { return besturing->breedte(n); }

void Hoofdvenster::zetbreedte(std::string_view n, double twips)
{
    HWND vak = (*besturing)[n];
    RECT voor, na;
    GetWindowRect(vak, &voor);
    besturing->zetbreedte(n, twips);
    GetWindowRect(vak, &na);
    // A test may hold the run at each new width of the bar as it shows
    // (not at the width it starts from, set before it is shown).
    if (n == naam::Shape1 && na.right != voor.right && IsWindowVisible(vak))
        proefhouvast::wacht([this] { herteken(); });
}

// The run --------------------------------------------------------------------

void Hoofdvenster::bezig(bool aan) { SetCursor(LoadCursorW(nullptr, aan ? IDC_WAIT : IDC_ARROW)); }

// Paints now, and leaves mouse, keys and close requests waiting in the queue.
void Hoofdvenster::herteken()
{
    RedrawWindow(handvat(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&m);
}

// What waited during the run is dropped, a close request kept for after; the
// pointer is the normal one again for the message that follows.
bool Hoofdvenster::leegwachtrij()
{
    const bool sluiten = berichtlus::gooiinvoerweg(handvat());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return sluiten;
}
