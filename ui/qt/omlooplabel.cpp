/*
 * Draws a label's text with line breaks chosen by breekpad instead of QLabel's own wrapping.
 * leguit measures afresh on each call from the current text, font and contents rectangle, so there
 * is no stored layout to go stale. The drawn lines and the tooltip decision both come from it and
 * therefore agree.
 */
#include "ui/qt/omlooplabel.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

Omlooplabel::Omlooplabel(QWidget* ouder, const char* naam, const QFont& lettertype) : QLabel(ouder)
{
    setObjectName(QString::fromLatin1(naam));
    setTextFormat(Qt::PlainText); // a path with '<' or '&' shows as it is
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setFont(lettertype);
}

beschrijving::Padregels Omlooplabel::leguit() const
{
    const QRect vlak = contentsRect();
    const QFontMetricsF maat(font(), this);
    const QString& t = text();
    // The same whole-pixel line spacing that paintEvent steps by, so the counts match the drawing.
    // With a height of 40 and a spacing of 16, 2 lines fit whole and 3 are at least partly
    // visible.
    const double regelhoogte = QFontMetrics(font(), this).lineSpacing();
    const auto heel = static_cast<std::size_t>(std::floor(vlak.height() / regelhoogte));
    const auto zichtbaar = static_cast<std::size_t>(std::ceil(vlak.height() / regelhoogte));
    const std::u16string_view tekens(QStringView(t).utf16(), static_cast<std::size_t>(t.size()));
    return beschrijving::breekpad(tekens, heel, zichtbaar, [&](std::size_t begin, std::size_t eind) {
        const QString stuk = t.mid(static_cast<qsizetype>(begin), static_cast<qsizetype>(eind - begin));
        return maat.horizontalAdvance(stuk) <= vlak.width();
    });
}

QStringList Omlooplabel::regels() const
{
    const beschrijving::Padregels opmaak = leguit();
    QStringList uit;
    for (std::size_t i = 0; i < opmaak.begin.size(); ++i) {
        // Each line runs up to the start of the next, the last up to opmaak.eind: starts 0 and 12
        // with end 20 give [0, 12) and [12, 20).
        const std::size_t eind = i + 1 < opmaak.begin.size() ? opmaak.begin[i + 1] : opmaak.eind;
        uit << text().mid(static_cast<qsizetype>(opmaak.begin[i]),
                          static_cast<qsizetype>(eind - opmaak.begin[i]));
    }
    return uit;
}

bool Omlooplabel::pastgeheel() const { return leguit().geheel; }

bool Omlooplabel::event(QEvent* gebeurtenis)
{
    // A text longer than the box can hold is still there to read in full.
    if (gebeurtenis->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (pastgeheel())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(gebeurtenis)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(gebeurtenis);
}

void Omlooplabel::paintEvent(QPaintEvent*)
{
    QPainter schilder(this);
    drawFrame(&schilder);
    const QRect vlak = contentsRect();
    const QFontMetrics maat(font(), this);
    schilder.setFont(font());
    schilder.setPen(palette().color(foregroundRole()));
    // Cuts off the part of a last line that sticks out below the box.
    schilder.setClipRect(vlak);
    const QStringList lijst = regels();
    for (qsizetype i = 0; i < lijst.size(); ++i) {
        // A space at the break hangs past the edge: it is not drawn.
        QString regel = lijst[i];
        while (regel.endsWith(QLatin1Char(' ')))
            regel.chop(1);
        // drawText places the baseline, not the top: with top 0, ascent 12 and spacing 16 the
        // lines sit at 12, 28 and 44.
        const int basis = vlak.top() + static_cast<int>(i) * maat.lineSpacing() + maat.ascent();
        schilder.drawText(QPoint(vlak.left(), basis), regel);
    }
}
