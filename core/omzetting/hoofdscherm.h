// What a conversion run needs of the main window, and nothing more, so that the
// core builds and runs without any window toolkit.
#pragma once

#include <string>

class Hoofdscherm {
public:
    virtual ~Hoofdscherm() = default;

    // True when "BV of NV" is selected.
    virtual bool bvgekozen() = 0;
    // The chosen input file's full path, UTF-8.
    virtual std::string gekozenpad() = 0;
    // The same path as messages name it, or empty for the chosen path
    // itself. omzetten opens a name relative to the working folder as it was
    // given, and names it in full.
    virtual std::string getoondpad() { return {}; }
    // Fill width to 1 twip, then bar, outline and "Voortgang:" visible.
    virtual void toonvoortgang() = 0;
    // Current width of the outline, in twips.
    virtual float buitenbreedte() = 0;
    // New width of the blue fill, in twips.
    virtual void zetvulbreedte(float twips) = 0;
    // Modal "Bestand is geconverteerd!..." box; returns once it is closed.
    virtual void slotmelding() = 0;
    // Bar, outline and "Voortgang:" invisible.
    virtual void verbergvoortgang() = 0;
};
