// Opens the main window; its first activation runs the rest of start-up.
#include "core/programmamap.h"
#include "ui/hoofdvenster.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // No application display name: it would be appended to the window titles.
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/mappingomzetter.png")));
    // The program speaks Dutch, so the toolkit's own dialogs do too, where
    // their translation is installed.
    QTranslator qtnederlands;
    if (qtnederlands.load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtnederlands);

    Hoofdvenster hoofdscherm(programmamap(argv[0]));
    hoofdscherm.show();
    return app.exec();
}
