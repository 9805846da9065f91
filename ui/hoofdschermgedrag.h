// What the main window does, the same in every rendering: start-up on its
// first activation (with a fallback where none comes), the file choice, the
// menus, "Converteren" with its guard and its progress, and a close request
// during a run. The rendering (ui/qt/, ui/win32/) draws, asks the window
// system, and forwards its events here; it does so through the view below.
#pragma once

#include "declaraties.h"
#include "hoofdscherm.h"
#include "ui/beschrijving.h"
#include "ui/hoofdschermregels.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beschrijving {

// Start-up begins this long after the window was shown when the window system
// gives it no activation (no window manager, or one that has only just started).
inline constexpr int activeringsvangnetms = 500;
// A run repaints the window at most this often.
inline constexpr int hertekenms = 30;

// Tab goes through these, in this order; the selected option has the focus
// at start, as the button is disabled then.
inline constexpr std::string_view tabvolgorde[] = {naam::converteerknop, naam::Option1, naam::Option2};
inline constexpr std::string_view eerstefocus = naam::Option1;

// What the rendering is asked for; `plan` calls back with these.
enum class Gepland {
    vangnet, // the activation that did not come
    opstart, // start-up, out of the handling that asked for it
};

class Hoofdschermweergave {
public:
    virtual ~Hoofdschermweergave() = default;

    // Start-up. Asks the window system to activate the window.
    virtual void vraagactivering() = 0;
    // Hoofdschermgedrag::verlopen(wat) once, `ms` from now; with 0, as soon
    // as the event being handled is done.
    virtual void plan(Gepland wat, int ms) = 0;
    // On the whole screen, with the window's outer size, left edge first.
    virtual void centreer() = 0;
    // The splash window, modally; returns once it has hidden itself, with
    // what the reading of the tables found.
    virtual std::vector<std::string> toonsplash() = 0;
    // The file named on the command line: none when none was named; else
    // its full path when it is an existing file, as the dialog accepts one,
    // or an empty optional.
    virtual std::optional<std::optional<std::string>> bijstart() = 0;

    // The file-open dialog, starting at the last accepted path; the accepted
    // file's full path (UTF-8), or none after a cancel or a failure.
    virtual std::optional<std::string> vraagbestand(const std::string& laatste) = 0;
    virtual void toonover() = 0; // modal; returns once a click hid it
    // A modal message box; returns once it is closed.
    virtual void melding(std::string_view titel, std::string_view tekst) = 0;
    // Asks the window to close, as its close box does.
    virtual void sluit() = 0;

    // The controls, by their rows' names.
    virtual void zettekst(std::string_view naam, const std::string& tekst) = 0;
    virtual void schakelin(std::string_view naam, bool aan) = 0;
    virtual void toon(std::string_view naam, bool zichtbaar) = 0;
    virtual bool aangevinkt(std::string_view naam) = 0;
    // A rectangle's width in twips, kept exactly as set.
    virtual double breedte(std::string_view naam) = 0;
    virtual void zetbreedte(std::string_view naam, double twips) = 0;

    // During a run: the busy pointer over the window, or not.
    virtual void bezig(bool aan) = 0;
    // Paints what changed now, leaving input waiting.
    virtual void herteken() = 0;
    // Takes the input that waited during the run, before a message box
    // would swallow it; true when a request to close the window was among it.
    virtual bool leegwachtrij() = 0;
};

class Hoofdschermgedrag final : public Hoofdscherm {
public:
    using Omzetter = std::function<void(Hoofdscherm&, Declaraties&)>;
    using Klok = std::function<std::chrono::steady_clock::time_point()>;

    // `omzetter` runs a conversion (converteer, unless a test gives another);
    // `klok` gives the time the repaints are spaced by.
    Hoofdschermgedrag(Hoofdschermweergave& weergave, Declaraties& store, Omzetter omzetter = {}, Klok klok = {});

    // Events of the rendering.
    void getoond();
    void geactiveerd();
    void verlopen(Gepland wat);
    void menu(Menuactie actie);
    // "Converteren" clicked, by the mouse, Space or Enter.
    void converteren();
    // A request to close the window; false: not now (a run holds the window;
    // the close follows once the run and its closing message are over).
    bool sluitverzoek();

    // A path the dialog accepted (UTF-8), or none after a cancel or failure.
    void neem(const std::optional<std::string>& pad);
    const std::string& gekozen() const { return keuze.gekozen(); }
    bool loopt() const { return bezig; }

    // What a conversion run asks of the window.
    bool bvgekozen() override;
    std::string gekozenpad() override;
    void toonvoortgang() override;
    float buitenbreedte() override;
    void zetvulbreedte(float twips) override;
    void slotmelding() override;
    void verbergvoortgang() override;

private:
    void planopstart();
    void opstart();
    void kiesbestand();

    Hoofdschermweergave& weergave;
    Declaraties& store;
    Omzetter omzetter;
    Klok klok;

    Bestandskeuze keuze;
    bool opstartgepland = false; // start-up runs once, whatever activations come
    bool bezig = false;          // a conversion run holds the window
    bool sluitengevraagd = false; // a close request that came during a run
    std::optional<std::chrono::steady_clock::time_point> hertekend;
};

// `sjabloon` with "%1" and "%2" replaced by `een` and `twee`, in one pass (a
// path holding "%2" stays as it is).
std::string vul(std::string_view sjabloon, const std::string& een, const std::string& twee);

} // namespace beschrijving
