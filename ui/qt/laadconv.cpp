#include "ui/qt/laadconv.h"

#include "laadtabellen.h"
#include "ui/qt/opbouw.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

#include <exception>

Laadconv::Laadconv(std::filesystem::path map, Declaraties& opslag, QWidget* ouder)
    : QDialog(ouder, Qt::Tool | Qt::FramelessWindowHint), tabelmap(std::move(map)), store(opslag)
{
    const beschrijving::Venster& rijen = beschrijving::laadconv;
    setObjectName(tekst(rijen.naam));
    setWindowTitle(tekst(rijen.titel));
    setFixedSize(pixels(rijen.breedte), pixels(rijen.hoogte));

    witteachtergrond(this);

    setFont(arial(rijen.lettertype));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(beschrijving::splashms);
    // A coarse timer may fire up to 5% early; the wait is at least the full 3000 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Laadconv::tik);

    maakbesturing();
}

void Laadconv::maakbesturing()
{
    bouwbesturing(this, beschrijving::laadconv);
}

bool Laadconv::event(QEvent* gebeurtenis)
{
    if (gebeurtenis->type() == QEvent::WindowActivate)
        planladen();
    return QDialog::event(gebeurtenis);
}

void Laadconv::showEvent(QShowEvent* gebeurtenis)
{
    QDialog::showEvent(gebeurtenis);
    ladengepland = false;
    // Placed before it maps, so it never shows at the default place first.
    centreer();
    // Some window systems never activate a window that was just shown.
    activateWindow();
    QTimer::singleShot(500, this, [this] {
        if (isVisible())
            planladen();
    });
}

void Laadconv::planladen()
{
    if (ladengepland)
        return;
    ladengepland = true;
    // Out of the activation's own handling, so the window system is not kept waiting.
    QTimer::singleShot(0, this, &Laadconv::laden);
}

void Laadconv::centreer()
{
    const QScreen* scherm = parentWidget() ? parentWidget()->screen() : screen();
    centreerop(this, scherm->geometry(), scherm->availableGeometry(), Eerst::links);
}

void Laadconv::laden()
{
    centreer();
    meldingen.clear();
    try {
        for (const std::string& melding : laadtabellen(tabelmap, store))
            meldingen << QString::fromStdString(melding);
    } catch (const std::exception&) {
        meldingen << tekst(beschrijving::tabellenonleesbaar);
    }
    // The 3000 ms run from the end of the loading.
    Timer1->start();
}

void Laadconv::tik()
{
    Timer1->stop();
    hide();
}

void Laadconv::keyPressEvent(QKeyEvent*)
{
    // Keys do nothing here; not even Escape ends the wait.
}

void Laadconv::closeEvent(QCloseEvent* gebeurtenis)
{
    // Only the timer hides this window.
    gebeurtenis->ignore();
}
