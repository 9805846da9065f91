#include "ui/qt/overprog.h"

#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QLabel>
#include <QMouseEvent>

namespace {
const QString notitie = QStringLiteral("Mappings oude stijl naar nieuwe stijl");
}

Overprog::Overprog(QWidget* hoofdvenster)
    : QDialog(hoofdvenster, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Overprog"));
    setFixedSize(pixels(5445), pixels(3885));

    witteachtergrond(this);

    maakbesturing();
}

void Overprog::maakbesturing()
{
    struct Tekst {
        const char* naam;
        QString tekst;
        double boven, hoogte, punten;
        bool vet;
        Qt::Alignment uitlijning;
        QColor kleur;
    };
    const QColor standaard = palette().color(QPalette::WindowText);
    const Tekst teksten[] = {
        {"Label1", versietitel(), 240, 1095, 20.25, true,
         Qt::AlignHCenter, standaard},
        {"Label2", notitie, 1440, 255, 11.25, true, Qt::AlignHCenter, standaard},
        {"Label3",
         QStringLiteral("Dit programma is open-source. Dit programma is niet gemaakt door Varnolt "
                        "international of Varnolt Nederland. Dit programma is puur een hulpmiddel "
                        "om mappings oude stijl om te zetten naar de mappings voor Olmarix 2008."),
         2280, 1455, 9.75, false, Qt::AlignLeft, QColor(64, 64, 64)},
    };
    for (const Tekst& t : teksten) {
        auto* label = new QLabel(t.tekst, this);
        label->setObjectName(QString::fromLatin1(t.naam));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(t.uitlijning | Qt::AlignTop);
        label->setFont(arial(t.punten, t.vet));
        witteachtergrond(label);
        QPalette kleuren = label->palette();
        kleuren.setColor(QPalette::WindowText, t.kleur);
        label->setPalette(kleuren);
        plaats(label, 120, t.boven, 5175, t.hoogte);
    }

    auto* kader = new Rechthoek(this, "Shape1", 1);
    kader->zetgeometrie(0, 0, 5415, 3855);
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

// Over the main window's outer frame, vertical first.
void Overprog::centreer()
{
    centreerop(this, parentWidget()->frameGeometry(), Eerst::boven);
}

void Overprog::mouseReleaseEvent(QMouseEvent* gebeurtenis)
{
    // The labels pass their clicks on, and the outline takes none, so every
    // click on the panel ends here.
    if (gebeurtenis->button() == Qt::LeftButton && rect().contains(gebeurtenis->position().toPoint()))
        hide();
}

void Overprog::keyPressEvent(QKeyEvent*)
{
    // A dialog would take Escape as reject and Enter as accept: here a click
    // is what dismisses the panel.
}
