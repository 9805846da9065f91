// What the splash window does, the same in every rendering: on its display it
// is centred and asks for the activation, with the main window's fallback
// where none comes; on that activation, once per display and out of the
// activation's handling, it is centred again, painted, the tables are read,
// and its timer started; the timer's tick hides it. Keys and close requests
// do nothing.
#pragma once

#include "declaraties.h"

#include <filesystem>
#include <string>
#include <vector>

namespace beschrijving {

class Laadconvweergave {
public:
    virtual ~Laadconvweergave() = default;

    virtual void centreer() = 0; // on the screen, left edge first
    virtual void vraagactivering() = 0;
    // Laadconvgedrag::vangnet() `ms` from now.
    virtual void planvangnet(int ms) = 0;
    // Laadconvgedrag::laden() as soon as the event being handled is done.
    virtual void planladen() = 0;
    // Paints the window now, before the reading holds the thread.
    virtual void tekennu() = 0;
    // Timer1: started with its interval (splashms), or stopped.
    virtual void starttimer() = 0;
    virtual void stoptimer() = 0;
    virtual bool zichtbaar() = 0;
    virtual void verberg() = 0; // ends the modal display
};

class Laadconvgedrag {
public:
    Laadconvgedrag(Laadconvweergave& weergave, std::filesystem::path tabelmap, Declaraties& store);

    // Events of the rendering.
    void getoond();
    void geactiveerd();
    void vangnet();
    void laden();
    void tik();

    // What the last reading found, for the main window to show.
    const std::vector<std::string>& waarschuwingen() const { return meldingen; }

private:
    Laadconvweergave& weergave;
    std::filesystem::path map;
    Declaraties& store;
    std::vector<std::string> meldingen;
    bool ladengepland = false; // once per display, whatever the window system reports
};

} // namespace beschrijving
