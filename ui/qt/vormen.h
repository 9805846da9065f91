// Twips, and the drawn controls the windows are made of: lines, rectangles
// and the frame around the option buttons.
#pragma once

#include "ui/beschrijving.h"
#include "ui/twips.h"

#include <QColor>
#include <QGroupBox>
#include <QRect>
#include <QWidget>

#include <optional>

// Qt's logical pixels are those of 96 dpi; the toolkit scales them.
inline QRect twipsrect(double links, double boven, double breedte, double hoogte)
{
    return {pixels(links), pixels(boven), pixels(breedte), pixels(hoogte)};
}

// Gives a control its place and size from twips.
void plaats(QWidget* besturing, double links, double boven, double breedte, double hoogte);
void plaats(QWidget* besturing, const beschrijving::Twipsvak& vak);

inline QColor kleur(const beschrijving::Kleur& k) { return {k.rood, k.groen, k.blauw}; }

// A horizontal line one pixel thick in the window-text colour.
class Lijn final : public QWidget {
public:
    Lijn(QWidget* ouder, const char* naam, double links, double boven, double breedte);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A rectangle with a solid outline in the window-text colour and an optional
// solid fill. It keeps its width in twips, so that the width the core set is
// read back exactly, not rounded to pixels.
class Rechthoek final : public QWidget {
public:
    Rechthoek(QWidget* ouder, const char* naam, int dikte,
              std::optional<QColor> vul = std::nullopt);

    void zetgeometrie(double links, double boven, double breedte, double hoogte);
    // Only the width changes; the widget is resized only when its pixels do.
    void zetbreedte(double twips);
    double breedte() const { return breedtetwips; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int randdikte;
    std::optional<QColor> vulling;
    double breedtetwips = 0;
};

// A frame with an etched line, its caption standing on the top line; the
// controls inside it are placed by hand, from the frame's top left corner.
class Kader final : public QGroupBox {
public:
    Kader(QWidget* ouder, const char* naam, const QString& kop);

protected:
    void paintEvent(QPaintEvent*) override;
};
