#include "ui/win32/hoofdvenster.h"

#include "converteer.h"
#include "ui/beschrijving.h"
#include "ui/twips.h"
#include "ui/win32/berichtlus.h"
#include "ui/win32/besturing.h"
#include "ui/win32/besturingsid.h"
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
// Repaints during a run at most this often.
constexpr ULONGLONG hertekenms = 30;

const beschrijving::Venster& rijen = beschrijving::hoofdscherm;

std::string vervang(std::string tekst, std::string_view wat, const std::string& door)
{
    if (const std::size_t p = tekst.find(wat); p != std::string::npos)
        tekst.replace(p, wat.size(), door);
    return tekst;
}

} // namespace

Hoofdvenster::Hoofdvenster(std::filesystem::path tabelmap, Declaraties& opslag)
    : store(opslag), laadconv(std::move(tabelmap), opslag)
{
    HINSTANCE programma = GetModuleHandleW(nullptr);

    venster = CreateWindowExW(0,
                              vensterklasse<Hoofdvenster>(klasse, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                                          LoadIconW(programma, MAKEINTRESOURCEW(1))),
                              breed(rijen.titel).c_str(), stijl, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, programma, this);
    maakmenus();
    besturing = std::make_unique<Besturingen>(venster, rijen, vensterdpi(venster));
    zetclientmaat();
    ballon = std::make_unique<Tekstballon>(venster, (*besturing)["bestandsnaam"], [this] {
        return besturing->toontgeheel("bestandsnaam") ? std::wstring() : breed(keuze.gekozen());
    });
    berichtlus::zethoofdvenster(venster, sneltoetsen);
}

Hoofdvenster::~Hoofdvenster()
{
    overprog.reset();
    ballon.reset();
    // The controls' fonts and brush outlive the window that uses them.
    if (IsWindow(venster))
        DestroyWindow(venster);
    besturing.reset();
    if (sneltoetsen)
        DestroyAcceleratorTable(sneltoetsen);
}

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
    SetMenu(venster, balk);
    if (!toetsen.empty())
        sneltoetsen = CreateAcceleratorTableW(toetsen.data(), static_cast<int>(toetsen.size()));
}

// The client area is fixed; border, title bar and menu bar come on top of it.
void Hoofdvenster::zetclientmaat()
{
    const int dpi = besturing->dpi();
    const int b = pixels(rijen.breedte, dpi), h = pixels(rijen.hoogte, dpi);
    const SIZE buiten = buitenmaat(b, h, stijl, 0, true, dpi);
    SetWindowPos(venster, nullptr, 0, 0, buiten.cx, buiten.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar of another height than the system's guess: make up the difference.
    RECT client;
    GetClientRect(venster, &client);
    if (client.right != b || client.bottom != h)
        SetWindowPos(venster, nullptr, 0, 0, buiten.cx + b - client.right, buiten.cy + h - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Hoofdvenster::openbijstart(const std::wstring& pad)
{
    // Made absolute now, against the folder the program was started in.
    std::wstring vol(32768, L'\0');
    const DWORD n = pad.empty() ? 0 : GetFullPathNameW(pad.c_str(), static_cast<DWORD>(vol.size()), vol.data(), nullptr);
    vol.resize(n < vol.size() ? n : 0);
    bijstart = vol;
}

void Hoofdvenster::toon(int hoe)
{
    ShowWindow(venster, hoe);
    // The button is disabled at first, so the selected option has the focus.
    SetFocus((*besturing)["Option1"]);
    // Without a window manager a shown window may never be activated: ask
    // for it, and start anyway soon.
    SetForegroundWindow(venster);
    SetTimer(venster, opstartvangnet, 500, nullptr);
}

LRESULT Hoofdvenster::behandel(UINT bericht, WPARAM w, LPARAM l)
{
    switch (bericht) {
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            laatstefocus = GetFocus();
            return 0;
        }
        if (!opstartgepland && store.gestart != 1) {
            opstartgepland = true;
            // The splash window's modal loop must not run inside the activation.
            PostMessageW(venster, opstartbericht, 0, 0);
        }
        // The focus back where it was; not taken from a control that a click
        // has just given it (the press would be lost).
        if (HWND nu = GetFocus(); besturing && (!nu || !IsChild(venster, nu))) {
            HWND focus = laatstefocus && IsWindowEnabled(laatstefocus) ? laatstefocus : (*besturing)["Option1"];
            if (IsChild(venster, focus))
                SetFocus(focus);
        }
        return 0;
    case WM_TIMER:
        if (w == opstartvangnet) {
            KillTimer(venster, opstartvangnet);
            if (!opstartgepland && store.gestart != 1) {
                opstartgepland = true;
                PostMessageW(venster, opstartbericht, 0, 0);
            }
            return 0;
        }
        break;
    case opstartbericht:
        opstart();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(w);
        if (id == besturingsid(rijen, "converteerknop") && HIWORD(w) == BN_CLICKED) {
            converteren();
            return 0;
        }
        const int regel = id - eerstemenuid;
        if (l == 0 && regel >= 0 && regel < static_cast<int>(beschrijving::menus.size())) {
            switch (beschrijving::menus[static_cast<std::size_t>(regel)].actie) {
            case beschrijving::Menuactie::open:
                kiesbestand();
                break;
            case beschrijving::Menuactie::sluit:
                SendMessageW(venster, WM_CLOSE, 0, 0);
                break;
            case beschrijving::Menuactie::over:
                toonover();
                break;
            case beschrijving::Menuactie::geen:
                break;
            }
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        if (bezig) {
            // Handled once the run and its closing message are over.
            sluitengevraagd = true;
            return 0;
        }
        DestroyWindow(venster);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        besturing->schaal(HIWORD(w));
        ballon->plaats();
        const RECT* voorstel = reinterpret_cast<const RECT*>(l);
        SetWindowPos(venster, nullptr, voorstel->left, voorstel->top, voorstel->right - voorstel->left,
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
    return DefWindowProcW(venster, bericht, w, l);
}

// Start-up -------------------------------------------------------------------

void Hoofdvenster::opstart()
{
    using beschrijving::Opstartstap;
    for (const Opstartstap stap : beschrijving::opstartvolgorde) {
        switch (stap) {
        case Opstartstap::centreren:
            centreerop(venster, schermvan(venster), Eerst::links);
            break;
        case Opstartstap::splash:
            laadconv.toon(venster); // returns when the splash window hides itself
            break;
        case Opstartstap::gestart:
            store.gestart = 1;
            break;
        case Opstartstap::waarschuwingen:
            if (const auto& w = laadconv.waarschuwingen(); !w.empty()) {
                std::string tekst;
                for (const std::string& regel : w)
                    tekst += (tekst.empty() ? "" : std::string(beschrijving::waarschuwingscheiding)) + regel;
                melding(venster, beschrijving::programmanaam, tekst);
            }
            break;
        case Opstartstap::bestandargument:
            if (bijstart) {
                // What the dialog accepts: an existing file, by its full path.
                const std::wstring pad = *std::exchange(bijstart, std::nullopt);
                const DWORD soort = pad.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(pad.c_str());
                if (soort != INVALID_FILE_ATTRIBUTES && !(soort & FILE_ATTRIBUTE_DIRECTORY))
                    neembestand(pad);
                else
                    neembestand(std::nullopt);
            }
            break;
        }
    }
}

// Menus ----------------------------------------------------------------------

void Hoofdvenster::kiesbestand()
{
    neembestand(openbestand(venster, breed(keuze.gekozen())));
}

// An accepted file becomes the chosen one; a cancel or failure changes nothing.
void Hoofdvenster::neembestand(const std::optional<std::wstring>& pad)
{
    std::optional<std::string> utf8;
    if (pad)
        utf8 = smal(*pad);
    if (const auto bericht = keuze.neem(utf8)) {
        melding(venster, beschrijving::programmanaam, *bericht);
        return;
    }
    SetWindowTextW((*besturing)["bestandsnaam"], breed(keuze.gekozen()).c_str());
    EnableWindow((*besturing)["converteerknop"], keuze.converteerbaar());
}

void Hoofdvenster::toonover()
{
    if (!overprog)
        overprog = std::make_unique<Overprog>(venster);
    overprog->toon(); // returns when a click hides it
}

// The conversion run ---------------------------------------------------------

void Hoofdvenster::converteren()
{
    if (bezig)
        return;
    bezig = true;
    sluitengevraagd = false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::string fout;
    try {
        converteer(*this, store);
    } catch (const Conversiefout& f) {
        fout = f.what();
    } catch (...) {
        // Last resort, for what the run does not expect: the window must stay
        // usable, and whether the output was written is not known here.
        verbergvoortgang();
        fout = vervang(vervang(std::string(beschrijving::onverwachtefout), "%1", keuze.gekozen()), "%2",
                       uitvoerpad(keuze.gekozen()));
    }
    if (!fout.empty() && berichtlus::gooiinvoerweg(venster))
        sluitengevraagd = true;
    bezig = false;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (!fout.empty())
        melding(venster, beschrijving::programmanaam, fout);
    if (sluitengevraagd)
        PostMessageW(venster, WM_CLOSE, 0, 0);
}

bool Hoofdvenster::bvgekozen()
{
    return SendMessageW((*besturing)["Option1"], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string Hoofdvenster::gekozenpad() { return keuze.gekozen(); }

void Hoofdvenster::toonvoortgang()
{
    besturing->zetbreedte("Shape1", 1);
    for (const char* naam : {"Shape1", "buitenrand", "voortglabel"})
        ShowWindow((*besturing)[naam], SW_SHOWNA);
    herteken_op = 0; // the first width repaints at once
}

float Hoofdvenster::buitenbreedte() { return static_cast<float>(rijen.zoek("buitenrand")->vak.breedte); }

void Hoofdvenster::zetvulbreedte(float twips)
{
    HWND vulling = (*besturing)["Shape1"];
    RECT voor, na;
    GetWindowRect(vulling, &voor);
    besturing->zetbreedte("Shape1", twips);
    GetWindowRect(vulling, &na);
    if (na.right != voor.right)
        proefhouvast::wacht([this] { herteken(); });
    const ULONGLONG nu = GetTickCount64();
    if (herteken_op != 0 && nu - herteken_op < hertekenms)
        return;
    herteken_op = nu;
    herteken();
}

// Paints now, and leaves mouse, keys and close requests waiting in the queue.
void Hoofdvenster::herteken()
{
    RedrawWindow(venster, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&m);
}

void Hoofdvenster::slotmelding()
{
    // What waited during the run is dropped, a close request kept for after.
    if (berichtlus::gooiinvoerweg(venster))
        sluitengevraagd = true;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The full bar shows with the message, not a throttled width before it.
    herteken();
    melding(venster, beschrijving::gereedtitel, beschrijving::gereedtekst);
}

void Hoofdvenster::verbergvoortgang()
{
    for (const char* naam : {"Shape1", "buitenrand", "voortglabel"})
        ShowWindow((*besturing)[naam], SW_HIDE);
}
