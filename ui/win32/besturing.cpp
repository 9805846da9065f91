/*
 * Makes the child windows for the rows of a window description, and places, scales and paints
 * them. Buttons, frames and options are system BUTTON windows; labels, lines and rectangles use
 * two classes drawn by getekendproc(). Each row gets a Gegevens, owned by `besturing` and reached
 * from the window through its user data, which is how painting finds its row, font and colours.
 * The constructor creates the windows at size zero, then schaal() gives them fonts and places, and
 * can do so again for another dpi. Drawing and toontgeheel() share padopmaak(), so both judge the
 * same lines.
 */
#include "ui/win32/besturing.h"

#include "ui/padomloop.h"
#include "ui/twips.h"
#include "ui/win32/besturingsid.h"
#include "ui/win32/dpi.h"
#include "ui/win32/tekst.h"

#include <algorithm>
#include <string>

using beschrijving::Besturing;
using beschrijving::Omloop;
using beschrijving::Soort;

// The state of one control. The window holds a raw pointer to it, so it is allocated on its own
// and its address stays put while the vector grows. The row is borrowed from the description, the
// font from `lettertypen`.
struct Besturingen::Gegevens {
    const Besturing* rij;
    HWND venster = nullptr;
    HFONT lettertype = nullptr;
    COLORREF achtergrond;
    double breedtetwips; // a rectangle's width, as last set
    int dpi;
};

namespace {

constexpr wchar_t labelklasse[] = L"MappingLabel";
constexpr wchar_t vormklasse[] = L"MappingVorm";

COLORREF kleur(const beschrijving::Kleur& k) { return RGB(k.rood, k.groen, k.blauw); }

// Null until the constructor has stored the pointer, so messages sent during CreateWindowExW find
// none.
Besturingen::Gegevens* gegevens(HWND venster)
{
    return reinterpret_cast<Besturingen::Gegevens*>(GetWindowLongPtrW(venster, GWLP_USERDATA));
}

// Pixels of a line or an outline: one at 96 dpi, more on a denser screen.
int lijndikte(int pixels96, int dpi) { return std::max(1, heel(pixels96 * dpi / 96.0)); }

std::wstring venstertekst(HWND venster)
{
    // One extra place for the terminator. The reported length may exceed the real one, so the
    // string is cut to the count actually copied.
    std::wstring tekst(static_cast<std::size_t>(GetWindowTextLengthW(venster)) + 1, L'\0');
    tekst.resize(static_cast<std::size_t>(GetWindowTextW(venster, tekst.data(), static_cast<int>(tekst.size()))));
    return tekst;
}

int breedte(HDC dc, const wchar_t* begin, std::size_t lengte)
{
    SIZE maat{};
    GetTextExtentPoint32W(dc, begin, static_cast<int>(lengte), &maat);
    return maat.cx;
}

// A path's lines by the rule that every rendering shares (ui/padomloop.h),
// in a box `lijnbreedte` wide and `hoogte` high with the font selected in `dc`.
struct Padopmaak {
    // Views into the text given to padopmaak(): that text must outlive them.
    std::vector<std::wstring_view> regels;
    int regelhoogte;
    bool geheel; // the lines wholly in the box hold all of the text
};

Padopmaak padopmaak(HDC dc, std::wstring_view tekst, int lijnbreedte, int hoogte)
{
    TEXTMETRICW maat;
    GetTextMetricsW(dc, &maat);
    // At least 1, as it is divided by below.
    const int regelhoogte = std::max(1, static_cast<int>(maat.tmHeight));
    // Lines wholly in the box against lines that at least start in it: a height of 40 with lines
    // of 16 gives 2 and (40 + 15) / 16 = 3.
    const int heel = hoogte / regelhoogte;
    const int zichtbaar = (hoogte + regelhoogte - 1) / regelhoogte;
    // A wchar_t is one UTF-16 unit on Windows, so positions in this copy are also positions in
    // `tekst`.
    const std::u16string tekens(tekst.begin(), tekst.end());
    const beschrijving::Padregels opmaak = beschrijving::breekpad(
        tekens, static_cast<std::size_t>(heel), static_cast<std::size_t>(zichtbaar),
        [&](std::size_t begin, std::size_t eind) { return breedte(dc, tekst.data() + begin, eind - begin) <= lijnbreedte; });
    Padopmaak uit{{}, regelhoogte, opmaak.geheel};
    for (std::size_t i = 0; i < opmaak.begin.size(); ++i) {
        // A line runs to the start of the next, the last one to `eind`: starts 0 and 12 with end
        // 20 give lengths 12 and 8.
        const std::size_t eind = i + 1 < opmaak.begin.size() ? opmaak.begin[i + 1] : opmaak.eind;
        uit.regels.push_back(tekst.substr(opmaak.begin[i], eind - opmaak.begin[i]));
    }
    return uit;
}

void tekenlabel(HWND venster, HDC dc, const Besturingen::Gegevens& g)
{
    RECT vak;
    GetClientRect(venster, &vak);
    const Gdi<HBRUSH> kwast(CreateSolidBrush(g.achtergrond));
    FillRect(dc, &vak, kwast.get());

    const Besturing& rij = *g.rij;
    const std::wstring tekst = venstertekst(venster);
    // The old font goes back at the end, so that the label's font is not left selected in the
    // device context when it is later deleted.
    HGDIOBJ oud = SelectObject(dc, g.lettertype);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, rij.tekstkleur ? kleur(*rij.tekstkleur) : GetSysColor(COLOR_WINDOWTEXT));
    UINT uitlijning = rij.uitlijning == beschrijving::Uitlijning::midden ? DT_CENTER : DT_LEFT;
    // '&' is an ordinary character: a path may hold one.
    uitlijning |= DT_NOPREFIX;
    if (rij.omloop == Omloop::ookinwoorden) {
        const Padopmaak opmaak = padopmaak(dc, tekst, vak.right, vak.bottom);
        RECT regel = vak;
        for (const std::wstring_view r : opmaak.regels) {
            // Lines are stacked at a fixed height; the last may pass the bottom edge, where the
            // window clips it.
            regel.bottom = regel.top + opmaak.regelhoogte;
            DrawTextW(dc, r.data(), static_cast<int>(r.size()), &regel, uitlijning | DT_SINGLELINE);
            regel.top += opmaak.regelhoogte;
        }
    } else {
        if (rij.omloop == Omloop::woorden)
            uitlijning |= DT_WORDBREAK;
        DrawTextW(dc, tekst.c_str(), static_cast<int>(tekst.size()), &vak, uitlijning);
    }
    SelectObject(dc, oud);
}

void tekenvorm(HWND venster, HDC dc, const Besturingen::Gegevens& g)
{
    RECT vak;
    GetClientRect(venster, &vak);
    const Besturing& rij = *g.rij;
    // A system brush: it belongs to Windows and is not deleted here, unlike the fill's brush.
    HBRUSH rand = GetSysColorBrush(COLOR_WINDOWTEXT);
    if (rij.soort == Soort::lijn) {
        FillRect(dc, &vak, rand);
        return;
    }
    // Without a fill the inside is left unpainted, so what lies beneath stays visible.
    if (rij.vulling) {
        const Gdi<HBRUSH> vul(CreateSolidBrush(kleur(*rij.vulling)));
        FillRect(dc, &vak, vul.get());
    }
    // The outline lies inside the rectangle, so that the size is the outer size.
    const int d = lijndikte(rij.randdikte, g.dpi);
    const RECT zijden[] = {
        {vak.left, vak.top, vak.right, vak.top + d},
        {vak.left, vak.bottom - d, vak.right, vak.bottom},
        {vak.left, vak.top, vak.left + d, vak.bottom},
        {vak.right - d, vak.top, vak.right, vak.bottom},
    };
    for (const RECT& z : zijden)
        FillRect(dc, &z, rand);
}

LRESULT CALLBACK getekendproc(HWND venster, UINT bericht, WPARAM w, LPARAM l)
{
    Besturingen::Gegevens* g = gegevens(venster);
    switch (bericht) {
    case WM_NCHITTEST:
        // Drawn controls take no clicks: they reach the window beneath.
        return HTTRANSPARENT;
    // Reported as done: a label fills its whole area in WM_PAINT, and an unfilled rectangle must
    // leave its inside alone.
    case WM_ERASEBKGND:
        return 1;
    // Only the handle is kept; the sender still owns the font and must keep it alive until another
    // is set.
    case WM_SETFONT:
        if (g)
            g->lettertype = reinterpret_cast<HFONT>(w);
        if (LOWORD(l))
            InvalidateRect(venster, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return g ? reinterpret_cast<LRESULT>(g->lettertype) : 0;
    // DefWindowProcW stores the text that venstertekst() reads back; the repaint then shows it.
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(venster, bericht, w, l);
        InvalidateRect(venster, nullptr, FALSE);
        return r;
    }
    // BeginPaint and EndPaint run even without data: they validate the area, or WM_PAINT would
    // keep coming.
    case WM_PAINT: {
        PAINTSTRUCT verf;
        HDC dc = BeginPaint(venster, &verf);
        if (g) {
            if (g->rij->soort == Soort::label)
                tekenlabel(venster, dc, *g);
            else
                tekenvorm(venster, dc, *g);
        }
        EndPaint(venster, &verf);
        return 0;
    }
    default:
        return DefWindowProcW(venster, bericht, w, l);
    }
}

void registreer()
{
    // The static's initialiser runs once per process, however many windows are made.
    static const bool gedaan = [] {
        for (const wchar_t* naam : {labelklasse, vormklasse}) {
            WNDCLASSW klasse{};
            // Drawn whole after a resize: a growing bar would otherwise keep
            // the right edges of its narrower selves as stripes.
            klasse.style = CS_HREDRAW | CS_VREDRAW;
            klasse.lpfnWndProc = getekendproc;
            klasse.hInstance = GetModuleHandleW(nullptr);
            klasse.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            klasse.lpszClassName = naam;
            RegisterClassW(&klasse);
        }
        return true;
    }();
    (void)gedaan;
}

} // namespace

Besturingen::Besturingen(HWND ouder_, const beschrijving::Venster& venster_, int dpi)
    : ouder(ouder_), venster(venster_), huidigedpi(dpi)
{
    registreer();
    const COLORREF vensterkleur =
        venster.achtergrond ? kleur(*venster.achtergrond) : GetSysColor(COLOR_BTNFACE);
    achtergrondkwast.reset(CreateSolidBrush(vensterkleur));

    // The frame of the latest option group. With two options in one frame, the first gets WS_GROUP
    // and WS_TABSTOP, the second neither; an option of another frame starts a new group.
    std::string_view eersteoptie;
    for (const Besturing& rij : venster.besturing) {
        auto g = std::make_unique<Gegevens>(Gegevens{&rij, nullptr, nullptr,
                                                     rij.achtergrond ? kleur(*rij.achtergrond) : vensterkleur,
                                                     rij.vak.breedte, dpi});
        const wchar_t* klasse = L"BUTTON";
        // The rows' order is the order of Tab and of the option group; a
        // control lies above the ones after it. Frames and outlines without
        // fill go beneath everything (below), and draw only their edges.
        const bool doorzichtig = rij.soort == Soort::rechthoek && !rij.vulling;
        DWORD stijl = WS_CHILD | (doorzichtig ? 0 : WS_CLIPSIBLINGS);
        switch (rij.soort) {
        case Soort::label:
            klasse = labelklasse;
            // A group lasts until the next control with WS_GROUP, so every kind except the option
            // carries it, to end the options' group.
            stijl |= WS_GROUP;
            break;
        case Soort::lijn:
        case Soort::rechthoek:
            klasse = vormklasse;
            stijl |= WS_GROUP;
            break;
        case Soort::knop:
            stijl |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
            break;
        case Soort::kader:
            stijl |= BS_GROUPBOX | WS_GROUP;
            break;
        case Soort::optie:
            // The options of one frame form one group, one stop for Tab.
            stijl |= BS_AUTORADIOBUTTON;
            if (eersteoptie != rij.ouder) {
                eersteoptie = rij.ouder;
                stijl |= WS_GROUP | WS_TABSTOP;
            }
            break;
        }
        if (rij.zichtbaar)
            stijl |= WS_VISIBLE;
        if (!rij.ingeschakeld)
            stijl |= WS_DISABLED;
        const std::wstring tekst = breed(rij.tekst);
        g->venster = CreateWindowExW(doorzichtig ? WS_EX_TRANSPARENT : 0, klasse, tekst.c_str(), stijl, 0, 0, 0, 0, ouder,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(besturingsid(venster, rij.naam))),
                                     GetModuleHandleW(nullptr), nullptr);
        // From here on messages find their data, which must live as long as the window can receive
        // any.
        SetWindowLongPtrW(g->venster, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(g.get()));
        if (rij.gekozen)
            SendMessageW(g->venster, BM_SETCHECK, BST_CHECKED, 0);
        besturing.push_back(std::move(g));
    }
    // Done after all windows exist, as a control created later would otherwise end up beneath
    // these.
    for (const auto& g : besturing)
        if (g->rij->soort == Soort::kader || (g->rij->soort == Soort::rechthoek && !g->rij->vulling))
            SetWindowPos(g->venster, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    schaal(dpi);
}

// Defined here because deleting a Gegevens needs its complete type.
Besturingen::~Besturingen() = default;

HWND Besturingen::operator[](std::string_view naam) const
{
    for (const auto& g : besturing)
        if (g->rij->naam == naam)
            return g->venster;
    return nullptr;
}

// Measures with the control's present text, size and font. True as well for an unknown name and
// for a control that does not break inside words.
bool Besturingen::toontgeheel(std::string_view naam) const
{
    for (const auto& g : besturing) {
        if (g->rij->naam != naam)
            continue;
        if (g->rij->omloop != Omloop::ookinwoorden)
            return true;
        RECT vak;
        GetClientRect(g->venster, &vak);
        HDC dc = GetDC(g->venster);
        // A fresh device context has the default font, which would give other widths than the
        // drawing.
        HGDIOBJ oud = SelectObject(dc, g->lettertype);
        const bool geheel = padopmaak(dc, venstertekst(g->venster), vak.right, vak.bottom).geheel;
        SelectObject(dc, oud);
        ReleaseDC(g->venster, dc);
        return geheel;
    }
    return true;
}

void Besturingen::plaats(const Gegevens& g) const
{
    const Besturing& rij = *g.rij;
    int x = pixels(rij.vak.links, huidigedpi);
    int y = pixels(rij.vak.boven, huidigedpi);
    if (!rij.ouder.empty()) {
        // From the frame's corner, as the frame's own pixels lie.
        if (const Besturing* kader = venster.zoek(rij.ouder)) {
            // Corner and offset are rounded apart: 100 twips in a frame at 100 twips lands on 7 +
            // 7 = 14 pixels at 96 dpi, where 200 twips at once would give 13.
            x += pixels(kader->vak.links, huidigedpi);
            y += pixels(kader->vak.boven, huidigedpi);
        }
    }
    // A rectangle takes its last set width, so a change of dpi keeps what zetbreedte() gave it. A
    // line's height comes from the dpi alone, not from its row.
    const int b = pixels(rij.soort == Soort::rechthoek ? g.breedtetwips : rij.vak.breedte, huidigedpi);
    const int h = rij.soort == Soort::lijn ? lijndikte(1, huidigedpi) : pixels(rij.vak.hoogte, huidigedpi);
    // The stacking order stays as the constructor arranged it.
    SetWindowPos(g.venster, nullptr, x, y, b, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Besturingen::schaal(int dpi)
{
    huidigedpi = dpi;
    // The old fonts are freed only once every control has its new one.
    const std::vector<Gdi<HFONT>> oud = std::move(lettertypen);
    lettertypen.clear();
    for (const auto& g : besturing) {
        g->dpi = dpi;
        // A row without a font of its own takes the window's.
        const beschrijving::Lettertype lt = g->rij->lettertype.value_or(venster.lettertype);
        HFONT f = lettertypen.emplace_back(maakarial(lt, dpi)).get();
        // No redraw per control; the parent is invalidated once at the end.
        SendMessageW(g->venster, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
        plaats(*g);
    }
    InvalidateRect(ouder, nullptr, TRUE);
}

// The exact twips last set, not a value read back from pixels; 0 for an unknown name.
double Besturingen::breedte(std::string_view naam) const
{
    for (const auto& g : besturing)
        if (g->rij->naam == naam)
            return g->breedtetwips;
    return 0;
}

void Besturingen::zetbreedte(std::string_view naam, double twips)
{
    for (const auto& g : besturing) {
        if (g->rij->naam != naam)
            continue;
        // The exact width is stored each time, but the window moves only when its pixels change:
        // at 96 dpi, 300 to 305 twips stays 20 pixels, while 308 gives 21. This avoids needless
        // repaints, and small steps still add up.
        const int voor = pixels(g->breedtetwips, huidigedpi);
        g->breedtetwips = twips;
        if (pixels(twips, huidigedpi) != voor)
            plaats(*g);
    }
}
