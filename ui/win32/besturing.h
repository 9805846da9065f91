// A window's controls made from the rows of its description, as Windows
// controls: buttons, option buttons and the frame are the system's own;
// labels, lines and rectangles are drawn by the program (a label's colours,
// its wrapping, an outline of two pixels, the progress bar's fill). Each
// control's id is its row's (besturingsid); its place, size and font follow
// the window's dpi. Its fonts and brush outlive the controls that use them:
// the owner destroys the window holding them first.
#pragma once

#include "ui/beschrijving.h"
#include "ui/win32/handvat.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

class Besturingen {
public:
    // Makes every control of `venster` as a child of `ouder`, placed for `dpi`.
    Besturingen(HWND ouder, const beschrijving::Venster& venster, int dpi);
    ~Besturingen();
    Besturingen(const Besturingen&) = delete;
    Besturingen& operator=(const Besturingen&) = delete;

    // The control of that row; nullptr for a name the window lacks.
    HWND operator[](std::string_view naam) const;

    // Places and fonts anew for another dpi.
    void schaal(int dpi);
    int dpi() const { return huidigedpi; }

    // A rectangle's width in twips, kept exactly; the control is resized only
    // when its pixels change.
    void zetbreedte(std::string_view naam, double twips);
    double breedte(std::string_view naam) const;

    // Whether a wrapping label shows its whole text within its box.
    bool toontgeheel(std::string_view naam) const;

    // The window's background, for the system controls standing on it.
    HBRUSH achtergrond() const { return achtergrondkwast.get(); }

    struct Gegevens; // what a drawn control needs to paint itself

private:
    HWND ouder;
    const beschrijving::Venster& venster;
    int huidigedpi;
    Gdi<HBRUSH> achtergrondkwast;
    std::vector<Gdi<HFONT>> lettertypen;
    std::vector<std::unique_ptr<Gegevens>> besturing;

    void plaats(const Gegevens& g) const;
};
