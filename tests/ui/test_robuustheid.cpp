// The main window when things go wrong or come at awkward moments: a failed
// run leaves it ready with its file and usable for the next run; a close
// request during a run is acted on only after the run's last message; Ctrl+O
// pressed again and again, also while the dialog is up, and a cancel after an
// accepted file leave the window without a file or with the last one accepted.
// Qt's headers first: after uihulp.h, GCC 12 warns falsely that the answer
// Nepdialogen::openbestand returns may be used uninitialised.
#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "uihulp.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString qpad(const fs::path& p) { return QString::fromStdString(p.string()); }

// Ready for a run of the chosen file: its path shown and used, the button
// enabled, no bar.
void klaarmetbestand(const Venster& v, const QString& pad)
{
    QCOMPARE(v.besturing<QLabel>("bestandsnaam")->text(), pad);
    QCOMPARE(QString::fromStdString(v.scherm->gekozenpad()), pad);
    QVERIFY(v.besturing<QPushButton>("converteerknop")->isEnabled());
    QVERIFY(!v.besturing<QLabel>("voortglabel")->isVisible());
    QVERIFY(!v.besturing<QWidget>("buitenrand")->isVisible());
    QVERIFY(!v.besturing<QWidget>("Shape1")->isVisible());
}

// Enough lines for the bar to be set, and so the event loop visited, before
// the run ends.
std::string veelregels()
{
    std::string s;
    while (s.size() < 200'000)
        s += "1000;Kas\r\n";
    return s;
}

const std::string ouderesultaat = "oudere uitvoer\r\n";

} // namespace

class TestRobuustheid : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void foutLaatVensterBruikbaar_data();
    void foutLaatVensterBruikbaar();
    void sluitverzoekTijdensRun_data();
    void sluitverzoekTijdensRun();
    void ctrlOHerhaald();
    void ctrlOTerwijlDeDialoogOpenStaat();
};

void TestRobuustheid::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestRobuustheid::foutLaatVensterBruikbaar_data()
{
    QTest::addColumn<QString>("fout");
    QTest::addColumn<bool>("uitvoergenoemd"); // else the input is named
    QTest::addColumn<QString>("reden");

    QTest::newRow("invoer verwijderd") << "verwijderd" << false << "bestaat niet";
    QTest::newRow("invoer werd een map") << "invoermap" << false << "een map";
    QTest::newRow("uitvoerpad is een map") << "uitvoermap" << true << "een map";
    QTest::newRow("regel te lang") << "telang" << false << "Regel 2 van";
    QTest::newRow("map niet schrijfbaar") << "alleenlezen" << true << "geen toegang";
}

void TestRobuustheid::foutLaatVensterBruikbaar()
{
    QFETCH(QString, fout);
    QFETCH(bool, uitvoergenoemd);
    QFETCH(QString, reden);
    if (fout == QLatin1String("alleenlezen") && geteuid() == 0)
        QSKIP("rechten gelden niet voor root");

    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"nooit", "x"}, {"Kas", "Kasmiddelen"}});
    const fs::path werk = map / "werk";
    fs::create_directory(werk);
    const fs::path invoer = werk / "mapping.csv";
    const fs::path uitvoer = werk / "mapping OMGEZET.csv";
    const std::string goed = "1000;Kas\r\n";
    schrijfbestand(invoer, fout == QLatin1String("telang") ? goed + std::string(40000, 'k') + "\r\n" : goed);
    if (fout != QLatin1String("uitvoermap"))
        schrijfbestand(uitvoer, ouderesultaat);

    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(qpad(invoer));
    kind<QAction>(v.scherm.get(), "open")->trigger();

    // The fault comes between the choice and "Converteren".
    if (fout == QLatin1String("verwijderd")) {
        fs::remove(invoer);
    } else if (fout == QLatin1String("invoermap")) {
        fs::remove(invoer);
        fs::create_directory(invoer);
    } else if (fout == QLatin1String("uitvoermap")) {
        fs::create_directory(uitvoer);
    } else if (fout == QLatin1String("alleenlezen")) {
        fs::permissions(werk, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string invoervoor = fs::is_regular_file(invoer) ? leesbestand(invoer) : std::string();
    auto* knop = v.besturing<QPushButton>("converteerknop");
    QTest::mouseClick(knop, Qt::LeftButton);
    fs::permissions(werk, fs::perms::owner_all);

    QCOMPARE(dialogen.meldingen.size(), std::size_t{1});
    const Melding m = dialogen.meldingen[0];
    QCOMPARE(m.titel, QStringLiteral("Varnolt Merovast"));
    QVERIFY2(m.tekst.contains(aangehaald(uitvoergenoemd ? uitvoer : invoer)), qPrintable(m.tekst));
    QVERIFY2(m.tekst.contains(reden), qPrintable(m.tekst));
    klaarmetbestand(v, qpad(invoer));
    QCOMPARE(fs::is_regular_file(invoer) ? leesbestand(invoer) : std::string(), invoervoor);
    if (fout != QLatin1String("uitvoermap"))
        QCOMPARE(leesbestand(uitvoer), ouderesultaat);
    QVERIFY(!tijdelijkbestandin(werk));
    if (fout == QLatin1String("verwijderd"))
        QVERIFY(!fs::exists(invoer)); // never created by the run

    // Put right, the same window converts the same file.
    fs::remove_all(invoer);
    fs::remove_all(uitvoer);
    schrijfbestand(invoer, goed);
    QTest::mouseClick(knop, Qt::LeftButton);
    QCOMPARE(dialogen.meldingen.size(), std::size_t{2});
    QCOMPARE(dialogen.meldingen[1].tekst, QStringLiteral("Bestand is geconverteerd!..."));
    QCOMPARE(leesbestand(uitvoer), std::string("1000;Kasmiddelen\r\n"));
    klaarmetbestand(v, qpad(invoer));
}

// Notes, for each close request that reaches the main window, whether the
// progress bar was showing.
class Sluitverzoeken final : public QObject {
public:
    explicit Sluitverzoeken(const Venster& venster) : v(venster) { v.scherm->installEventFilter(this); }
    bool eventFilter(QObject* ontvanger, QEvent* gebeurtenis) override
    {
        if (ontvanger == v.scherm.get() && gebeurtenis->type() == QEvent::Close)
            metbalk.push_back(v.besturing<QWidget>("buitenrand")->isVisible());
        return false;
    }
    std::vector<bool> metbalk;

private:
    const Venster& v;
};

void TestRobuustheid::sluitverzoekTijdensRun_data()
{
    QTest::addColumn<bool>("sluitknop"); // else a close event waits in the queue
    QTest::addColumn<QString>("fout");   // empty: the run succeeds
    QTest::addColumn<bool>("metbalk");   // the bar shows when the request arrives

    for (const bool knop : {true, false}) {
        const char* hoe = knop ? "sluitknop" : "sluitgebeurtenis";
        QTest::addRow("%s, run slaagt", hoe) << knop << QString() << true;
        QTest::addRow("%s, regel te lang", hoe) << knop << "telang" << true;
        QTest::addRow("%s, uitvoer is een map", hoe) << knop << "uitvoermap" << false;
    }
}

void TestRobuustheid::sluitverzoekTijdensRun()
{
    QFETCH(bool, sluitknop);
    QFETCH(QString, fout);
    QFETCH(bool, metbalk);

    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"nooit", "x"}, {"Kas", "Kasmiddelen"}});
    std::string invoer = veelregels();
    if (fout == QLatin1String("telang"))
        invoer += std::string(40000, 'k') + "\r\n"; // stops the run after the bar moved
    schrijfbestand(map / "m.csv", invoer);
    if (fout == QLatin1String("uitvoermap"))
        fs::create_directory(map / "m OMGEZET.csv"); // stops it before the bar shows
    else
        schrijfbestand(map / "m OMGEZET.csv", ouderesultaat);
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(qpad(map / "m.csv"));
    kind<QAction>(v.scherm.get(), "open")->trigger();

    Sluitverzoeken verzoeken(v);
    if (sluitknop) {
        // As the close box does, from the window system, while the run holds
        // the window: the timer fires when the run first lets events in.
        QTimer::singleShot(0, v.scherm.get(), [&] { v.scherm->windowHandle()->close(); });
    } else {
        // Waits in the queue until the run first lets events in.
        QCoreApplication::postEvent(v.scherm.get(), new QCloseEvent);
    }
    std::size_t verzoekenbijmelding = 0;
    bool openbijmelding = false;
    dialogen.bijmelding = [&](const Melding&) {
        verzoekenbijmelding = verzoeken.metbalk.size();
        openbijmelding = v.scherm->isVisible();
    };
    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    // Taken during the run, acted on only after its last message.
    QCOMPARE(verzoekenbijmelding, std::size_t{1});
    QCOMPARE(verzoeken.metbalk.front(), metbalk);
    QVERIFY(openbijmelding);
    QCOMPARE(dialogen.meldingen.size(), std::size_t{1});
    QCOMPARE(dialogen.meldingen[0].titel,
             fout.isEmpty() ? QStringLiteral("Bestand gereed...") : QStringLiteral("Varnolt Merovast"));
    QVERIFY(!v.scherm->isVisible());
    // The run was finished, or undone, before the window closed.
    if (fout.isEmpty()) {
        std::string verwacht = invoer;
        for (std::size_t p = 0; (p = verwacht.find("Kas", p)) != std::string::npos; p += 11)
            verwacht.replace(p, 3, "Kasmiddelen");
        QVERIFY(leesbestand(map / "m OMGEZET.csv") == verwacht);
    } else if (fout == QLatin1String("telang")) {
        QVERIFY(leesbestand(map / "m OMGEZET.csv") == ouderesultaat);
    } else {
        QVERIFY(fs::is_directory(map / "m OMGEZET.csv"));
    }
    QCOMPARE(leesbestand(map / "m.csv"), invoer);
    QVERIFY(!tijdelijkbestandin(map.pad()));
}

void TestRobuustheid::ctrlOHerhaald()
{
    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"regel", "omgezet"}});
    schrijfbestand(map / "a.csv", "regel a\r\n");
    schrijfbestand(map / "b.csv", "regel b\r\n");
    const QString a = qpad(map / "a.csv");
    const QString b = qpad(map / "b.csv");
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstartenactief());
    auto* naam = v.besturing<QLabel>("bestandsnaam");
    auto* knop = v.besturing<QPushButton>("converteerknop");

    struct Stap {
        QString antwoord; // empty: cancelled
        QString getoond;  // empty: no file chosen yet
        bool converteer;  // click "Converteren" afterwards
    };
    const Stap stappen[] = {
        {QString(), QString(), false}, {QString(), QString(), false}, // no file yet
        {a, a, false},
        {QString(), a, false}, {QString(), a, true}, // cancels after a: the run takes a
        {b, b, false},
        {QString(), b, true},
    };
    std::size_t gevraagd = 0;
    for (const Stap& stap : stappen) {
        if (stap.antwoord.isEmpty())
            dialogen.antwoorden.emplace_back();
        else
            dialogen.antwoorden.emplace_back(stap.antwoord);
        const std::size_t meldingen = dialogen.meldingen.size();
        QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogen.vragen.size(), ++gevraagd);
        QCOMPARE(dialogen.meldingen.size(), meldingen + (stap.antwoord.isEmpty() ? 1 : 0));
        QCOMPARE(naam->text(), stap.getoond);
        QCOMPARE(knop->isEnabled(), !stap.getoond.isEmpty());
        if (stap.converteer) {
            QTest::mouseClick(knop, Qt::LeftButton);
            QCOMPARE(dialogen.meldingen.back().tekst, QStringLiteral("Bestand is geconverteerd!..."));
            klaarmetbestand(v, stap.getoond);
        }
    }
    QCOMPARE(leesbestand(map / "a OMGEZET.csv"), std::string("omgezet a\r\n"));
    QCOMPARE(leesbestand(map / "b OMGEZET.csv"), std::string("omgezet b\r\n"));
    QVERIFY(!dialogen.onverwacht);
}

void TestRobuustheid::ctrlOTerwijlDeDialoogOpenStaat()
{
    // The toolkit's own dialog: Ctrl+O on the main window while it is up opens
    // no second one; the accepted file is taken once.
    Tijdelijkemap map;
    schrijfbestand(map / "m.csv", "regel\r\n");
    Venster v(map.pad());
    QVERIFY(v.opstartenactief());

    int dialogen = 0;
    int ticks = 0;
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* dialoog = qobject_cast<QFileDialog*>(modaal);
        if (!dialoog || !dialoog->isVisible())
            return false;
        if (ticks++ < 3) {
            QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);
            return false;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            dialogen += qobject_cast<QFileDialog*>(w) && w->isVisible();
        dialoog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(qpad(map / "m.csv"));
        QMetaObject::invokeMethod(dialoog, "accept", Qt::DirectConnection);
        return true;
    });
    QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);

    QVERIFY(antwoord.klaar());
    QCOMPARE(dialogen, 1);
    klaarmetbestand(v, qpad(map / "m.csv"));
    // Nothing of the presses is left to open a dialog afterwards.
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestRobuustheid)
#include "test_robuustheid.moc"
