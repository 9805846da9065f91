#include "ui/qt/omlooplabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

Omlooplabel::Omlooplabel(QWidget* ouder, const char* naam, const QFont& lettertype) : QLabel(ouder)
{
    setObjectName(QString::fromLatin1(naam));
    setTextFormat(Qt::PlainText); // a path with '<' or '&' shows as it is
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setFont(lettertype);
}

// Lines below the box are not laid out, so the work is bounded by what the
// box can show, whatever the text's length.
bool Omlooplabel::leguit(QTextLayout& opmaak) const
{
    const QRect vlak = contentsRect();
    QTextOption optie(alignment() & Qt::AlignHorizontal_Mask);
    optie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opmaak.setTextOption(optie);
    opmaak.beginLayout();
    qreal boven = 0;
    int gelegd = 0;
    while (boven < vlak.height()) {
        QTextLine regel = opmaak.createLine();
        if (!regel.isValid())
            break;
        regel.setLineWidth(vlak.width());
        regel.setPosition(QPointF(0, boven));
        boven += regel.height();
        gelegd = regel.textStart() + regel.textLength();
    }
    opmaak.endLayout();
    return gelegd >= text().size() && boven <= vlak.height();
}

QStringList Omlooplabel::regels() const
{
    QTextLayout opmaak(text(), font(), this);
    leguit(opmaak);
    QStringList uit;
    for (int i = 0; i < opmaak.lineCount(); ++i) {
        const QTextLine regel = opmaak.lineAt(i);
        uit << text().mid(regel.textStart(), regel.textLength());
    }
    return uit;
}

bool Omlooplabel::pastgeheel() const
{
    QTextLayout opmaak(text(), font(), this);
    return leguit(opmaak);
}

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
    QTextLayout opmaak(text(), font(), this);
    leguit(opmaak);
    schilder.setPen(palette().color(foregroundRole()));
    schilder.setClipRect(contentsRect());
    opmaak.draw(&schilder, contentsRect().topLeft());
}
