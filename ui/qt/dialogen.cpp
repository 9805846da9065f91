#include "ui/qt/dialogen.h"

#include "ui/qt/bestanddialoog.h"
#include "ui/qt/vensterbasis.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
Dialogen* geinstalleerd = nullptr;
}

Dialogen& Dialogen::huidige()
{
    static Echtedialogen echte;
    return geinstalleerd ? *geinstalleerd : echte;
}

void Dialogen::installeer(Dialogen* dialogen) { geinstalleerd = dialogen; }

std::optional<QString> Echtedialogen::openbestand(QWidget* ouder, const Bestandsvraag& vraag)
{
    Bestanddialoog dialoog(ouder, vraag.titel, vraag.filter);
    if (!vraag.begin.isEmpty())
        dialoog.selectFile(vraag.begin); // also opens its folder
    if (dialoog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList gekozen = dialoog.selectedFiles();
    if (gekozen.size() != 1)
        return std::nullopt;
    const QFileInfo bestand(gekozen.front());
    if (!bestand.isFile())
        return std::nullopt;
    return bestand.absoluteFilePath();
}

void Echtedialogen::melding(QWidget* ouder, const QString& titel, const QString& tekst)
{
    QMessageBox box(QMessageBox::NoIcon, titel, tekst, QMessageBox::Ok, ouder);
    box.setTextFormat(Qt::PlainText);
    // A box with a short text would be narrower than its own title bar needs:
    // widen it so the window manager shows the whole title beside its buttons.
    // The title bar's font is the desktop's, not the box's.
    if (auto* raster = qobject_cast<QGridLayout*>(box.layout())) {
        QFont vet = QApplication::font(&box);
        vet.setBold(true);
        const int breedte = QFontMetrics(vet).horizontalAdvance(titel) + 150;
        raster->addItem(new QSpacerItem(breedte, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        raster->rowCount(), 0, 1, raster->columnCount());
    }
    // The windows' own font; a box is a window of its own and inherits none.
    box.setFont(arial(9.75));
    // Plain buttons, as the box has no icon either, whatever the desktop's style gives them.
    for (QAbstractButton* knop : box.buttons())
        knop->setIcon(QIcon());
    box.exec();
}
