// Opens the main window; its first activation runs the rest of start-up. A
// file named on the command line is taken once start-up has run.
#include "programmamap.h"
#include "systeem.h"
#include "hulptekst.h"
#include "zonderscherm.h"
#include "core/versie.h"
#include "ui/qt/hoofdvenster.h"
#include "ui/qt/nederlands.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <cstring>

namespace {

// Says what the manual page mappingomzetter(1) says, in short: the same
// options and the same exit statuses (the installation test compares them).
constexpr const char* hulptekst =
    MAPPING_HULP_GEBRUIK
    "Na -- is het argument een BESTAND, ook als het met een streepje begint. De\n"
    "gewone opties van Qt (zoals -platform) gelden ook.\n"
    "\n"
    MAPPING_HULP_AFSLUITSTATUS("  1  er is geen grafisch scherm (gebruik dan omzetten)\n")
    "Voor gebruik in scripts is er omzetten. Meer in de handleiding:\n"
    "man mappingomzetter\n";

int toon(const char* tekst)
{
    std::fputs(tekst, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int gebruiksfout(const QString& tekst)
{
    std::fprintf(stderr, "mappingomzetter: %s\nProbeer 'mappingomzetter --help' voor meer informatie.\n",
                 qPrintable(tekst));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // Closed standard streams on the null device first, so that no file the
    // program opens (a converted copy, say) takes the place of one and gets a
    // stray message of the toolkit's.
    systeem::openstandaardstromen();
    // Answered before the toolkit starts, so that they need no display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return toon(hulptekst);
        if (std::strcmp(argv[i], "--version") == 0)
            return toon("mappingomzetter " MAPPING_VERSIE "\n");
    }

    if (ergeenscherm(argc, argv))
        zonderscherm();
    std::optional<Schermstart> start(std::in_place);
    QApplication app(argc, argv); // takes the toolkit's own options out of the arguments
    start.reset();
    // No application display name: it would be appended to the window titles.
    // The desktop file name lets a Wayland compositor match the window to its
    // menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(MAPPING_APP_ID));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/mappingomzetter.png")));

    QStringList bestanden;
    bool optiesklaar = false;
    const QStringList argumenten = QCoreApplication::arguments();
    for (qsizetype i = 1; i < argumenten.size(); ++i) {
        const QString& a = argumenten[i];
        if (optiesklaar || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-"))
            bestanden.append(a);
        else if (a == QLatin1String("--"))
            optiesklaar = true;
        else
            return gebruiksfout(QStringLiteral("onbekende optie '%1'").arg(a));
    }
    if (bestanden.size() > 1)
        return gebruiksfout(QStringLiteral("één bestand tegelijk, niet %1").arg(bestanden.size()));

    spreeknederlands();

    Hoofdvenster hoofdscherm(programmamap(argv[0]));
    if (!bestanden.isEmpty())
        hoofdscherm.openbijstart(bestanden.front());
    hoofdscherm.show();
    return app.exec();
}
