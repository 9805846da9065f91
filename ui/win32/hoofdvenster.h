// The main window on the Windows API: file choice, company type,
// "Converteren" with its progress bar, and the menus. It draws and forwards
// its messages; what they do is the shared rule (ui/hoofdschermgedrag.h). A
// conversion reaches it only through the core's Hoofdscherm.
#pragma once

#include "declaraties.h"
#include "hoofdscherm.h"
#include "ui/hoofdschermgedrag.h"
#include "ui/win32/handvat.h"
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

class Hoofdvenster final : public Hoofdscherm, private beschrijving::Hoofdschermweergave {
public:
    Hoofdvenster(std::filesystem::path tabelmap, Declaraties& store);
    ~Hoofdvenster() override;

    // A file named on the command line, taken once start-up has run as if it
    // had been accepted in the file dialog.
    void openbijstart(const std::wstring& pad);
    void toon(int hoe);
    HWND handvat() const { return venster.get(); }
    // The window's messages.
    LRESULT behandel(UINT bericht, WPARAM w, LPARAM l);

    bool bvgekozen() override { return gedrag.bvgekozen(); }
    std::string gekozenpad() override { return gedrag.gekozenpad(); }
    void toonvoortgang() override { gedrag.toonvoortgang(); }
    float buitenbreedte() override { return gedrag.buitenbreedte(); }
    void zetvulbreedte(float twips) override { gedrag.zetvulbreedte(twips); }
    void slotmelding() override { gedrag.slotmelding(); }
    void verbergvoortgang() override { gedrag.verbergvoortgang(); }

private:
    void maakmenus();
    void zetclientmaat();

    // The view.
    void vraagactivering() override;
    void plan(beschrijving::Gepland wat, int ms) override;
    void centreer() override;
    std::vector<std::string> toonsplash() override;
    std::optional<std::optional<std::string>> bijstart() override;
    std::optional<std::string> vraagbestand(const std::string& laatste) override;
    void toonover() override;
    void melding(std::string_view titel, std::string_view tekst) override;
    void sluit() override;
    void zettekst(std::string_view naam, const std::string& tekst) override;
    void schakelin(std::string_view naam, bool aan) override;
    void toon(std::string_view naam, bool zichtbaar) override;
    bool aangevinkt(std::string_view naam) override;
    double breedte(std::string_view naam) override;
    void zetbreedte(std::string_view naam, double twips) override;
    void bezig(bool aan) override;
    void herteken() override;
    bool leegwachtrij() override;

    beschrijving::Hoofdschermgedrag gedrag;
    std::optional<std::wstring> bijstartpad;
    HWND laatstefocus = nullptr;

    // What the window uses, before the window: destroyed after it.
    Sneltoetsen sneltoetsen;
    std::unique_ptr<Besturingen> besturing;
    Laadconv laadconv;
    Eigenvenster venster;
    std::unique_ptr<Tekstballon> ballon; // the path in full when it does not fit
    std::unique_ptr<Overprog> overprog;  // made at its first showing, then kept
};
