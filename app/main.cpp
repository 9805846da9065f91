// Opens the main window; its first activation runs the rest of start-up.
#include "ui/hoofdscherm.h"
#include "ui/laadconv.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // No application display name: it would be appended to the window titles.
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/mappingomzetter.png")));

    Hoofdvenster hoofdscherm(programmamap());
    hoofdscherm.show();
    return app.exec();
}
