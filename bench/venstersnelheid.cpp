// venstersnelheid: one file converted through the real main window, as a
// click on "Converteren" does, offscreen; prints the median time in seconds.
//
//   venstersnelheid --tabellen MAP --bestand PAD [--soort bv|ez] [--rondes 5]
#include "converteer.h"
#include "uihulp.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

[[noreturn]] void stop(const std::string& tekst)
{
    std::fprintf(stderr, "venstersnelheid: %s\n", tekst.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::filesystem::path tabellen;
    QString bestand;
    bool ez = false;
    int rondes = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        auto waarde = [&] {
            if (++i >= args.size())
                stop(args[i - 1].toStdString() + " verwacht een waarde");
            return args[i];
        };
        if (args[i] == "--tabellen") tabellen = waarde().toStdString();
        else if (args[i] == "--bestand") bestand = waarde();
        else if (args[i] == "--soort") ez = waarde() == "ez";
        else if (args[i] == "--rondes") rondes = std::max(1, waarde().toInt());
        else stop("onbekende optie " + args[i].toStdString());
    }
    if (tabellen.empty() || bestand.isEmpty())
        stop("--tabellen MAP en --bestand PAD zijn nodig");

    // The window tests' stand-in for the dialogs and their start-up, with a
    // short splash: its 3000 ms are no part of a conversion.
    Nepdialogen dialogen;
    dialogen.antwoorden.push_back(bestand);
    Venster v(tabellen);
    if (!v.opstarten())
        stop("het opstarten is niet klaar gekomen");
    kind<QAction>(v.scherm.get(), "open")->trigger();
    if (ez)
        v.besturing<QRadioButton>("Option2")->click();
    auto* knop = v.besturing<QPushButton>("converteerknop");
    if (!knop->isEnabled())
        stop("Converteren is niet ingeschakeld");

    const std::filesystem::path uitvoer = uitvoerpad(bestand.toStdString());
    std::vector<double> tijden;
    for (int r = 0; r < rondes; ++r) {
        // As snelheid does: the disk settles from the round before first.
        std::filesystem::remove(uitvoer);
        sync();
        dialogen.meldingen.clear();
        const auto begin = std::chrono::steady_clock::now();
        knop->click();
        tijden.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (dialogen.meldingen.size() != 1 || dialogen.meldingen[0].tekst != "Bestand is geconverteerd!...")
            stop("de conversie meldde: " +
                 (dialogen.meldingen.empty() ? std::string("niets") : dialogen.meldingen.back().tekst.toStdString()));
    }
    std::filesystem::remove(uitvoer);
    std::sort(tijden.begin(), tijden.end());
    std::printf("%.6f\n", tijden[tijden.size() / 2]);
    return 0;
}
