// venstersnelheid: one file converted through the real main window, as a
// click on "Converteren" does, offscreen; prints the median time in seconds.
//
//   venstersnelheid --tabellen MAP --bestand PAD [--soort bv|ez] [--rondes 5]
#include "core/converteer.h"
#include "core/declaraties.h"
#include "ui/dialogen.h"
#include "ui/hoofdvenster.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The file dialog answers with the file; the closing message closes at once.
class Vasteantwoorden final : public Dialogen {
public:
    explicit Vasteantwoorden(QString bestand) : pad(std::move(bestand)) { Dialogen::installeer(this); }
    ~Vasteantwoorden() override { Dialogen::installeer(nullptr); }
    std::optional<QString> openbestand(QWidget*, const Bestandsvraag&) override { return pad; }
    void melding(QWidget*, const QString& titel, const QString& tekst) override
    {
        laatste = titel + ": " + tekst;
    }
    QString pad;
    QString laatste;
};

[[noreturn]] void stop(const std::string& tekst)
{
    std::fprintf(stderr, "venstersnelheid: %s\n", tekst.c_str());
    std::exit(1);
}

template <class T>
T* kind(QObject* ouder, const char* naam)
{
    T* gevonden = ouder->findChild<T*>(QString::fromLatin1(naam));
    if (!gevonden)
        stop(std::string("geen ") + naam + " in het hoofdscherm");
    return gevonden;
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

    Vasteantwoorden dialogen(bestand);
    auto store = std::make_unique<Declaraties>();
    Hoofdvenster scherm(tabellen, *store);
    // The splash window's 3000 ms are no part of a conversion.
    kind<QTimer>(&scherm, "Timer1")->setInterval(10);
    scherm.show();
    if (!QTest::qWaitFor([&] { return store->gestart == 1; }, 20000))
        stop("het opstarten is niet klaar gekomen");
    kind<QAction>(&scherm, "open")->trigger();
    if (ez)
        kind<QRadioButton>(&scherm, "Option2")->click();
    auto* knop = kind<QPushButton>(&scherm, "converteerknop");
    if (!knop->isEnabled())
        stop("Converteren is niet ingeschakeld");

    const std::filesystem::path uitvoer = uitvoerpad(bestand.toStdString());
    std::vector<double> tijden;
    for (int r = 0; r < rondes; ++r) {
        // As snelheid does: the disk settles from the round before first.
        std::filesystem::remove(uitvoer);
        sync();
        dialogen.laatste.clear();
        const auto begin = std::chrono::steady_clock::now();
        knop->click();
        tijden.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (dialogen.laatste != "Bestand gereed...: Bestand is geconverteerd!...")
            stop("de conversie meldde: " + dialogen.laatste.toStdString());
    }
    std::filesystem::remove(uitvoer);
    std::sort(tijden.begin(), tijden.end());
    std::printf("%.6f\n", tijden[tijden.size() / 2]);
    return 0;
}
