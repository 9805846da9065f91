/*
 * Drives the program under test from outside, as a separate process in a scratch folder. A
 * Programma copies the executable named by an environment variable into its own folder, starts it
 * there, and finds its windows by process id and class. Input goes in as posted messages,
 * SendInput keys or click requests; results come back as window texts, rectangles and screen
 * pixels. Because the two processes run side by side, waits for a changing state go through
 * wachttot, which polls against a deadline. A Houvast has to exist before start(), since the child
 * takes its name from the inherited environment.
 */
#include "programma.h"

#include "ui/win32/besturingsid.h"
#include "ui/win32/hoofdvenster.h"
#include "ui/win32/tekst.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// Milliseconds from the performance counter; only differences mean anything. At 10,000,000 ticks a
// second, 25,000 ticks give 2.5.
double nums()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER nu;
    QueryPerformanceCounter(&nu);
    return static_cast<double>(nu.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

bool wachttot(const std::function<bool()>& klaar, int ms)
{
    const double eind = nums() + ms;
    while (nums() < eind) {
        if (klaar())
            return true;
        Sleep(1);
    }
    // One last look after the deadline: a condition met during the final Sleep still counts, and a
    // wait of 0 ms still tests once.
    return klaar();
}

std::wstring venstertekst(HWND venster)
{
    // Zeroed, so that a window that hangs or does not answer within 5 seconds yields an empty
    // text. Longer texts are cut at 4095 characters.
    wchar_t buf[4096] = {};
    SendMessageTimeoutW(venster, WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                        5000, nullptr);
    return buf;
}

RECT vakin(HWND venster, HWND ouder)
{
    RECT r;
    GetWindowRect(venster, &r);
    // The RECT is mapped as two points, from screen to client coordinates of `ouder`. With that
    // client area at (100, 50), a left top of (110, 80) becomes (10, 30).
    MapWindowPoints(nullptr, ouder, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

namespace {

std::wstring omgeving(const wchar_t* naam)
{
    wchar_t buf[32768];
    const DWORD n = GetEnvironmentVariableW(naam, buf, std::size(buf));
    // 0 means absent or empty; a count of at least the buffer size is the room needed, with
    // nothing usable in the buffer.
    if (n == 0 || n >= std::size(buf))
        throw std::runtime_error("omgevingsvariabele ontbreekt");
    return {buf, n};
}

std::wstring nieuwemap()
{
    wchar_t tijdelijk[MAX_PATH];
    GetTempPathW(MAX_PATH, tijdelijk);
    // The process id keeps simultaneous test runs apart, the counter the folders within one run.
    static int teller = 0;
    // A name outside ASCII, as a user's folder may have.
    std::wstring map = std::wstring(tijdelijk) + L"vensters-\u00e9\u00e9n-" + std::to_wstring(GetCurrentProcessId())
        + L"-" + std::to_wstring(++teller);
    CreateDirectoryW(map.c_str(), nullptr);
    return map;
}

// Empties the folder depth first, because RemoveDirectoryW only takes an empty one.
void wis(const std::wstring& map)
{
    WIN32_FIND_DATAW gevonden;
    HANDLE zoek = FindFirstFileW((map + L"\\*").c_str(), &gevonden);
    if (zoek != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring naam = gevonden.cFileName;
            // Following these entries would recurse into the same folder or climb out of it.
            if (naam == L"." || naam == L"..")
                continue;
            const std::wstring pad = map + L"\\" + naam;
            if (gevonden.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                wis(pad);
            else
                DeleteFileW(pad.c_str());
        } while (FindNextFileW(zoek, &gevonden));
        // The search handle must be closed first: while open it can keep the folder from being
        // removed.
        FindClose(zoek);
    }
    RemoveDirectoryW(map.c_str());
}

// Question and answer of one EnumWindows pass, handed over through the LPARAM. An empty `titel`
// matches any title; `zichtbaar` false also admits hidden windows.
struct Zoekopdracht {
    DWORD pid;
    const wchar_t* klasse;
    std::wstring_view titel;
    bool zichtbaar;
    HWND gevonden = nullptr;
};

// TRUE goes on to the next window, FALSE stops at the first match. The title is compared last, as
// reading it sends a message that may wait on the other process.
BOOL CALLBACK zoekvenster(HWND venster, LPARAM l)
{
    auto* z = reinterpret_cast<Zoekopdracht*>(l);
    DWORD pid = 0;
    GetWindowThreadProcessId(venster, &pid);
    if (pid != z->pid || (z->zichtbaar && !IsWindowVisible(venster)))
        return TRUE;
    wchar_t klasse[256];
    GetClassNameW(venster, klasse, 256);
    if (std::wstring_view(klasse) != z->klasse)
        return TRUE;
    if (!z->titel.empty() && venstertekst(venster) != z->titel)
        return TRUE;
    z->gevonden = venster;
    return FALSE;
}

} // namespace

Programma::Programma(int dpi) : map(nieuwemap()), exe(omgeving(L"MAPPING_PROGRAMMA"))
{
    zetdpi(dpi);
    if (!CopyFileW(exe.c_str(), (map + L"\\mappingomzetter.exe").c_str(), FALSE))
        throw std::runtime_error("programma niet gekopieerd");
}

// The process has to be gone before wis, since Windows does not delete an executable that is
// running.
Programma::~Programma()
{
    if (loopt()) {
        TerminateProcess(proces.hProcess, 1);
        WaitForSingleObject(proces.hProcess, 10000);
    }
    if (proces.hProcess) {
        CloseHandle(proces.hProcess);
        CloseHandle(proces.hThread);
    }
    zetdpi(96);
    wis(map);
}

std::wstring Programma::schrijf(std::string_view naam, std::string_view inhoud) const
{
    const std::wstring pad = map + L"\\" + breed(naam);
    HANDLE h = CreateFileW(pad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD geschreven = 0;
    WriteFile(h, inhoud.data(), static_cast<DWORD>(inhoud.size()), &geschreven, nullptr);
    CloseHandle(h);
    return pad;
}

void Programma::start(const std::vector<std::wstring>& argumenten)
{
    // Program and arguments are each quoted, so that spaces in a path do not split it. The string
    // is not const because CreateProcessW may write into its command line.
    std::wstring opdracht = L"\"" + map + L"\\mappingomzetter.exe\"";
    for (const std::wstring& a : argumenten)
        opdracht += L" \"" + a + L"\"";
    STARTUPINFOW info{};
    info.cb = sizeof info;
    if (!CreateProcessW(nullptr, opdracht.data(), nullptr, nullptr, FALSE, 0, nullptr, map.c_str(), &info,
                        &proces))
        throw std::runtime_error("programma niet gestart");
}

bool Programma::loopt() const
{
    // A wait of 0 ms only asks: a process handle is signalled once the process ends, so a timeout
    // means it still runs.
    return proces.hProcess && WaitForSingleObject(proces.hProcess, 0) == WAIT_TIMEOUT;
}

bool Programma::opgestart(int ms)
{
    return wachttot(
        [this] {
            HWND h = hoofd();
            HWND s = splash();
            // The splash must exist and be hidden; its mere absence could also mean that it has
            // not been created yet.
            return h && IsWindowVisible(h) && IsWindowEnabled(h) && s && !IsWindowVisible(s);
        },
        ms);
}

bool Programma::sluit()
{
    // Posted, not sent, so that a question raised on closing cannot block the caller here.
    if (HWND h = hoofd())
        PostMessageW(h, WM_CLOSE, 0, 0);
    return WaitForSingleObject(proces.hProcess, 15000) == WAIT_OBJECT_0;
}

HWND Programma::venster(const wchar_t* klasse) const
{
    Zoekopdracht z{proces.dwProcessId, klasse, {}, false};
    EnumWindows(zoekvenster, reinterpret_cast<LPARAM>(&z));
    return z.gevonden;
}

HWND Programma::dialoog(std::wstring_view titel) const
{
    // #32770 is the window class of standard dialogs and message boxes.
    Zoekopdracht z{proces.dwProcessId, L"#32770", titel, true};
    EnumWindows(zoekvenster, reinterpret_cast<LPARAM>(&z));
    return z.gevonden;
}

std::wstring Programma::meldingstekst(HWND box)
{
    std::wstring tekst;
    for (HWND kind = GetWindow(box, GW_CHILD); kind; kind = GetWindow(kind, GW_HWNDNEXT)) {
        wchar_t klasse[64];
        GetClassNameW(kind, klasse, 64);
        if (_wcsicmp(klasse, L"Static") == 0)
            tekst += venstertekst(kind);
    }
    return tekst;
}

HWND Programma::besturing(HWND venster, const beschrijving::Venster& rijen, std::string_view naam) const
{
    return GetDlgItem(venster, besturingsid(rijen, naam));
}

void Programma::kies(beschrijving::Menuactie actie) const
{
    int id = eerstemenuid;
    for (const beschrijving::Menuregel& regel : beschrijving::menus) {
        if (regel.actie == actie && !regel.ouder.empty())
            PostMessageW(hoofd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // Counts every row, also those that do not match, because the id follows from the position
        // in the table: the third row has eerstemenuid + 2.
        ++id;
    }
}

Houvast::Houvast()
{
    const std::wstring naam = L"MappingProefhouvast-" + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(GetTickCount64());
    // The semaphore starts at 0 and saves up steps released before anyone waits; the event is
    // manual-reset, so once set it lets every later wait through.
    stap_ = CreateSemaphoreW(nullptr, 0, 1 << 20, (naam + L"-stap").c_str());
    los_ = CreateEventW(nullptr, TRUE, FALSE, (naam + L"-los").c_str());
    if (!stap_ || !los_)
        throw std::runtime_error("houvast niet gemaakt");
    SetEnvironmentVariableW(L"MAPPING_PROEFHOUVAST", naam.c_str());
}

Houvast::~Houvast()
{
    SetEnvironmentVariableW(L"MAPPING_PROEFHOUVAST", nullptr);
    // Releases whoever still waits before the handles are closed.
    los();
    CloseHandle(stap_);
    CloseHandle(los_);
}

void Houvast::stap() const { ReleaseSemaphore(stap_, 1, nullptr); }

void Houvast::los() const { SetEvent(los_); }

// Real input through the X server: vensters.sh clicks where the file asks,
// and removes it when done. (Mouse input made by SendInput does not press
// wine's option buttons.)
void klik(POINT scherm, int keer, int tussen)
{
    const std::wstring map = omgeving(L"MAPPING_KLIKMAP");
    const std::wstring verzoek = map + L"\\klik", tijdelijk = map + L"\\klik.nieuw";
    const std::string regel = std::to_string(scherm.x) + " " + std::to_string(scherm.y) + " " + std::to_string(keer) + " "
        + std::to_string(tussen) + "\n";
    HANDLE h = CreateFileW(tijdelijk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD geschreven = 0;
    WriteFile(h, regel.data(), static_cast<DWORD>(regel.size()), &geschreven, nullptr);
    CloseHandle(h);
    // Renamed only when complete, so that the reader never finds half a line. A double click at
    // (120, 45) with 50 between reads "120 45 2 50".
    MoveFileExW(tijdelijk.c_str(), verzoek.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!wachttot([&] { return GetFileAttributesW(verzoek.c_str()) == INVALID_FILE_ATTRIBUTES; }, 10000))
        throw std::runtime_error("de klik werd niet gegeven");
}

void toets(WORD vk, bool ctrl)
{
    std::vector<INPUT> in;
    const auto voeg = [&](WORD v, DWORD vlag) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = v;
        i.ki.dwFlags = vlag;
        in.push_back(i);
    };
    if (ctrl)
        voeg(VK_CONTROL, 0);
    voeg(vk, 0);
    voeg(vk, KEYEVENTF_KEYUP);
    if (ctrl)
        voeg(VK_CONTROL, KEYEVENTF_KEYUP);
    // Sent in one call, so that no other input falls between the keys; Ctrl goes down first and up
    // last.
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

std::vector<COLORREF> schermbeeld(const RECT& vak)
{
    const int b = std::max(0, static_cast<int>(vak.right - vak.left));
    const int h = std::max(0, static_cast<int>(vak.bottom - vak.top));
    std::vector<COLORREF> uit;
    if (b == 0 || h == 0)
        return uit;
    HDC scherm = GetDC(nullptr);
    HDC geheugen = CreateCompatibleDC(scherm);
    HBITMAP beeld = CreateCompatibleBitmap(scherm, b, h);
    HGDIOBJ oud = SelectObject(geheugen, beeld);
    BitBlt(geheugen, 0, 0, b, h, scherm, vak.left, vak.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(geheugen, oud);
    uit = punten(geheugen, beeld, b, h);
    DeleteObject(beeld);
    DeleteDC(geheugen);
    ReleaseDC(nullptr, scherm);
    return uit;
}

// Pixels row by row from the top, so (x, y) is at y * b + x; empty if not all rows could be read.
std::vector<COLORREF> punten(HDC dc, HBITMAP beeld, int b, int h)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = b;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> ruw(static_cast<std::size_t>(b) * static_cast<std::size_t>(h));
    std::vector<COLORREF> uit;
    // A DIB pixel has red in the high byte, a COLORREF in the low one: 0x00FF8000 becomes
    // 0x000080FF.
    if (GetDIBits(dc, beeld, 0, static_cast<UINT>(h), ruw.data(), &info, DIB_RGB_COLORS) == h)
        for (const DWORD p : ruw)
            uit.push_back(RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff));
    return uit;
}

// `tot` is not included: 10 to 14 gives four pixels.
std::vector<COLORREF> schermrij(int y, int van, int tot) { return schermbeeld({van, y, tot, y + 1}); }

void alttoets(WORD letter)
{
    INPUT in[4]{};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_MENU;
    in[1].ki.wVk = letter;
    in[2].ki.wVk = letter;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_MENU;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
}

// Writes the current user's setting, where 96 stands for 100 % and 192 for 200 %.
void zetdpi(int dpi)
{
    HKEY sleutel;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &sleutel, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD waarde = static_cast<DWORD>(dpi);
    RegSetValueExW(sleutel, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&waarde), sizeof waarde);
    RegCloseKey(sleutel);
}
