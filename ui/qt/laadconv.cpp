#include "ui/qt/laadconv.h"

#include "laadtabellen.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <exception>

Laadconv::Laadconv(std::filesystem::path map, Declaraties& opslag, QWidget* ouder)
    : QDialog(ouder, Qt::Tool | Qt::FramelessWindowHint), tabelmap(std::move(map)), store(opslag)
{
    setObjectName(QStringLiteral("laadconv"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(pixels(5100), pixels(3030));

    witteachtergrond(this);

    setFont(arial(9.75));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    // A coarse timer may fire up to 5% early; the wait is at least the full 3000 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Laadconv::tik);

    maakbesturing();
}

void Laadconv::maakbesturing()
{
    auto* kader = new Rechthoek(this, "Shape1", 1);
    kader->zetgeometrie(1, 1, 5055, 3015);

    auto* Label2 = new QLabel(QStringLiteral("Even geduld....  conversietabel wordt ingelezen...."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    plaats(Label2, 120, 2160, 4815, 375);

    new Lijn(this, "Line1", 0, 1680, 5040);

    auto* Label1 = new QLabel(versietitel(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    plaats(Label1, 120, 480, 4695, 975);
    Label1->setFont(arial(9.75, true));

    for (QLabel* label : {Label1, Label2}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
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
    centreerop(this, scherm->geometry(), Eerst::links);
}

void Laadconv::laden()
{
    centreer();
    meldingen.clear();
    try {
        for (const std::string& melding : laadtabellen(tabelmap, store))
            meldingen << QString::fromStdString(melding);
    } catch (const std::exception&) {
        meldingen << QStringLiteral("De conversietabellen konden niet worden ingelezen.");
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
