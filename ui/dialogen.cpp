/*
 * Routes file choices and messages through one replaceable Dialogen object: huidige() gives the
 * installed one, or else the Qt dialogs, whose calls return only once the user has closed them.
 */
#include "ui/dialogen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
// Not owned: the installed object must outlive its use here, and installing nullptr brings back
// the Qt dialogs.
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
    QFileDialog dialoog(ouder, vraag.titel);
    dialoog.setObjectName(QStringLiteral("opensave"));
    dialoog.setAcceptMode(QFileDialog::AcceptOpen);
    dialoog.setFileMode(QFileDialog::ExistingFile);
    dialoog.setNameFilter(vraag.filter);
    dialoog.selectNameFilter(vraag.filter);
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
    // Without this, Qt guesses the format, and a text that looks like markup would be rendered as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
