// A window's controls made from the rows of its description: each row's kind
// as the Qt widget that draws it, named as the row, at its rectangle, with its
// text, font, colours, and its state at start.
#pragma once

#include "ui/beschrijving.h"

#include <QWidget>

#include <string_view>

// Makes every control of `venster` as a child of `vlak` (its client area).
void bouwbesturing(QWidget* vlak, const beschrijving::Venster& venster);

// A control that bouwbesturing made, by its row's name; a name the window
// lacks is a fault in the program, not in its input.
template <class T>
T* besturingvan(QWidget* vlak, std::string_view naam)
{
    T* gevonden = vlak->findChild<T*>(QString::fromLatin1(naam.data(), static_cast<qsizetype>(naam.size())));
    if (!gevonden)
        qFatal("no control named %.*s", static_cast<int>(naam.size()), naam.data());
    return gevonden;
}
