// The three windows as rows, without any window toolkit: every control with
// its kind, text, font and rectangle in twips, the menus, and the texts of the
// dialogs and messages. The Qt windows (ui/qt/) and the Windows windows
// (ui/win32/) are both built from these rows, so a changed row changes both.
// Texts are UTF-8.
#pragma once

#include "core/versie.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace beschrijving {

// The names of the controls that the windows' rules and their renderings
// reach by name (the rows carry them too).
namespace naam {
inline constexpr std::string_view bestandsnaam = "bestandsnaam";
inline constexpr std::string_view converteerknop = "converteerknop";
inline constexpr std::string_view Option1 = "Option1";
inline constexpr std::string_view Option2 = "Option2";
inline constexpr std::string_view voortglabel = "voortglabel";
inline constexpr std::string_view buitenrand = "buitenrand";
inline constexpr std::string_view Shape1 = "Shape1";
inline constexpr std::string_view Timer1 = "Timer1";
} // namespace naam

// A rectangle in twips, from the top left corner of the window's client area,
// or of the frame that holds the control.
struct Twipsvak {
    double links, boven, breedte, hoogte;
};

struct Kleur {
    std::uint8_t rood, groen, blauw;
    friend constexpr bool operator==(const Kleur&, const Kleur&) = default;
};

inline constexpr Kleur wit{255, 255, 255};

// Always Arial; without Arial installed its metric twin stands in.
struct Lettertype {
    double punten;
    bool vet = false;
    bool schuin = false;
};

enum class Soort {
    label,
    lijn,      // horizontal, one pixel thick, in the window-text colour
    knop,      // a command button
    kader,     // a frame with a caption, holding option buttons
    optie,     // an option button; those in one frame form one group
    rechthoek, // an outline in the window-text colour, optionally filled
};

enum class Uitlijning { links, midden };

enum class Omloop {
    geen,
    woorden,      // breaks lines at spaces
    ookinwoorden, // also after a "/" or "\\", and inside a name wider than a line
};

struct Besturing {
    std::string_view naam;
    Soort soort;
    std::string_view tekst = {};
    Twipsvak vak = {};
    // None: the window's own font.
    std::optional<Lettertype> lettertype = std::nullopt;
    // The frame that holds it; empty for the window itself.
    std::string_view ouder = {};
    Uitlijning uitlijning = Uitlijning::links;
    // How its text breaks into lines to fit its width.
    Omloop omloop = Omloop::geen;
    bool zichtbaar = true;
    bool ingeschakeld = true;
    bool gekozen = false; // an option button selected at start
    // None: the system's colour.
    std::optional<Kleur> tekstkleur = std::nullopt;
    // None: the window's background shows behind the text.
    std::optional<Kleur> achtergrond = std::nullopt;
    int randdikte = 0; // a rectangle's outline, in pixels
    std::optional<Kleur> vulling = std::nullopt;
};

struct Venster {
    std::string_view naam;
    std::string_view titel;
    // The client area; a window without border is its own outer frame.
    double breedte, hoogte;
    bool rand; // false: no border, no title bar, no taskbar button
    Lettertype lettertype;
    std::optional<Kleur> achtergrond; // none: the system's window colour
    std::span<const Besturing> besturing;

    // The row of a control; nullptr when the window has none of that name.
    const Besturing* zoek(std::string_view naam) const;
};

extern const Venster hoofdscherm;
extern const Venster laadconv;
extern const Venster overprog;

// The menu bar: top menus (no `ouder`) each followed by their items.
enum class Menuactie { geen, open, sluit, over };
struct Menuregel {
    std::string_view naam;
    std::string_view tekst; // '&' marks the access key
    std::string_view ouder = {};
    Menuactie actie = Menuactie::geen;
    char ctrltoets = 0; // Ctrl and this letter, shown beside the text
};
extern const std::span<const Menuregel> menus;

// The program's name, in the title bar of a message box that has none.
inline constexpr std::string_view programmanaam = "Varnolt Merovast";
// With the version: the main window's caption and the title labels.
inline constexpr std::string_view versietitel = "Varnolt Merovast versie " MAPPING_VERSIE;

// The splash window hides this long after the tables were read.
inline constexpr int splashms = 3000;

// The file-open dialog: its title and its one filter, selected; only an
// existing file may be chosen.
inline constexpr std::string_view opentitel = "Open CSV bestand...";
inline constexpr std::string_view filteromschrijving = "CSV bestand (*.csv)";
inline constexpr std::string_view filterpatroon = "*.csv";

// Messages.
inline constexpr std::string_view openenmislukt = "Openen bestand is mislukt!";
inline constexpr std::string_view gereedtitel = "Bestand gereed...";
inline constexpr std::string_view gereedtekst = "Bestand is geconverteerd!...";
// A run that failed in a way it does not expect: %1 the input, %2 the output.
inline constexpr std::string_view onverwachtefout =
    "Bij het converteren van \"%1\" ging iets onverwachts mis. Controleer \"%2\" voordat u het gebruikt.";
inline constexpr std::string_view tabellenonleesbaar = "De conversietabellen konden niet worden ingelezen.";

} // namespace beschrijving
