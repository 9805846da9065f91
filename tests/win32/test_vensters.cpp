// The Windows windows of the real program under wine: every control's place,
// size, text and state against the shared description, at 96 and 144 dpi;
// start-up with its splash and table warning; a conversion whose bytes equal
// those of omzetten for Linux; the file dialog; the About window. Run by
// vensters.sh, which gives the program, the expected output and a display.
#include "programma.h"

#include "declaraties.h"
#include "ui/beschrijving.h"
#include "ui/twips.h"
#include "ui/win32/tekst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using beschrijving::Besturing;
using beschrijving::Menuactie;
using beschrijving::Venster;

namespace {

std::wstring omgeving(const wchar_t* naam)
{
    wchar_t buf[32768];
    const DWORD n = GetEnvironmentVariableW(naam, buf, std::size(buf));
    return n > 0 && n < std::size(buf) ? std::wstring(buf, n) : std::wstring();
}

std::string lees(const std::wstring& pad)
{
    std::ifstream in(std::filesystem::path(pad), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where the description puts a control, in pixels of the client area at `dpi`.
RECT verwachtvak(const Venster& venster, const Besturing& rij, int dpi)
{
    int x = pixels(rij.vak.links, dpi), y = pixels(rij.vak.boven, dpi);
    if (const Besturing* kader = rij.ouder.empty() ? nullptr : venster.zoek(rij.ouder)) {
        x += pixels(kader->vak.links, dpi);
        y += pixels(kader->vak.boven, dpi);
    }
    const int h = rij.soort == beschrijving::Soort::lijn ? std::max(1, heel(dpi / 96.0)) : pixels(rij.vak.hoogte, dpi);
    return {x, y, x + pixels(rij.vak.breedte, dpi), y + h};
}

bool binnen1(const RECT& a, const RECT& b)
{
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1
        && std::abs(a.bottom - b.bottom) <= 1;
}

std::string tekst(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
        + std::to_string(r.bottom - r.top);
}

POINT midden(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The centre of one rectangle on that of another, within the system's rounding.
bool gecentreerd(const RECT& binnen, const RECT& om)
{
    const double dx = (binnen.left + binnen.right) / 2.0 - (om.left + om.right) / 2.0;
    const double dy = (binnen.top + binnen.bottom) / 2.0 - (om.top + om.bottom) / 2.0;
    return std::abs(dx) <= 1.0 && std::abs(dy) <= 1.0;
}

RECT schermvak(HWND venster)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(venster, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcMonitor;
}

RECT buiten(HWND venster)
{
    RECT r;
    GetWindowRect(venster, &r);
    return r;
}

// The smallest rectangle holding what differs from the background `grond` in
// a picture `b` wide, row by row: the ink of a text.
std::optional<RECT> inkt(const std::vector<COLORREF>& beeld, int b, COLORREF grond)
{
    std::optional<RECT> vak;
    for (std::size_t i = 0; i < beeld.size(); ++i) {
        if (beeld[i] == grond)
            continue;
        const int x = static_cast<int>(i) % b, y = static_cast<int>(i) / b;
        if (!vak)
            vak = RECT{x, y, x + 1, y + 1};
        vak->left = std::min<LONG>(vak->left, x);
        vak->right = std::max<LONG>(vak->right, x + 1);
        vak->top = std::min<LONG>(vak->top, y);
        vak->bottom = std::max<LONG>(vak->bottom, y + 1);
    }
    return vak;
}

// The ink of a label's text drawn here in a picture of the given size, on its
// background, in Arial at the row's points for `dpi`, with its weight, slant,
// alignment and wrapping.
std::optional<RECT> verwachteinkt(const Venster& venster, const Besturing& rij, int b, int h, int dpi, COLORREF grond)
{
    const beschrijving::Lettertype lt = rij.lettertype.value_or(venster.lettertype);
    HFONT letter = CreateFontW(-static_cast<int>(std::lround(lt.punten * dpi / 72.0)), 0, 0, 0,
                               lt.vet ? FW_BOLD : FW_NORMAL, lt.schuin, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    HDC scherm = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(scherm);
    HBITMAP beeld = CreateCompatibleBitmap(scherm, b, h);
    ReleaseDC(nullptr, scherm);
    HGDIOBJ oudbeeld = SelectObject(dc, beeld);
    HGDIOBJ oudletter = SelectObject(dc, letter);
    RECT vak{0, 0, b, h};
    HBRUSH kwast = CreateSolidBrush(grond);
    FillRect(dc, &vak, kwast);
    DeleteObject(kwast);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, grond == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const UINT vlag = DT_NOPREFIX | (rij.uitlijning == beschrijving::Uitlijning::midden ? DT_CENTER : DT_LEFT)
        | (rij.omloop == beschrijving::Omloop::woorden ? DT_WORDBREAK : 0);
    const std::wstring t = breed(rij.tekst);
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &vak, vlag);
    SelectObject(dc, oudletter);
    SelectObject(dc, oudbeeld);
    const std::optional<RECT> uit = inkt(punten(dc, beeld, b, h), b, grond);
    DeleteObject(beeld);
    DeleteObject(letter);
    DeleteDC(dc);
    return uit;
}

// A label's text as it shows on the screen against the description's font:
// the ink of the live label and of the text drawn here in that font cover
// the same pixels, within one (a wrong size, weight or face moves its edges
// by several).
void vergelijkletter(HWND venster, const Venster& rijen, const Besturing& rij, HWND label, int dpi)
{
    RECT client;
    GetClientRect(venster, &client);
    MapWindowPoints(venster, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT vak;
    GetWindowRect(label, &vak);
    IntersectRect(&vak, &vak, &client); // a label cut off by the window's edge
    const int b = vak.right - vak.left, h = vak.bottom - vak.top;
    const beschrijving::Kleur g = rij.achtergrond.value_or(rijen.achtergrond.value_or(beschrijving::Kleur{0, 0, 0}));
    const COLORREF grond = rij.achtergrond || rijen.achtergrond ? RGB(g.rood, g.groen, g.blauw) : GetSysColor(COLOR_BTNFACE);
    const std::optional<RECT> verwacht = verwachteinkt(rijen, rij, b, h, dpi, grond);
    ASSERT_TRUE(verwacht);
    std::optional<RECT> gezien;
    // Painted soon after it shows.
    wachttot([&] { return (gezien = inkt(schermbeeld(vak), b, grond)) && binnen1(*gezien, *verwacht); }, 3000);
    ASSERT_TRUE(gezien) << "no text seen";
    EXPECT_TRUE(binnen1(*gezien, *verwacht)) << "ink at " << tekst(*gezien) << " in plaats van " << tekst(*verwacht);
}

// Every control of `rijen` in the live `venster`, as the description has it
// at start.
void vergelijkbesturing(const Programma& p, HWND venster, const Venster& rijen, int dpi)
{
    RECT client;
    GetClientRect(venster, &client);
    EXPECT_LE(std::abs(client.right - pixels(rijen.breedte, dpi)), 1) << rijen.naam;
    EXPECT_LE(std::abs(client.bottom - pixels(rijen.hoogte, dpi)), 1) << rijen.naam;
    for (const Besturing& rij : rijen.besturing) {
        SCOPED_TRACE(std::string(rijen.naam) + "." + std::string(rij.naam) + " bij " + std::to_string(dpi) + " dpi");
        HWND b = p.besturing(venster, rijen, rij.naam);
        ASSERT_NE(b, nullptr);
        const RECT gemeten = vakin(b, venster);
        const RECT verwacht = verwachtvak(rijen, rij, dpi);
        EXPECT_TRUE(binnen1(gemeten, verwacht)) << tekst(gemeten) << " in plaats van " << tekst(verwacht);
        EXPECT_EQ(smal(venstertekst(b)), rij.tekst);
        EXPECT_EQ(IsWindowVisible(b) != 0, rij.zichtbaar);
        EXPECT_EQ(IsWindowEnabled(b) != 0, rij.ingeschakeld);
        if (rij.soort == beschrijving::Soort::optie) {
            EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED, rij.gekozen);
        }
        if (rij.soort == beschrijving::Soort::label && rij.zichtbaar && !rij.tekst.empty())
            vergelijkletter(venster, rijen, rij, b, dpi);
    }
}

// A table of "oud;nieuw" lines, each ended by CR LF.
std::string tabel(int regels)
{
    std::string t;
    for (int k = 1; k <= regels; ++k)
        t += "OS.OUD" + std::to_string(k) + ";NS.NIEUW" + std::to_string(k) + "\r\n";
    return t;
}

// Waits for a message box of the program and closes it by its OK button;
// gives its text.
std::optional<std::wstring> bevestig(const Programma& p, std::wstring_view titel, int ms = 20000)
{
    HWND box = nullptr;
    if (!wachttot([&] { return (box = p.dialoog(titel)) != nullptr; }, ms))
        return std::nullopt;
    const std::wstring tekst = Programma::meldingstekst(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    wachttot([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
    return tekst;
}

// The controls of a dialog, by class, id and text: what a test that missed one saw.
std::string besturingslijst(HWND venster)
{
    std::string lijst;
    for (HWND kind = GetWindow(venster, GW_CHILD); kind; kind = GetWindow(kind, GW_HWNDNEXT)) {
        wchar_t klasse[64];
        GetClassNameW(kind, klasse, 64);
        lijst += smal(klasse) + " " + std::to_string(GetDlgCtrlID(kind)) + " '" + smal(venstertekst(kind)) + "'; ";
    }
    return lijst;
}

HWND focusvan(HWND venster)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(venster, nullptr), &info);
    return info.hwndFocus;
}

const std::wstring programmanaam = breed(beschrijving::programmanaam);

} // namespace

// Start-up ---------------------------------------------------------------------

TEST(Opstart, SplashLaadtWaarschuwtEnVerdwijntNaDrieSeconden)
{
    Programma p;
    // One entry too many for the BV table: a warning once the splash is gone.
    p.schrijf("convtabelbv.csv", tabel(capaciteitbv + 1));
    p.schrijf("convtabelez.csv", tabel(3));
    p.start();

    double zichtbaar = 0;
    HWND splash = nullptr;
    ASSERT_TRUE(wachttot([&] {
        splash = p.splash();
        return splash && IsWindowVisible(splash);
    }));
    zichtbaar = nums();
    // Without border or title bar, no taskbar button, centred on the screen;
    // the main window already centred behind it.
    const LONG stijl = GetWindowLongW(splash, GWL_STYLE);
    EXPECT_TRUE(stijl & WS_POPUP);
    EXPECT_FALSE(stijl & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongW(splash, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(wachttot([&] { return gecentreerd(buiten(splash), schermvak(splash)); }, 2000));
    EXPECT_FALSE(IsWindowEnabled(p.hoofd()));

    ASSERT_TRUE(wachttot([&] { return !IsWindowVisible(splash); }, 20000));
    const double duur = nums() - zichtbaar;
    // At least the timer's 3000 ms after the reading; well under 4000 on an
    // idle machine, less sharply bounded on a busy one.
    EXPECT_GE(duur, 3000.0);
    EXPECT_LT(duur, 6000.0);
    RecordProperty("splash_ms", static_cast<int>(duur));

    const auto waarschuwing = bevestig(p, programmanaam);
    ASSERT_TRUE(waarschuwing);
    EXPECT_NE(waarschuwing->find(L"convtabelbv.csv"), std::wstring::npos) << smal(*waarschuwing);
    EXPECT_NE(waarschuwing->find(L"maar er is plaats voor " + std::to_wstring(capaciteitbv)), std::wstring::npos)
        << smal(*waarschuwing);

    ASSERT_TRUE(p.opgestart());
    HWND h = p.hoofd();
    EXPECT_TRUE(gecentreerd(buiten(h), schermvak(h)));
    EXPECT_EQ(smal(venstertekst(h)), beschrijving::versietitel);
    const LONG hoofdstijl = GetWindowLongW(h, GWL_STYLE);
    EXPECT_TRUE((hoofdstijl & WS_CAPTION) == WS_CAPTION && (hoofdstijl & WS_SYSMENU));
    EXPECT_FALSE(hoofdstijl & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(p.sluit());
}

// Geometry -----------------------------------------------------------------------

class Geometrie : public ::testing::TestWithParam<int> {};

TEST_P(Geometrie, ElkeBesturingZoalsBeschreven)
{
    const int dpi = GetParam();
    Programma p(dpi);
    p.start();
    HWND splash = nullptr;
    ASSERT_TRUE(wachttot([&] {
        splash = p.splash();
        return splash && IsWindowVisible(splash);
    }));
    vergelijkbesturing(p, splash, beschrijving::laadconv, dpi);

    ASSERT_TRUE(p.opgestart());
    HWND h = p.hoofd();
    vergelijkbesturing(p, h, beschrijving::hoofdscherm, dpi);
    // Its pixels are its own at every dpi, not scaled up by the system.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(h)), DPI_AWARENESS_PER_MONITOR_AWARE);

    p.kies(Menuactie::over);
    HWND over = nullptr;
    ASSERT_TRUE(wachttot([&] {
        over = p.over();
        return over && IsWindowVisible(over);
    }));
    vergelijkbesturing(p, over, beschrijving::overprog, dpi);
    RECT r = buiten(over);
    EXPECT_EQ(r.right - r.left, pixels(beschrijving::overprog.breedte, dpi));
    EXPECT_EQ(r.bottom - r.top, pixels(beschrijving::overprog.hoogte, dpi));
    klik(midden(r));
    EXPECT_TRUE(wachttot([&] { return !IsWindowVisible(over); }, 5000));
    EXPECT_TRUE(p.sluit());
}

INSTANTIATE_TEST_SUITE_P(Dpi, Geometrie, ::testing::Values(96, 144));

// A conversion -------------------------------------------------------------------

namespace {

// Both tables vensters.sh made beside the program, and its input written
// there as `naam`; the input's path.
std::wstring zetconversieklaar(Programma& p, const std::wstring& bron, const char* naam)
{
    for (const char* tabelnaam : {"convtabelbv.csv", "convtabelez.csv"})
        p.schrijf(tabelnaam, lees(bron + L"\\" + breed(tabelnaam)));
    return p.schrijf(naam, lees(bron + L"\\mapping.csv"));
}

} // namespace

TEST(Conversie, ZelfdeBytesAlsOmzettenVoorLinux)
{
    // Made by vensters.sh: the input, both tables, and what omzetten for
    // Linux wrote for them (BV).
    const std::wstring bron = omgeving(L"MAPPING_CONVERSIE");
    ASSERT_FALSE(bron.empty());
    Houvast houvast;
    Programma p;
    const std::wstring invoer = zetconversieklaar(p, bron, "mapping \xe2\x82\xac\xc3\xab.csv");
    const std::wstring uitvoer = p.map + L"\\mapping \u20ac\u00eb OMGEZET.csv";
    p.start({invoer});
    ASSERT_TRUE(p.opgestart());

    const Venster& rijen = beschrijving::hoofdscherm;
    HWND h = p.hoofd();
    HWND knop = p.besturing(h, rijen, "converteerknop");
    HWND Shape1 = p.besturing(h, rijen, "Shape1");
    HWND Option1 = p.besturing(h, rijen, "Option1");
    HWND Option2 = p.besturing(h, rijen, "Option2");
    // The file named on the command line is the chosen one.
    ASSERT_TRUE(wachttot([&] { return IsWindowEnabled(knop) != 0; }, 5000));
    EXPECT_EQ(venstertekst(p.besturing(h, rijen, "bestandsnaam")), invoer);

    // Tab to the button and Enter, as a user does.
    SetForegroundWindow(h);
    ASSERT_TRUE(wachttot([&] { return GetForegroundWindow() == h; }, 5000));
    toets(VK_TAB);
    ASSERT_TRUE(wachttot([&] { return focusvan(h) == knop; }, 2000));
    toets(VK_RETURN);

    // The run holds at each new width of the bar until the test lets it on.
    const auto breedte = [&] {
        const RECT r = vakin(Shape1, h);
        return static_cast<int>(r.right - r.left);
    };
    ASSERT_TRUE(wachttot([&] { return IsWindowVisible(Shape1) != 0; }, 60000)) << "the run never showed its bar";
    // A click and a key during the run are held off and dropped.
    klik(midden(buiten(Option2)));
    // Enter again, on the button that still has the focus.
    toets(VK_RETURN);
    // The bar grows, step by step.
    std::vector<int> breedten{breedte()};
    for (int k = 0; k < 3; ++k) {
        houvast.stap();
        ASSERT_TRUE(wachttot([&] { return breedte() > breedten.back(); }, 60000))
            << "the bar stayed at " << breedten.back() << " px";
        breedten.push_back(breedte());
    }
    EXPECT_EQ(p.dialoog(breed(beschrijving::gereedtitel)), nullptr) << "the run ended while held";
    houvast.los();
    HWND klaar = nullptr;
    ASSERT_TRUE(wachttot([&] { return (klaar = p.dialoog(breed(beschrijving::gereedtitel))) != nullptr; }, 120000));
    EXPECT_EQ(Programma::meldingstekst(klaar), breed(beschrijving::gereedtekst));
    // While the closing message is up the bar is full: one twip wider than its outline.
    EXPECT_TRUE(IsWindowVisible(Shape1));
    EXPECT_TRUE(IsWindowVisible(p.besturing(h, rijen, "voortglabel")));
    EXPECT_LE(std::abs(breedte() - pixels(8296)), 1);
    EXPECT_GT(breedte(), breedten.back());
    // As it shows: blue within its 2-pixel outline, from edge to edge, with no
    // trace of the outlines of the narrower bars before it.
    const RECT balk = buiten(Shape1);
    const std::vector<COLORREF> rij = schermrij((balk.top + balk.bottom) / 2, balk.left, balk.right);
    ASSERT_EQ(rij.size(), static_cast<std::size_t>(balk.right - balk.left));
    const COLORREF rand = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(rij.front(), rand);
    EXPECT_EQ(rij.back(), rand);
    std::string anders;
    for (std::size_t x = 2; x + 2 < rij.size(); ++x)
        if (rij[x] != RGB(0, 0, 255) && anders.size() < 200)
            anders += std::to_string(x) + " ";
    EXPECT_TRUE(anders.empty()) << "not blue at pixel " << anders;
    // Answered by Enter, as a user does. Keys reach the program in the order
    // given: an Enter left from the run would close the message first, and
    // this one would start a second run.
    ASSERT_TRUE(wachttot([&] { return GetForegroundWindow() == klaar; }, 5000));
    toets(VK_RETURN);
    EXPECT_TRUE(wachttot(
        [&] {
            return !IsWindow(klaar) && !IsWindowVisible(Shape1) && !IsWindowVisible(p.besturing(h, rijen, "buitenrand"))
                && !IsWindowVisible(p.besturing(h, rijen, "voortglabel"));
        },
        20000));
    // A Tab now reaches the window only after all that was queued before it:
    // once it has moved the focus, nothing from the run is left.
    SetForegroundWindow(h);
    ASSERT_TRUE(wachttot([&] { return GetForegroundWindow() == h; }, 5000));
    ASSERT_TRUE(wachttot([&] { return focusvan(h) == knop; }, 5000));
    toets(VK_TAB);
    EXPECT_TRUE(wachttot([&] { return focusvan(h) == Option1; }, 20000))
        << "the Tab after the run did not reach the option group";
    EXPECT_NE(SendMessageW(Option2, BM_GETCHECK, 0, 0), BST_CHECKED) << "the click during the run was not dropped";
    EXPECT_EQ(p.dialoog(breed(beschrijving::gereedtitel)), nullptr) << "a second run after a key pressed during the first";
    EXPECT_FALSE(IsWindowVisible(Shape1)) << "a second run after a key pressed during the first";

    const std::string verwacht = lees(bron + L"\\mapping OMGEZET.csv");
    ASSERT_FALSE(verwacht.empty());
    EXPECT_TRUE(lees(uitvoer) == verwacht) << "the output differs from omzetten's for Linux";
    EXPECT_TRUE(p.sluit());
}

// Closing the window while a run holds it: the run goes on to its end and
// its closing message, and the program ends after that message.
TEST(Conversie, SluitenTijdensDeRunWachtOpDeRun)
{
    const std::wstring bron = omgeving(L"MAPPING_CONVERSIE");
    ASSERT_FALSE(bron.empty());
    Houvast houvast;
    Programma p;
    const std::wstring invoer = zetconversieklaar(p, bron, "mapping.csv");
    p.start({invoer});
    ASSERT_TRUE(p.opgestart());
    HWND h = p.hoofd();
    HWND knop = p.besturing(h, beschrijving::hoofdscherm, "converteerknop");
    HWND Shape1 = p.besturing(h, beschrijving::hoofdscherm, "Shape1");
    HWND Option2 = p.besturing(h, beschrijving::hoofdscherm, "Option2");
    ASSERT_TRUE(wachttot([&] { return IsWindowEnabled(knop) != 0; }, 5000));

    PostMessageW(knop, BM_CLICK, 0, 0);
    ASSERT_TRUE(wachttot([&] { return IsWindowVisible(Shape1) != 0; }, 60000));
    // As the close box does it: a request to the window, waiting in its queue.
    PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    houvast.los();
    HWND klaar = nullptr;
    ASSERT_TRUE(wachttot([&] { return (klaar = p.dialoog(breed(beschrijving::gereedtitel))) != nullptr; }, 120000));
    // Posted after the close request, so handled after it: once the option
    // shows it, the close request has had its turn.
    PostMessageW(Option2, BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_TRUE(wachttot([&] { return SendMessageW(Option2, BM_GETCHECK, 0, 0) == BST_CHECKED || !p.loopt(); }, 20000));
    EXPECT_TRUE(p.loopt() && IsWindow(h)) << "the program ended with its closing message still up";
    PostMessageW(klaar, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(wachttot([&] { return !p.loopt(); }, 10000)) << "the close request was lost";
    EXPECT_TRUE(lees(p.map + L"\\mapping OMGEZET.csv") == lees(bron + L"\\mapping OMGEZET.csv"));
}

// The chosen path in full as a tooltip where its lines cannot hold it, as on
// Linux; none where they can.
TEST(Bestandsnaam, TeLangPadAlsTekstballon)
{
    for (const bool lang : {false, true}) {
        SCOPED_TRACE(lang ? "een pad langer dan het vak" : "een kort pad");
        Programma p;
        const std::wstring invoer =
            p.schrijf(lang ? std::string(150, 'W') + " \xc3\xa9.csv" : "kort \xc3\xa9.csv", "1000;Kas;OS.KAS\r\n");
        p.start({invoer});
        ASSERT_TRUE(p.opgestart());
        HWND h = p.hoofd();
        HWND naam = p.besturing(h, beschrijving::hoofdscherm, "bestandsnaam");
        ASSERT_TRUE(wachttot([&] { return venstertekst(naam) == invoer; }, 5000));
        SetForegroundWindow(h);
        wachttot([&] { return GetForegroundWindow() == h; }, 3000);
        const RECT vak = buiten(naam);
        wijs({vak.left + 20, vak.top + 5});
        HWND ballon = nullptr;
        const bool getoond = wachttot(
            [&] {
                ballon = p.venster(L"tooltips_class32");
                return ballon && IsWindowVisible(ballon);
            },
            lang ? 5000 : 2500);
        EXPECT_EQ(getoond, lang);
        if (getoond) {
            EXPECT_EQ(venstertekst(ballon), invoer);
        }
        EXPECT_TRUE(p.sluit());
    }
}

// The keyboard as on Linux: the focus on the selected option at start, Tab
// between the button and the option group, the arrows within the group; the
// menus by their access keys; Space on the button.
TEST(Toetsen, TabPijlenToegangstoetsenEnSpatie)
{
    Programma p;
    const std::wstring invoer = p.schrijf("toetsen.csv", "1000;Kas;OS.KAS\r\n");
    p.start({invoer});
    ASSERT_TRUE(p.opgestart());
    const Venster& rijen = beschrijving::hoofdscherm;
    HWND h = p.hoofd();
    HWND knop = p.besturing(h, rijen, "converteerknop");
    HWND Option1 = p.besturing(h, rijen, "Option1");
    HWND Option2 = p.besturing(h, rijen, "Option2");
    ASSERT_TRUE(wachttot([&] { return IsWindowEnabled(knop) != 0; }, 5000));
    const auto voorgrond = [&] {
        SetForegroundWindow(h);
        return wachttot([&] { return GetForegroundWindow() == h; }, 5000);
    };
    const auto focus = [&](HWND b) { return wachttot([&] { return focusvan(h) == b; }, 2000); };
    const auto gekozen = [&](HWND b) {
        return wachttot([&] { return SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 2000);
    };
    ASSERT_TRUE(voorgrond());
    EXPECT_TRUE(focus(Option1));
    toets(VK_TAB);
    EXPECT_TRUE(focus(knop));
    toets(VK_TAB);
    EXPECT_TRUE(focus(Option1)) << "Tab goes from the button to the option group and back";
    toets(VK_DOWN);
    EXPECT_TRUE(focus(Option2) && gekozen(Option2));
    toets(VK_UP);
    EXPECT_TRUE(focus(Option1) && gekozen(Option1));

    // Alt+B, O: the file dialog; its cancel gives the message.
    alttoets('B');
    toets('O');
    HWND d = nullptr;
    ASSERT_TRUE(wachttot([&] { return (d = p.dialoog(breed(beschrijving::opentitel))) != nullptr; }, 15000));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    const auto melding = bevestig(p, programmanaam);
    ASSERT_TRUE(melding);
    EXPECT_EQ(*melding, breed(beschrijving::openenmislukt));

    // Alt+O, O: the About window, hidden again by a click.
    ASSERT_TRUE(voorgrond());
    alttoets('O');
    toets('O');
    HWND over = nullptr;
    ASSERT_TRUE(wachttot([&] { return (over = p.over()) && IsWindowVisible(over); }, 10000));
    klik(midden(buiten(over)));
    ASSERT_TRUE(wachttot([&] { return !IsWindowVisible(over); }, 5000));

    // Space on the focused button: one conversion.
    ASSERT_TRUE(voorgrond());
    ASSERT_TRUE(focus(Option1));
    toets(VK_TAB);
    ASSERT_TRUE(focus(knop));
    toets(VK_SPACE);
    const auto klaar = bevestig(p, breed(beschrijving::gereedtitel));
    ASSERT_TRUE(klaar);
    EXPECT_EQ(*klaar, breed(beschrijving::gereedtekst));
    EXPECT_EQ(lees(p.map + L"\\toetsen OMGEZET.csv"), "1000;Kas;OS.KAS\r\n");

    // Alt+B, S: the program ends.
    ASSERT_TRUE(voorgrond());
    alttoets('B');
    toets('S');
    EXPECT_TRUE(wachttot([&] { return !p.loopt(); }, 10000));
}

// The file dialog ------------------------------------------------------------------

TEST(Dialoog, AnnulerenVeranderdNietsKiezenSchakeltIn)
{
    Programma p;
    const std::wstring bestand = p.schrijf("keuze \xc3\xa9\xc3\xa9n.csv", "1000;Kas;OS.KAS\r\n");
    p.start();
    ASSERT_TRUE(p.opgestart());
    const Venster& rijen = beschrijving::hoofdscherm;
    HWND h = p.hoofd();
    HWND knop = p.besturing(h, rijen, "converteerknop");
    HWND naam = p.besturing(h, rijen, "bestandsnaam");
    const std::wstring titel = breed(beschrijving::opentitel);
    const auto open = [&] {
        p.kies(Menuactie::open);
        HWND d = nullptr;
        wachttot([&] { return (d = p.dialoog(titel)) != nullptr; }, 15000);
        return d;
    };
    // The edit inside the file name's combo box (cmb13), or the plain edt1.
    const auto naamveld = [](HWND d) {
        HWND veld = nullptr;
        EnumChildWindows(
            GetDlgItem(d, 0x47c),
            [](HWND kind, LPARAM l) {
                wchar_t klasse[16];
                GetClassNameW(kind, klasse, 16);
                if (_wcsicmp(klasse, L"Edit") != 0)
                    return TRUE;
                *reinterpret_cast<HWND*>(l) = kind;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&veld));
        return veld ? veld : GetDlgItem(d, 0x480);
    };

    // A cancel: the message, and nothing chosen.
    HWND d = open();
    ASSERT_NE(d, nullptr);
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    auto melding = bevestig(p, programmanaam);
    ASSERT_TRUE(melding);
    EXPECT_EQ(*melding, breed(beschrijving::openenmislukt));
    EXPECT_EQ(venstertekst(naam), L"");
    EXPECT_FALSE(IsWindowEnabled(knop));

    // An existing file accepted: shown, and "Converteren" enabled.
    d = open();
    ASSERT_NE(d, nullptr);
    HWND veld = naamveld(d);
    ASSERT_NE(veld, nullptr) << besturingslijst(d);
    SendMessageW(veld, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bestand.c_str()));
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(wachttot([&] { return IsWindowEnabled(knop) != 0; }, 10000));
    EXPECT_EQ(venstertekst(naam), bestand);

    // Ctrl+O opens it again with the last path, and a cancel keeps that path.
    SetForegroundWindow(h);
    wachttot([&] { return GetForegroundWindow() == h; }, 5000);
    toets('O', true);
    ASSERT_TRUE(wachttot([&] { return (d = p.dialoog(titel)) != nullptr; }, 15000));
    veld = naamveld(d);
    ASSERT_NE(veld, nullptr);
    EXPECT_NE(venstertekst(veld).find(L"keuze \u00e9\u00e9n.csv"), std::wstring::npos) << smal(venstertekst(veld));
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    melding = bevestig(p, programmanaam);
    ASSERT_TRUE(melding);
    EXPECT_EQ(venstertekst(naam), bestand);
    EXPECT_TRUE(IsWindowEnabled(knop));
    EXPECT_TRUE(p.sluit());
}

// The About window -----------------------------------------------------------------

TEST(Over, GecentreerdNaVerplaatsenToetsenNietEenKlikWel)
{
    Programma p;
    p.start();
    ASSERT_TRUE(p.opgestart());
    const Venster& rijen = beschrijving::hoofdscherm;
    HWND h = p.hoofd();
    HWND Option1 = p.besturing(h, rijen, "Option1");
    HWND Option2 = p.besturing(h, rijen, "Option2");

    // Under a window manager the place that wine reports can still be the
    // first one for a moment after start-up; clicks go by it, through X.
    EXPECT_TRUE(wachttot([&] { return gecentreerd(buiten(h), schermvak(h)); }, 5000)) << tekst(buiten(h));

    // The main window moved: the About window centres on its new place.
    SetWindowPos(h, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(wachttot([&] { return buiten(h).left == 40; }, 5000)) << tekst(buiten(h));
    SetForegroundWindow(h);
    p.kies(Menuactie::over);
    HWND over = nullptr;
    ASSERT_TRUE(wachttot([&] {
        over = p.over();
        return over && IsWindowVisible(over);
    }));
    EXPECT_TRUE(wachttot([&] { return gecentreerd(buiten(over), buiten(h)); }, 2000))
        << tekst(buiten(over)) << " over " << tekst(buiten(h));
    EXPECT_FALSE(IsWindowEnabled(h));

    // Keys do nothing here. Input reaches the program in the order given:
    // a key that hid the panel would let the double-click below reach
    // "Eenmanszaak of VOF".
    wachttot([&] { return GetForegroundWindow() == over; }, 3000);
    for (const int vk : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
        toets(static_cast<WORD>(vk));
        EXPECT_TRUE(IsWindowVisible(over)) << "key " << vk;
    }

    // A double-click where "Eenmanszaak of VOF" lies under the panel: the
    // first press hides it, the second reaches nothing.
    const POINT optie = midden(buiten(Option2));
    const RECT paneel = buiten(over);
    ASSERT_TRUE(PtInRect(&paneel, optie));
    klik(optie, 2);
    EXPECT_TRUE(wachttot([&] { return !IsWindowVisible(over); }, 5000));
    // A click on the menu "Bestand" comes after the double-click's presses:
    // once its menu shows, they have been handled.
    // (Its rectangle is not to be had from another process: the menu bar's
    // row just above the client area, at its first item.)
    POINT client{0, 0};
    ClientToScreen(h, &client);
    klik({client.x + 12, client.y - GetSystemMetrics(SM_CYMENU) / 2});
    EXPECT_TRUE(wachttot([&] { return p.venster(L"#32768") && IsWindowVisible(p.venster(L"#32768")); }, 20000))
        << "the menu did not open";
    EXPECT_EQ(SendMessageW(Option1, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_NE(SendMessageW(Option2, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Escape closes the menu, a second one leaves the menu bar (and does
    // nothing in the window itself).
    toets(VK_ESCAPE);
    toets(VK_ESCAPE);
    EXPECT_TRUE(wachttot(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info);
            return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) == 0;
        },
        20000))
        << "the menu did not close";

    // A deliberate click after the double-click time still works.
    Sleep(GetDoubleClickTime() + 100);
    klik(optie);
    EXPECT_TRUE(wachttot([&] { return SendMessageW(Option2, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000))
        << "onder de wijzer: " << smal(venstertekst(WindowFromPoint(optie))) << ", ingeschakeld "
        << IsWindowEnabled(h) << ", voorgrond " << (GetForegroundWindow() == h);
    EXPECT_TRUE(p.sluit());
}

// A triple-click on the About window where "Converteren" lies beneath it, a
// file chosen: the first press hides the panel, and every press after it
// within the double-click time of the one before belongs to the same click
// sequence and reaches nothing; no run starts.
class Drieklik : public ::testing::TestWithParam<int> {};

TEST_P(Drieklik, OverConverterenStartGeenRun)
{
    const int tussen = GetParam();
    ASSERT_LT(tussen, static_cast<int>(GetDoubleClickTime()));
    Programma p;
    const std::wstring invoer = p.schrijf("drieklik.csv", "1000;Kas;OS.KAS\r\n");
    p.start({invoer});
    ASSERT_TRUE(p.opgestart());
    const Venster& rijen = beschrijving::hoofdscherm;
    HWND h = p.hoofd();
    HWND knop = p.besturing(h, rijen, "converteerknop");
    ASSERT_TRUE(wachttot([&] { return IsWindowEnabled(knop) != 0; }, 5000));
    SetForegroundWindow(h);
    ASSERT_TRUE(wachttot([&] { return GetForegroundWindow() == h; }, 5000));

    // Alt+O, O: the About window.
    alttoets('O');
    toets('O');
    HWND over = nullptr;
    ASSERT_TRUE(wachttot([&] { return (over = p.over()) && IsWindowVisible(over); }, 10000));
    // The middle of the part of the button that the panel covers.
    RECT bedekt;
    const RECT k = buiten(knop), o = buiten(over);
    ASSERT_TRUE(IntersectRect(&bedekt, &k, &o)) << tekst(k) << " under " << tekst(o);
    klik(midden(bedekt), 3, tussen);
    EXPECT_TRUE(wachttot([&] { return !IsWindowVisible(over); }, 5000));
    EXPECT_FALSE(wachttot([&] { return p.dialoog(breed(beschrijving::gereedtitel)) != nullptr; }, 1500))
        << "a run started from a press of the triple-click";
    EXPECT_EQ(GetFileAttributesW((p.map + L"\\drieklik OMGEZET.csv").c_str()), INVALID_FILE_ATTRIBUTES);

    // A deliberate click after the double-click time starts the run.
    Sleep(GetDoubleClickTime() + 100);
    klik(midden(bedekt));
    const auto klaar = bevestig(p, breed(beschrijving::gereedtitel));
    ASSERT_TRUE(klaar);
    EXPECT_EQ(lees(p.map + L"\\drieklik OMGEZET.csv"), "1000;Kas;OS.KAS\r\n");
    EXPECT_TRUE(p.sluit());
}

INSTANTIATE_TEST_SUITE_P(Tussentijd, Drieklik, ::testing::Values(80, 150, 250),
                         [](const auto& i) { return std::to_string(i.param) + "ms"; });
