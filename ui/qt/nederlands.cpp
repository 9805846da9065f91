/*
 * Sets the Dutch locale as the default and loads Qt's own Dutch texts.
 */
#include "ui/qt/nederlands.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale nederlandslocale() { return QLocale(QLocale::Dutch, QLocale::Netherlands); }

void spreeknederlands()
{
    // Before any thread of the toolkit reads the default locale.
    QLocale::setDefault(nederlandslocale());
    static QTranslator* qtnederlands = nullptr;
    if (qtnederlands)
        return;
    // Set before loading, so a failed load is not tried again by a later call. The application
    // object owns it.
    qtnederlands = new QTranslator(QCoreApplication::instance());
    if (qtnederlands->load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtnederlands);
}
