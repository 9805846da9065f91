/*
 * Connects the splash dialog to the shared behaviour object: show and activation events and the
 * timer's ticks go into `gedrag`, and what `gedrag` wants done comes back through the private view
 * overrides. Nothing here decides when to load or hide. Postponed work runs from single-shot
 * timers, so it starts from the event loop and not inside the caller.
 */
#include "ui/qt/laadconv.h"

#include "ui/qt/opbouw.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

// `gedrag` receives this view before Timer1 exists, so its constructor must not start or stop the
// timer.
Laadconv::Laadconv(std::filesystem::path map, Declaraties& opslag, QWidget* ouder)
    : QDialog(ouder, Qt::Tool | Qt::FramelessWindowHint), gedrag(*this, std::move(map), opslag)
{
    const beschrijving::Venster& rijen = beschrijving::laadconv;
    setObjectName(tekst(rijen.naam));
    setWindowTitle(tekst(rijen.titel));
    setFixedSize(pixels(rijen.breedte), pixels(rijen.hoogte));

    witteachtergrond(this);

    setFont(arial(rijen.lettertype));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(tekst(beschrijving::naam::Timer1));
    Timer1->setInterval(beschrijving::splashms);
    // A coarse timer may fire up to 5% early; the wait is at least the full 3000 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    // The timer repeats until stoptimer() is called.
    connect(Timer1, &QTimer::timeout, this, [this] { gedrag.tik(); });

    bouwbesturing(this, rijen);
}

QStringList Laadconv::waarschuwingen() const
{
    QStringList uit;
    for (const std::string& melding : gedrag.waarschuwingen())
        uit << QString::fromStdString(melding);
    return uit;
}

bool Laadconv::event(QEvent* gebeurtenis)
{
    if (gebeurtenis->type() == QEvent::WindowActivate)
        gedrag.geactiveerd();
    return QDialog::event(gebeurtenis);
}

void Laadconv::showEvent(QShowEvent* gebeurtenis)
{
    QDialog::showEvent(gebeurtenis);
    gedrag.getoond();
}

void Laadconv::centreer()
{
    const QScreen* scherm = parentWidget() ? parentWidget()->screen() : screen();
    // Centred on the whole screen, but kept within its available area; the horizontal move goes
    // first.
    centreerop(this, scherm->geometry(), scherm->availableGeometry(), Eerst::links);
}

void Laadconv::vraagactivering() { activateWindow(); }

void Laadconv::planvangnet(int ms)
{
    QTimer::singleShot(ms, this, [this] { gedrag.vangnet(); });
}

void Laadconv::planladen()
{
    // Even 0 ms waits for the event loop, and with `this` as context the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { gedrag.laden(); });
}

// repaint() draws before it returns; update() would wait for the event loop, which loading can
// keep busy.
void Laadconv::tekennu() { repaint(); }

// With the interval it has (a test may shorten it).
void Laadconv::starttimer() { Timer1->start(); }

void Laadconv::stoptimer() { Timer1->stop(); }

bool Laadconv::zichtbaar() { return isVisible(); }

void Laadconv::verberg() { hide(); }

void Laadconv::keyPressEvent(QKeyEvent*)
{
    // Keys do nothing here; not even Escape ends the wait.
}

void Laadconv::closeEvent(QCloseEvent* gebeurtenis)
{
    // Only the timer hides this window.
    gebeurtenis->ignore();
}
