/*
 * Holds the constant tables behind the windows and the menu bar, and the lookup of one row by
 * name. The row arrays stay private to this file; other code reaches them through the exported
 * window objects and `menus`, which hold spans over the arrays and copy nothing. All of it is
 * fixed data: run-time changes such as a new text or an enabled button go through
 * Hoofdschermweergave and leave the rows as the starting state.
 */
#include "ui/beschrijving.h"

namespace beschrijving {

namespace {

// Sizes are in points; the unnamed third member, italic, stays false here and in `vet`.
constexpr Lettertype gewoon{9.75};
constexpr Lettertype vet{9.75, true};

// Designated initialisers must follow the order of the fields in Besturing, or the row does not
// compile. Rows with an `ouder` are measured from that frame: Option1 at 120, 360 inside Frame1 at
// 4680, 3240 lies at 4800, 3600 in the window. Rows that Hoofdschermgedrag addresses take their
// name from `naam::`, so that both sides stay equal. The button starts disabled because no file is
// chosen yet; neem() enables it.
constexpr Besturing hoofdschermrijen[] = {
    {.naam = "uitleg", .soort = Soort::label,
     .tekst = "Kies 'Bestand' en dan 'Open' om een bestand (CSV) bestand te selecteren waar de oude "
              "naar nieuwe mappings dient te worden omgezet. Druk vervolgens op 'Converteren'. Het "
              "programma zet in dezelfde map een nieuw bestandje neer met als toevoeging 'OMGEZET'",
     .vak = {120, 240, 8175, 735}, .lettertype = Lettertype{9.75, false, true}, .omloop = Omloop::woorden},
    {.naam = "Line1", .soort = Soort::lijn, .vak = {0, 1320, 8520, 0}},
    {.naam = "betandlabel1", .soort = Soort::label, .tekst = "Gekozen bestand:",
     .vak = {120, 1680, 1935, 255}, .lettertype = vet},
    // The chosen file's full path; a long one wraps, inside a name where it must.
    {.naam = naam::bestandsnaam, .soort = Soort::label, .vak = {120, 2160, 8175, 855},
     .lettertype = gewoon, .omloop = Omloop::ookinwoorden},
    {.naam = naam::converteerknop, .soort = Soort::knop, .tekst = "Converteren",
     .vak = {240, 3360, 4095, 1095}, .lettertype = Lettertype{12, true}, .ingeschakeld = false},
    {.naam = "Frame1", .soort = Soort::kader, .tekst = "Soort onderneming",
     .vak = {4680, 3240, 3495, 1215}, .lettertype = gewoon},
    {.naam = naam::Option1, .soort = Soort::optie, .tekst = "BV of NV", .vak = {120, 360, 2655, 255},
     .lettertype = gewoon, .ouder = "Frame1", .gekozen = true},
    {.naam = naam::Option2, .soort = Soort::optie, .tekst = "Eenmanszaak of VOF",
     .vak = {120, 720, 2655, 255}, .lettertype = gewoon, .ouder = "Frame1"},
    {.naam = "Line2", .soort = Soort::lijn, .vak = {0, 4680, 8520, 0}},
    // The progress bar and its label are shown only while a run lasts.
    {.naam = naam::voortglabel, .soort = Soort::label, .tekst = "Voortgang:",
     .vak = {120, 5040, 1935, 255}, .lettertype = vet, .zichtbaar = false},
    {.naam = naam::buitenrand, .soort = Soort::rechthoek, .vak = {120, 5520, 8295, 615},
     .zichtbaar = false, .randdikte = 2},
    {.naam = naam::Shape1, .soort = Soort::rechthoek, .vak = {120, 5520, 15, 615}, .zichtbaar = false,
     .randdikte = 2, .vulling = Kleur{0, 0, 255}},
    // Its lowest 45 twips lie below the client area and are cut off.
    {.naam = "Onderbalk", .soort = Soort::label,
     .tekst = "Open-source hulpmiddel: mappings oude stijl omzetten naar de nieuwe stijl",
     .vak = {0, 7920, 8535, 495}, .lettertype = vet, .uitlijning = Uitlijning::midden,
     .achtergrond = Kleur{192, 192, 192}},
};

// Label2 gives no font and so falls back to the window's own, `gewoon`. Names such as Shape1 and
// Line1 recur from the main window without a clash, since a lookup stays within one window.
constexpr Besturing laadconvrijen[] = {
    {.naam = "Shape1", .soort = Soort::rechthoek, .vak = {1, 1, 5055, 3015}, .randdikte = 1},
    {.naam = "Label2", .soort = Soort::label,
     .tekst = "Even geduld....  conversietabel wordt ingelezen....", .vak = {120, 2160, 4815, 375},
     .uitlijning = Uitlijning::midden, .achtergrond = wit},
    {.naam = "Line1", .soort = Soort::lijn, .vak = {0, 1680, 5040, 0}},
    {.naam = "Label1", .soort = Soort::label, .tekst = versietitel, .vak = {120, 480, 4695, 975},
     .lettertype = vet, .uitlijning = Uitlijning::midden, .achtergrond = wit},
};

constexpr Besturing overprogrijen[] = {
    {.naam = "Label1", .soort = Soort::label, .tekst = versietitel, .vak = {120, 240, 5175, 1095},
     .lettertype = Lettertype{20.25, true}, .uitlijning = Uitlijning::midden, .omloop = Omloop::woorden,
     .achtergrond = wit},
    {.naam = "Label2", .soort = Soort::label, .tekst = "Mappings oude stijl naar nieuwe stijl",
     .vak = {120, 1440, 5175, 255}, .lettertype = Lettertype{11.25, true},
     .uitlijning = Uitlijning::midden, .omloop = Omloop::woorden, .achtergrond = wit},
    {.naam = "Label3", .soort = Soort::label,
     .tekst = "Dit programma is open-source. Dit programma is niet gemaakt door Varnolt international "
              "of Varnolt Nederland. Dit programma is puur een hulpmiddel om mappings oude stijl om "
              "te zetten naar de mappings voor Olmarix 2008.",
     .vak = {120, 2280, 5175, 1455}, .lettertype = gewoon, .omloop = Omloop::woorden,
     .tekstkleur = Kleur{64, 64, 64}, .achtergrond = wit},
    // A thin frame along the edge, 30 twips short of the right and bottom; it
    // takes no clicks.
    {.naam = "Shape1", .soort = Soort::rechthoek, .vak = {0, 0, 5415, 3855}, .randdikte = 1},
};

// An item's `ouder` must equal the `naam` of its top menu exactly; the visible text plays no part,
// so "help" and "Over" can both show "&Over". Top menus keep the default action `geen`, on which
// Hoofdschermgedrag::menu() does nothing.
constexpr Menuregel menurijen[] = {
    {.naam = "bestand", .tekst = "&Bestand"},
    {.naam = "open", .tekst = "&Open", .ouder = "bestand", .actie = Menuactie::open, .ctrltoets = 'O'},
    {.naam = "einde", .tekst = "&Sluit programma", .ouder = "bestand", .actie = Menuactie::sluit},
    {.naam = "help", .tekst = "&Over"},
    {.naam = "Over", .tekst = "&Over", .ouder = "help", .actie = Menuactie::over},
};

} // namespace

// The values are positional: name, title, width, height, border, font, background, rows. The
// header's `extern` declaration gives these const objects external linkage.
const Venster hoofdscherm{"hoofdscherm", versietitel, 8535, 8370, true, gewoon, std::nullopt,
                          hoofdschermrijen};
// Its title shows nowhere: the window has no title bar and no taskbar button.
const Venster laadconv{"laadconv", "Form1", 5100, 3030, false, gewoon, wit, laadconvrijen};
const Venster overprog{"Overprog", "", 5445, 3885, false, gewoon, wit, overprogrijen};

const std::span<const Menuregel> menus{menurijen};

// The result points into a static array, so it stays valid for the whole run.
const Besturing* Venster::zoek(std::string_view gezocht) const
{
    // The match is exact, including case, and the first one wins: a second row with the same name
    // in one window could not be found.
    for (const Besturing& b : besturing)
        if (b.naam == gezocht)
            return &b;
    return nullptr;
}

} // namespace beschrijving
