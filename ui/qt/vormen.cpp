/*
 * Places controls given in twips, and paints the line, the rectangle and the frame as plain fills
 * in palette colours. Each coordinate is rounded to pixels on its own, at 96 dpi, where 15 twips
 * make one pixel. A Rechthoek holds its width twice, in twips for breedte() and in pixels as the
 * widget's size, so the width has to change through zetgeometrie or zetbreedte to keep the two
 * together.
 */
#include "ui/qt/vormen.h"

#include <QPainter>

void plaats(QWidget* besturing, double links, double boven, double breedte, double hoogte)
{
    besturing->setGeometry(twipsrect(links, boven, breedte, hoogte));
}

void plaats(QWidget* besturing, const beschrijving::Twipsvak& vak)
{
    plaats(besturing, vak.links, vak.boven, vak.breedte, vak.hoogte);
}

Lijn::Lijn(QWidget* ouder, const char* naam, double links, double boven, double breedte)
    : QWidget(ouder)
{
    setObjectName(QString::fromLatin1(naam));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(pixels(links), pixels(boven), pixels(breedte), 1);
}

void Lijn::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
}

Rechthoek::Rechthoek(QWidget* ouder, const char* naam, int dikte, std::optional<QColor> vul)
    : QWidget(ouder), randdikte(dikte), vulling(vul)
{
    setObjectName(QString::fromLatin1(naam));
    // A shape takes no clicks: they reach the window beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Rechthoek::zetgeometrie(double links, double boven, double breedte, double hoogte)
{
    breedtetwips = breedte;
    plaats(this, links, boven, breedte, hoogte);
}

void Rechthoek::zetbreedte(double twips)
{
    breedtetwips = twips;
    // From 300 to 305 twips the width stays 20 pixels and only the stored value changes; 308 twips
    // round to 21 and resize the widget.
    const int nieuw = pixels(twips);
    if (nieuw != width())
        resize(nieuw, height());
}

void Rechthoek::paintEvent(QPaintEvent*)
{
    QPainter schilder(this);
    const QRect vlak = rect();
    if (vulling)
        schilder.fillRect(vlak, *vulling);
    // The outline lies inside the rectangle, so that the size is the outer size.
    const QColor rand = palette().color(QPalette::WindowText);
    const int d = randdikte;
    schilder.fillRect(QRect(vlak.left(), vlak.top(), vlak.width(), d), rand);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with height 20 and d 2
    // the strip starts at 18 and covers rows 18 and 19. The right side works the same way.
    schilder.fillRect(QRect(vlak.left(), vlak.bottom() - d + 1, vlak.width(), d), rand);
    schilder.fillRect(QRect(vlak.left(), vlak.top(), d, vlak.height()), rand);
    schilder.fillRect(QRect(vlak.right() - d + 1, vlak.top(), d, vlak.height()), rand);
}

Kader::Kader(QWidget* ouder, const char* naam, const QString& kop) : QGroupBox(kop, ouder)
{
    setObjectName(QString::fromLatin1(naam));
}

void Kader::paintEvent(QPaintEvent*)
{
    QPainter schilder(this);
    const QFontMetrics maat(font());
    // The top line runs through the middle of the caption.
    const QRect vlak = rect().adjusted(0, maat.height() / 2, 0, 0);
    const auto omlijn = [&schilder](const QRect& r, const QColor& kleur) {
        schilder.fillRect(QRect(r.left(), r.top(), r.width(), 1), kleur);
        schilder.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kleur);
        schilder.fillRect(QRect(r.left(), r.top(), 1, r.height()), kleur);
        schilder.fillRect(QRect(r.right(), r.top(), 1, r.height()), kleur);
    };
    // Etched: a light line beneath and right of a dark one.
    omlijn(vlak.adjusted(1, 1, 0, 0), palette().color(QPalette::Light));
    // Drawn second, so that the dark line stays unbroken where the two outlines cross.
    omlijn(vlak.adjusted(0, 0, -1, -1), palette().color(QPalette::Dark));

    // The caption interrupts the line, on the window's own background.
    constexpr int inspringing = 6, rand = 2;
    // Comes after the outlines, because it has to cover part of them. A caption 50 pixels wide
    // clears 54, from x = 6, which leaves 2 free on either side of the text.
    const QRect kopvlak(inspringing, 0, maat.horizontalAdvance(title()) + 2 * rand, maat.height());
    schilder.fillRect(kopvlak, palette().color(QPalette::Window));
    schilder.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    schilder.drawText(kopvlak, Qt::AlignCenter | Qt::TextSingleLine, title());
}
