// Twips, and the drawn controls the windows are made of: lines, rectangles
// and the frame around the option buttons.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QRect>
#include <QWidget>

#include <cmath>
#include <optional>

// 15 twips to a logical pixel (1/1440 inch at 96 dots per inch).
inline constexpr double twipspixel = 15.0;

// Whole pixels, rounded to the nearest; the window system places nothing finer.
inline int heel(double pixels) { return static_cast<int>(std::lround(pixels)); }
inline int pixels(double twips) { return heel(twips / twipspixel); }
inline QRect twipsrect(double links, double boven, double breedte, double hoogte)
{
    return {pixels(links), pixels(boven), pixels(breedte), pixels(hoogte)};
}

// Gives a control its place and size from twips.
void plaats(QWidget* besturing, double links, double boven, double breedte, double hoogte);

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
