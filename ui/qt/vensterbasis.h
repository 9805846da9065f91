// What the three windows share: the program's name and title, the Arial they
// are designed in, and centring a window's outer frame on an area.
#pragma once

#include "ui/beschrijving.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string_view>

class QWidget;

// A text of the description.
inline QString tekst(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The name in the title bar of a message box that has no title of its own.
QString programmanaam();
// The name with the version: the main window's caption and the title labels.
QString versietitel();

// Arial in points. Without Arial installed the font's metric twin stands in.
QFont arial(double punten, bool vet = false, bool schuin = false);
inline QFont arial(const beschrijving::Lettertype& l) { return arial(l.punten, l.vet, l.schuin); }

// A white background of its own, painted under the children.
void witteachtergrond(QWidget* venster);

enum class Eerst { links, boven };

// Where a frame of size `buiten` goes when it is centred on `gebied`, kept on
// `vrij`, the screen's available area (ui/centreren.h).
QPoint centreerplek(const QSize& buiten, const QRect& gebied, const QRect& vrij);

// Moves the window so that the middle of its outer frame lands on the middle
// of `gebied`, kept on `vrij` as above, one edge before the other.
void centreerop(QWidget* venster, const QRect& gebied, const QRect& vrij, Eerst eerst);
