// The main window on the Windows API: file choice, company type,
// "Converteren" with its progress bar, and the menus. Its first activation
// runs start-up (the splash window). A conversion reaches it only through the
// core's Hoofdscherm.
#pragma once

#include "declaraties.h"
#include "hoofdscherm.h"
#include "ui/hoofdschermregels.h"
#include "ui/win32/laadconv.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class Besturingen;
class Overprog;
class Tekstballon;

// The menu items' command ids: their row's place in the menus, from here.
inline constexpr int eerstemenuid = 40000;

class Hoofdvenster final : public Hoofdscherm {
public:
    Hoofdvenster(std::filesystem::path tabelmap, Declaraties& store);
    ~Hoofdvenster() override;

    // A file named on the command line, taken once start-up has run as if it
    // had been accepted in the file dialog.
    void openbijstart(const std::wstring& pad);
    void toon(int hoe);
    HWND handvat() const { return venster; }
    // The window's messages.
    LRESULT behandel(UINT bericht, WPARAM w, LPARAM l);

    bool bvgekozen() override;
    std::string gekozenpad() override;
    void toonvoortgang() override;
    float buitenbreedte() override;
    void zetvulbreedte(float twips) override;
    void slotmelding() override;
    void verbergvoortgang() override;

private:
    void maakmenus();
    void zetclientmaat();
    void opstart();
    void kiesbestand();
    void neembestand(const std::optional<std::wstring>& pad);
    void toonover();
    void converteren();
    void herteken();

    Declaraties& store;
    HWND venster = nullptr;
    HACCEL sneltoetsen = nullptr;
    std::unique_ptr<Besturingen> besturing;
    std::unique_ptr<Tekstballon> ballon; // the path in full when it does not fit
    Laadconv laadconv;
    std::unique_ptr<Overprog> overprog; // made at its first showing, then kept

    beschrijving::Bestandskeuze keuze;
    std::optional<std::wstring> bijstart;
    bool opstartgepland = false;
    HWND laatstefocus = nullptr;

    bool bezig = false;           // a conversion run holds the window
    bool sluitengevraagd = false; // a close request that came during a run
    ULONGLONG herteken_op = 0;
};
