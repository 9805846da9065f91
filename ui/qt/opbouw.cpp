/*
 * Turns the rows of a window description into Qt widgets, one per row and in row order. For each
 * row the parent is looked up by name, maak picks the widget class, and bouwbesturing then applies
 * what the kinds have in common: name, font, place, colours and state. A parent is found by its
 * object name, which is set after it is made, so a frame's row must come before the rows inside
 * it.
 */
#include "ui/qt/opbouw.h"

#include "ui/qt/omlooplabel.h"
#include "ui/qt/opdrachtknop.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QLabel>
#include <QRadioButton>

namespace {

using beschrijving::Besturing;
using beschrijving::Omloop;
using beschrijving::Soort;

QWidget* maak(QWidget* ouder, const Besturing& rij)
{
    const QString naam = tekst(rij.naam);
    switch (rij.soort) {
    case Soort::label: {
        QLabel* label = rij.omloop == Omloop::ookinwoorden
            ? new Omlooplabel(ouder, naam.toLatin1().constData(), ouder->font())
            : new QLabel(ouder);
        label->setTextFormat(Qt::PlainText); // a path with '<' or '&' shows as it is
        label->setText(tekst(rij.tekst));
        label->setWordWrap(rij.omloop != Omloop::geen);
        label->setAlignment((rij.uitlijning == beschrijving::Uitlijning::midden ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft)
                            | Qt::AlignTop);
        return label;
    }
    case Soort::lijn:
        return new Lijn(ouder, naam.toLatin1().constData(), rij.vak.links, rij.vak.boven,
                        rij.vak.breedte);
    case Soort::knop:
        return new Opdrachtknop(tekst(rij.tekst), ouder);
    case Soort::kader:
        return new Kader(ouder, naam.toLatin1().constData(), tekst(rij.tekst));
    case Soort::optie: {
        auto* optie = new QRadioButton(tekst(rij.tekst), ouder);
        optie->setChecked(rij.gekozen);
        return optie;
    }
    case Soort::rechthoek: {
        std::optional<QColor> vul;
        if (rij.vulling)
            vul = kleur(*rij.vulling);
        auto* vorm = new Rechthoek(ouder, naam.toLatin1().constData(), rij.randdikte, vul);
        vorm->zetgeometrie(rij.vak.links, rij.vak.boven, rij.vak.breedte, rij.vak.hoogte);
        return vorm;
    }
    }
    // A new kind needs its own case above, because bouwbesturing uses the result at once.
    return nullptr;
}

} // namespace

void bouwbesturing(QWidget* vlak, const beschrijving::Venster& venster)
{
    for (const Besturing& rij : venster.besturing) {
        QWidget* ouder = rij.ouder.empty() ? vlak : vlak->findChild<QWidget*>(tekst(rij.ouder));
        QWidget* w = maak(ouder, rij);
        w->setObjectName(tekst(rij.naam));
        if (rij.lettertype)
            w->setFont(arial(*rij.lettertype));
        // Lines and rectangles got their geometry in maak: a Lijn stays one pixel high whatever
        // the row's height is, and a Rechthoek also records its width in twips, which plaats does
        // not do.
        if (rij.soort != Soort::lijn && rij.soort != Soort::rechthoek)
            plaats(w, rij.vak);
        if (rij.tekstkleur || rij.achtergrond) {
            QPalette kleuren = w->palette();
            if (rij.tekstkleur)
                kleuren.setColor(QPalette::WindowText, kleur(*rij.tekstkleur));
            if (rij.achtergrond) {
                kleuren.setColor(QPalette::Window, kleur(*rij.achtergrond));
                // Without this a child widget leaves its Window colour unpainted and the parent
                // shows through.
                w->setAutoFillBackground(true);
            }
            w->setPalette(kleuren);
        }
        w->setEnabled(rij.ingeschakeld);
        if (!rij.zichtbaar)
            w->hide();
    }
}
