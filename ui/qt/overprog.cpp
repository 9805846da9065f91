#include "ui/qt/overprog.h"

#include "ui/qt/opbouw.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

Overprog::Overprog(QWidget* hoofdvenster)
    : QDialog(hoofdvenster, Qt::Tool | Qt::FramelessWindowHint)
{
    const beschrijving::Venster& rijen = beschrijving::overprog;
    setObjectName(tekst(rijen.naam));
    setFixedSize(pixels(rijen.breedte), pixels(rijen.hoogte));
    setFont(arial(rijen.lettertype));

    witteachtergrond(this);

    maakbesturing();
}

void Overprog::maakbesturing()
{
    bouwbesturing(this, beschrijving::overprog);
}

bool Overprog::event(QEvent* gebeurtenis)
{
    if (gebeurtenis->type() == QEvent::WindowActivate)
        centreer();
    return QDialog::event(gebeurtenis);
}

void Overprog::showEvent(QShowEvent* gebeurtenis)
{
    QDialog::showEvent(gebeurtenis);
    // Also before it maps, so it never shows at the default place first.
    centreer();
}

// Over the main window's outer frame, vertical first, and on the screen that
// holds the frame's middle (the main window's own where none does).
void Overprog::centreer()
{
    const QRect hoofd = parentWidget()->frameGeometry();
    const QScreen* scherm = QGuiApplication::screenAt(hoofd.center());
    if (!scherm)
        scherm = parentWidget()->screen();
    centreerop(this, hoofd, scherm->availableGeometry(), Eerst::boven);
}

void Overprog::mousePressEvent(QMouseEvent* gebeurtenis)
{
    // The labels pass their presses on, and the outline takes none, so every
    // press on the panel ends here. It hides the panel at once; the rest of
    // the click, and a second click of a double-click, would land on the
    // window beneath.
    if (gebeurtenis->button() == Qt::LeftButton && rect().contains(gebeurtenis->position().toPoint())) {
        naklik.na(*gebeurtenis);
        hide();
    }
}

void Overprog::keyPressEvent(QKeyEvent*)
{
    // A dialog would take Escape as reject and Enter as accept: here a click
    // is what dismisses the panel.
}
