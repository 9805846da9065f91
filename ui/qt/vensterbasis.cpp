#include "ui/qt/vensterbasis.h"

#include "ui/centreren.h"
#include "ui/qt/vormen.h"

#include <QWidget>

QString programmanaam() { return tekst(beschrijving::programmanaam); }

QString versietitel() { return tekst(beschrijving::versietitel); }

QFont arial(double punten, bool vet, bool schuin)
{
    QFont lettertype(QStringLiteral("Arial"));
    lettertype.setPointSizeF(punten);
    lettertype.setBold(vet);
    lettertype.setItalic(schuin);
    return lettertype;
}

void witteachtergrond(QWidget* venster)
{
    QPalette wit = venster->palette();
    wit.setColor(QPalette::Window, Qt::white);
    venster->setPalette(wit);
    venster->setAutoFillBackground(true);
}

QPoint centreerplek(const QSize& buiten, const QRect& gebied, const QRect& vrij)
{
    using beschrijving::centreerrand;
    return {centreerrand(gebied.x(), gebied.width(), buiten.width(), vrij.x(), vrij.width()),
            centreerrand(gebied.y(), gebied.height(), buiten.height(), vrij.y(), vrij.height())};
}

void centreerop(QWidget* venster, const QRect& gebied, const QRect& vrij, Eerst eerst)
{
    // A window without a border is its own outer frame. While the window
    // manager is still framing a window, the frame it reports can be 1 x 1.
    const QSize buiten = venster->windowFlags().testFlag(Qt::FramelessWindowHint)
        ? venster->size()
        : venster->frameGeometry().size().expandedTo(venster->size());
    const QPoint plek = centreerplek(buiten, gebied, vrij);
    // Each move goes to the window system on its own: the order is kept.
    if (eerst == Eerst::links)
        venster->move(plek.x(), venster->y());
    else
        venster->move(venster->x(), plek.y());
    venster->move(plek);
}
