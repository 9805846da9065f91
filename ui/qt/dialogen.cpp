/*
 * Sends the windows' questions to one current object: the installed one if set, otherwise a real
 * set made on first use. The real dialogs live on the stack and block until closed.
 */
#include "ui/qt/dialogen.h"

#include "ui/qt/bestanddialoog.h"
#include "ui/qt/meldingsvorm.h"

#include <QFileInfo>
#include <QMessageBox>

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
    // Acceptance alone is not enough: no selection, several, or a path that is no file gives the
    // same empty result as a cancel.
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
    // Keeps a '<' in a path from being read as markup.
    box.setTextFormat(Qt::PlainText);
    meldingsvorm(box);
    box.exec();
}
