// The main window driven through its real widgets, offscreen: start-up, the
// file choice, the company type, a run with its progress bar and closing.
#include "uihulp.h"

#include "core/versie.h"
#include "ui/qt/overprog.h"
#include "ui/qt/vormen.h"

#include <QAction>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>

namespace {

// Where a window's outer frame has its centre, against the screen's.
QPointF midden(const QRect& r) { return QRectF(r).center(); }
bool gecentreerd(const QRect& binnen, const QRect& om)
{
    const QPointF d = midden(binnen) - midden(om);
    return std::abs(d.x()) <= 1.0 && std::abs(d.y()) <= 1.0;
}

// A started window with a one-line mapping file chosen, which the BV table
// changes: "Converteren" is enabled.
struct Metbestand {
    Tijdelijkemap map;
    Nepdialogen dialogen;
    Venster v{map.pad()};

    bool gestart()
    {
        schrijftabel(map / "convtabelbv.csv", {{"OS.KAS", "NW.1000.00"}});
        schrijfbestand(map / "invoer.csv", "1000;Kas;OS.KAS\r\n");
        if (!v.opstartenactief())
            return false;
        dialogen.antwoorden.push_back(QString::fromStdString((map / "invoer.csv").string()));
        kind<QAction>(v.scherm.get(), "open")->trigger();
        return true;
    }
};

} // namespace

class TestHoofdscherm : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void opstartEenmaal();
    void opstartZonderActivatie();
    void tabelwaarschuwingenNaSplash();
    void tweeTabelwaarschuwingen();

    void vensterEnBesturing_data();
    void vensterEnBesturing();
    void kaderKopOpDeLijn();
    void venstersoortEnMenus();
    void focusEnTab();
    void enterOpDeKnop_data();
    void enterOpDeKnop();
    void vastgehoudenEnter();

    void bestandskeuze();
    void ctrlOZonderMenu();

    void soortOnderneming_data();
    void soortOnderneming();
    void voortgangEnSlotmelding();
    void vulbreedteInTwips();
    void foutLaatVensterZoalsHetWas();
    void zelfdeBytesAlsOmzetten_data();
    void zelfdeBytesAlsOmzetten();

    void sluitenBeeindigtProgramma_data();
    void sluitenBeeindigtProgramma();
};

void TestHoofdscherm::cleanup()
{
    // No window of a test may outlive it.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestHoofdscherm::opstartEenmaal()
{
    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"a", "b"}, {"c", "d"}});
    schrijftabel(map / "convtabelez.csv", {{"e", "f"}});
    Venster v(map.pad(), 300);
    Teller splashgetoond(v.laadconv(), QEvent::Show);
    QEvent activatie(QEvent::WindowActivate);
    // A second start-up during the first would call the splash's exec() again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Rr]ecursive")));

    // The splash's modal loop runs inside the test's waiting: look from in there.
    bool nietgestart = false;
    bool hoofdgecentreerd = false;
    Beantwoorder tijdenssplash([&](QWidget* modaal) {
        if (modaal != v.laadconv())
            return false;
        nietgestart = v.store->gestart == 0;
        // Behind the splash the main window already stands centred on the screen.
        hoofdgecentreerd = gecentreerd(v.scherm->frameGeometry(), v.scherm->screen()->geometry());
        // A re-activation while the splash is up starts nothing a second time.
        QCoreApplication::sendEvent(v.scherm.get(), &activatie);
        return true;
    });
    v.scherm->show();

    QTRY_COMPARE(v.store->gestart, 1);
    QVERIFY(tijdenssplash.klaar());
    QVERIFY(nietgestart);
    QVERIFY(hoofdgecentreerd);
    QVERIFY(!v.laadconv()->isVisible());
    QCOMPARE(v.store->aantalbv, 2);
    QCOMPARE(v.store->aantalez, 1);

    // The table files change; later activations neither show the splash nor reload.
    schrijftabel(map / "convtabelbv.csv", {{"x", "y"}});
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendEvent(v.scherm.get(), &activatie);
        // Whatever an activation posts, run it now.
        QCoreApplication::processEvents();
    }
    QCOMPARE(splashgetoond.aantal, 1);
    QCOMPARE(v.store->aantalbv, 2);
    QCOMPARE(v.store->gestart, 1);
}

void TestHoofdscherm::opstartZonderActivatie()
{
    // As under a bare X server: the window is shown but never activated.
    Tijdelijkemap map;
    Venster v(map.pad());
    Teller geenactivatie(v.scherm.get(), QEvent::WindowActivate, true);
    Teller splashgetoond(v.laadconv(), QEvent::Show);

    // Started by the fallback alone: the activation never came.
    QVERIFY(v.opstarten());
    QCOMPARE(splashgetoond.aantal, 1);
    QVERIFY(gecentreerd(v.scherm->frameGeometry(), v.scherm->screen()->geometry()));
    // Missing tables are created empty.
    QVERIFY(std::filesystem::exists(map / "convtabelbv.csv"));
    QVERIFY(std::filesystem::exists(map / "convtabelez.csv"));
    QCOMPARE(v.store->aantalbv, 0);
    QCOMPARE(v.store->aantalez, 0);
}

void TestHoofdscherm::tabelwaarschuwingenNaSplash()
{
    Tijdelijkemap map;
    std::vector<std::pair<std::string, std::string>> teveel;
    for (int k = 1; k <= capaciteitbv + 1; ++k)
        teveel.emplace_back("oud" + std::to_string(k), "nieuw");
    schrijftabel(map / "convtabelbv.csv", teveel);
    Nepdialogen dialogen;
    Venster v(map.pad());
    bool splashweg = false;
    dialogen.bijmelding = [&](const Melding&) {
        splashweg = !v.laadconv()->isVisible() && v.store->gestart == 1;
    };

    QVERIFY(v.opstarten());
    QTRY_COMPARE(dialogen.meldingen.size(), std::size_t{1});
    QCOMPARE(dialogen.meldingen[0].titel, QStringLiteral("Varnolt Merovast"));
    const QString& tekst = dialogen.meldingen[0].tekst;
    QVERIFY2(tekst.contains(aangehaald(map / "convtabelbv.csv")), qPrintable(tekst));
    QVERIFY2(tekst.contains(QStringLiteral("maar er is plaats voor %1").arg(capaciteitbv)), qPrintable(tekst));
    QVERIFY(splashweg);
    QCOMPARE(v.store->aantalbv, capaciteitbv);
}

void TestHoofdscherm::tweeTabelwaarschuwingen()
{
    // Neither table can be read: a folder stands where each file should be.
    Tijdelijkemap map;
    std::filesystem::create_directory(map / "convtabelbv.csv");
    std::filesystem::create_directory(map / "convtabelez.csv");
    Nepdialogen dialogen;
    Venster v(map.pad());

    QVERIFY(v.opstarten());
    QTRY_COMPARE(dialogen.meldingen.size(), std::size_t{1});
    // One box, each table's warning on its own lines with a blank line between.
    const QStringList delen = dialogen.meldingen[0].tekst.split(QStringLiteral("\n\n"));
    QCOMPARE(delen.size(), 2);
    QVERIFY2(delen[0].contains(aangehaald(map / "convtabelbv.csv")), qPrintable(delen[0]));
    QVERIFY2(delen[1].contains(aangehaald(map / "convtabelez.csv")), qPrintable(delen[1]));
    for (const QString& deel : delen)
        QVERIFY(!deel.trimmed().isEmpty() && !deel.startsWith(QLatin1Char('\n')) && !deel.endsWith(QLatin1Char('\n')));
}

void TestHoofdscherm::vensterEnBesturing_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QRect>("plek");
    QTest::addColumn<bool>("zichtbaar");
    QTest::addColumn<double>("punten"); // 0: no font of its own to check
    QTest::addColumn<bool>("vet");
    QTest::addColumn<bool>("schuin");

    QTest::newRow("uitleg") << "uitleg" << twips(120, 240, 8175, 735) << true << 9.75 << false << true;
    QTest::newRow("Line1") << "Line1" << QRect(0, 1320 / 15, 8520 / 15, 1) << true << 0.0 << false << false;
    QTest::newRow("betandlabel1") << "betandlabel1" << twips(120, 1680, 1935, 255) << true << 9.75 << true << false;
    QTest::newRow("bestandsnaam") << "bestandsnaam" << twips(120, 2160, 8175, 855) << true << 9.75 << false << false;
    QTest::newRow("converteerknop") << "converteerknop" << twips(240, 3360, 4095, 1095) << true << 12.0 << true << false;
    QTest::newRow("Frame1") << "Frame1" << twips(4680, 3240, 3495, 1215) << true << 9.75 << false << false;
    QTest::newRow("Option1") << "Option1" << twips(120, 360, 2655, 255) << true << 9.75 << false << false;
    QTest::newRow("Option2") << "Option2" << twips(120, 720, 2655, 255) << true << 9.75 << false << false;
    QTest::newRow("Line2") << "Line2" << QRect(0, 4680 / 15, 8520 / 15, 1) << true << 0.0 << false << false;
    QTest::newRow("voortglabel") << "voortglabel" << twips(120, 5040, 1935, 255) << false << 9.75 << true << false;
    QTest::newRow("buitenrand") << "buitenrand" << twips(120, 5520, 8295, 615) << false << 0.0 << false << false;
    QTest::newRow("Shape1") << "Shape1" << twips(120, 5520, 15, 615) << false << 0.0 << false << false;
    QTest::newRow("Onderbalk") << "Onderbalk" << twips(0, 7920, 8535, 495) << true << 9.75 << true << false;
}

void TestHoofdscherm::vensterEnBesturing()
{
    QFETCH(QString, naam);
    QFETCH(QRect, plek);
    QFETCH(bool, zichtbaar);
    QFETCH(double, punten);
    QFETCH(bool, vet);
    QFETCH(bool, schuin);

    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());

    QCOMPARE(v.scherm->windowTitle(), QStringLiteral("Varnolt Merovast versie " MAPPING_VERSIE));
    QCOMPARE(v.client()->size(), QSize(8535 / 15, 8370 / 15));
    QCOMPARE(v.client()->y(), v.scherm->menuBar()->height());
    QCOMPARE(v.scherm->size(), QSize(569, v.scherm->menuBar()->height() + 558));

    auto* w = v.besturing<QWidget>(naam.toLatin1().constData());
    QCOMPARE(w->geometry(), plek);
    QCOMPARE(w->isVisibleTo(v.scherm.get()), zichtbaar);
    if (punten > 0) {
        QCOMPARE(w->font().family(), QStringLiteral("Arial"));
        QCOMPARE(w->font().pointSizeF(), punten);
        QCOMPARE(w->font().bold(), vet);
        QCOMPARE(w->font().italic(), schuin);
    }
}

void TestHoofdscherm::kaderKopOpDeLijn()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    auto* kader = v.besturing<QGroupBox>("Frame1");
    const QImage beeld = kader->grab().toImage();
    const QColor achtergrond = v.client()->palette().color(QPalette::Window);
    const auto lijn = [&](int x, int y) { return qGray(beeld.pixel(x, y)) < achtergrond.value() - 40; };
    const int w = beeld.width(), h = beeld.height();

    // The top line: the first row with line on both sides of the caption.
    int boven = 0;
    while (boven < h / 2 && !(lijn(2, boven) && lijn(w - 3, boven)))
        ++boven;
    QVERIFY2(boven < h / 2, "no top line");
    // The caption stands on it: its letters reach above and below that row,
    // and the line stops where they stand.
    const QFontMetrics maat(kader->font());
    const int kopbreedte = maat.horizontalAdvance(kader->title());
    QVERIFY(boven > 0 && boven < maat.height());
    bool erboven = false, eronder = false, onderbroken = false;
    for (int x = 8; x < 8 + kopbreedte; ++x) {
        onderbroken = onderbroken || !lijn(x, boven);
        for (int y = 0; y < maat.height(); ++y)
            if (y != boven && lijn(x, y))
                (y < boven ? erboven : eronder) = true;
    }
    QVERIFY(erboven && eronder);
    QVERIFY(lijn(2, boven) && !lijn(2, boven - 2)); // nothing above the line beside it
    QVERIFY(onderbroken);
    // The other three sides, and no box of its own colour inside.
    QVERIFY(lijn(0, h / 2) && lijn(w - 2, h / 2) && lijn(w / 2, h - 2));
    QCOMPARE(beeld.pixelColor(w - 20, h - 12), achtergrond);
    QCOMPARE(beeld.pixelColor(w - 20, boven + 4), achtergrond);
}

void TestHoofdscherm::venstersoortEnMenus()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());

    // Fixed border: the user cannot resize it; a close box, no minimise or maximise.
    QCOMPARE(v.scherm->minimumSize(), v.scherm->maximumSize());
    const Qt::WindowFlags vlaggen = v.scherm->windowFlags();
    QVERIFY(vlaggen & Qt::WindowCloseButtonHint);
    QVERIFY(vlaggen & Qt::WindowSystemMenuHint);
    QVERIFY(!(vlaggen & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(vlaggen & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(vlaggen & (Qt::Tool & ~Qt::Window)));
    // Onderbalk's lowest 45 twips lie below the client area.
    QCOMPARE(v.besturing<QLabel>("Onderbalk")->geometry().bottom() - v.client()->rect().bottom(), 3);
    QCOMPARE(v.besturing<QLabel>("Onderbalk")->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(QFontInfo(v.besturing<QLabel>("uitleg")->font()).pixelSize(), 13);
    QCOMPARE(QFontInfo(v.besturing<QPushButton>("converteerknop")->font()).pixelSize(), 16);

    struct Menu {
        const char* naam;
        const char* tekst;
        QKeySequence sneltoets;
    };
    const Menu menus[] = {
        {"bestand", "&Bestand", {}},
        {"open", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"einde", "&Sluit programma", {}},
        {"help", "&Over", {}},
        {"Over", "&Over", {}},
    };
    for (const Menu& m : menus) {
        const QString naam = QString::fromLatin1(m.naam);
        QAction* actie = v.scherm->findChild<QAction*>(naam);
        if (QMenu* menu = v.scherm->findChild<QMenu*>(naam))
            actie = menu->menuAction();
        QVERIFY2(actie, m.naam);
        QCOMPARE(actie->text(), QString::fromUtf8(m.tekst));
        QCOMPARE(actie->shortcut(), m.sneltoets);
    }
    const QList<QAction*> balk = v.scherm->menuBar()->actions();
    QCOMPARE(balk.size(), 2);
    QCOMPARE(balk[0]->menu()->actions().size(), 2);
    QCOMPARE(balk[1]->menu()->actions().size(), 1);
    // The bar and its drop-downs in the window's Arial 9.75.
    const QWidget* const menuvlakken[] = {v.scherm->menuBar(), balk[0]->menu(), balk[1]->menu()};
    for (const QWidget* w : menuvlakken) {
        QCOMPARE(w->font().family(), QStringLiteral("Arial"));
        QCOMPARE(w->font().pointSizeF(), 9.75);
        QVERIFY(!w->font().bold());
    }
}

void TestHoofdscherm::focusEnTab()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstartenactief());
    auto* knop = v.besturing<QPushButton>("converteerknop");
    auto* een = v.besturing<QRadioButton>("Option1");
    auto* twee = v.besturing<QRadioButton>("Option2");

    // The button starts disabled, so the selected option has the focus.
    QCOMPARE(QApplication::focusWidget(), een);

    knop->setEnabled(true);
    knop->setFocus();
    QSet<QWidget*> bereikt;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        bereikt << QApplication::focusWidget();
    }
    QVERIFY(bereikt.contains(knop));
    QVERIFY(bereikt.contains(een));
    const QSet<QWidget*> toegestaan{knop, een, twee};
    QVERIFY((bereikt - toegestaan).isEmpty());
}

void TestHoofdscherm::enterOpDeKnop_data()
{
    QTest::addColumn<int>("toets");
    QTest::addColumn<int>("wijzigers");
    QTest::addColumn<bool>("opknop"); // the button has the focus, else Option1
    QTest::addColumn<bool>("loopt");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << true;
    QTest::newRow("Enter van het numerieke deel")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
    QTest::newRow("spatie") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << true;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << false;
    QTest::newRow("Enter op een optie") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << false;
}

void TestHoofdscherm::enterOpDeKnop()
{
    QFETCH(int, toets);
    QFETCH(int, wijzigers);
    QFETCH(bool, opknop);
    QFETCH(bool, loopt);

    Metbestand m;
    QVERIFY(m.gestart());
    auto* knop = m.v.besturing<QPushButton>("converteerknop");
    if (opknop)
        knop->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(),
                 opknop ? static_cast<QWidget*>(knop) : m.v.besturing<QWidget>("Option1"));

    // Through the window, to whatever has the focus.
    QTest::keyClick(m.v.scherm->windowHandle(), Qt::Key(toets), Qt::KeyboardModifiers(wijzigers));

    QCOMPARE(std::filesystem::exists(m.map / "invoer OMGEZET.csv"), loopt);
    if (loopt) {
        QCOMPARE(m.dialogen.meldingen.size(), std::size_t{1});
        QCOMPARE(m.dialogen.meldingen[0].tekst, QStringLiteral("Bestand is geconverteerd!..."));
        QCOMPARE(leesbestand(m.map / "invoer OMGEZET.csv"), std::string("1000;Kas;NW.1000.00\r\n"));
    } else {
        QVERIFY(m.dialogen.meldingen.empty());
    }
}

void TestHoofdscherm::vastgehoudenEnter()
{
    Metbestand m;
    QVERIFY(m.gestart());
    auto* knop = m.v.besturing<QPushButton>("converteerknop");
    knop->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(knop));

    // A held Enter as X sends it: the press, then after the repeat delay a
    // release and a press at one and the same time for every repeat. The
    // toolkit marks such a pair as a repeat only when it finds the press
    // already queued behind the release, so on a busy or unlucky moment it
    // comes unmarked. Then the real release, and a new press.
    struct Toets {
        QEvent::Type soort;
        ulong tijd;
        bool herhaling; // as the toolkit marked it
    };
    const Toets reeks[] = {
        {QEvent::KeyPress, 1000, false},
        {QEvent::KeyRelease, 1660, true},  {QEvent::KeyPress, 1660, true},
        {QEvent::KeyRelease, 1700, false}, {QEvent::KeyPress, 1700, false},
        {QEvent::KeyRelease, 1740, false}, {QEvent::KeyPress, 1740, false},
        {QEvent::KeyRelease, 1790, false},
        {QEvent::KeyPress, 2400, false},
        {QEvent::KeyRelease, 2480, false},
    };
    std::vector<std::size_t> runs; // the number of runs after each event
    for (const Toets& t : reeks) {
        QKeyEvent toets(t.soort, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), t.herhaling);
        toets.setTimestamp(t.tijd);
        QCoreApplication::sendEvent(m.v.scherm->windowHandle(), &toets);
        runs.push_back(m.dialogen.meldingen.size());
    }
    // One run for the held key, one for the new press.
    QCOMPARE(runs, (std::vector<std::size_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
}

void TestHoofdscherm::bestandskeuze()
{
    Tijdelijkemap map;
    schrijfbestand(map / "eerste.csv", "x\r\n");
    schrijfbestand(map / "tweede.txt", "y\r\n");
    const QString eerste = QString::fromStdString((map / "eerste.csv").string());
    const QString tweede = QString::fromStdString((map / "tweede.txt").string());
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    auto* open = kind<QAction>(v.scherm.get(), "open");
    auto* naam = v.besturing<QLabel>("bestandsnaam");
    auto* knop = v.besturing<QPushButton>("converteerknop");
    const Melding mislukt{QStringLiteral("Varnolt Merovast"), QStringLiteral("Openen bestand is mislukt!")};

    struct Stap {
        std::optional<QString> antwoord;
        QString begin;      // what the dialog starts with
        QString getoond;    // bestandsnaam and the path a run uses afterwards
        bool knopaan;
        bool faalmelding;
    };
    const Stap stappen[] = {
        {std::nullopt, QString(), QString(), false, true}, // cancel before any file
        {eerste, QString(), eerste, true, false},          // accepted
        {std::nullopt, eerste, eerste, true, true},        // cancel after: all stays
        {tweede, eerste, tweede, true, false},             // another extension, accepted
        {std::nullopt, tweede, tweede, true, true},
    };
    for (const Stap& stap : stappen) {
        const std::size_t meldingen = dialogen.meldingen.size();
        dialogen.antwoorden.push_back(stap.antwoord);
        open->trigger();

        const Bestandsvraag& vraag = dialogen.vragen.back();
        QCOMPARE(vraag.titel, QStringLiteral("Open CSV bestand..."));
        QCOMPARE(vraag.filter, QStringLiteral("CSV bestand (*.csv)"));
        QCOMPARE(vraag.begin, stap.begin);
        QCOMPARE(naam->text(), stap.getoond);
        QCOMPARE(QString::fromStdString(v.scherm->gekozenpad()), stap.getoond);
        QCOMPARE(knop->isEnabled(), stap.knopaan);
        QCOMPARE(dialogen.meldingen.size(), meldingen + (stap.faalmelding ? 1 : 0));
        if (stap.faalmelding) {
            QCOMPARE(dialogen.meldingen.back().titel, mislukt.titel);
            QCOMPARE(dialogen.meldingen.back().tekst, mislukt.tekst);
        }
    }
    QVERIFY(!dialogen.onverwacht);

    // A path is shown as it is, never as markup or with an access key.
    const QString vreemd = QStringLiteral("/tmp/<b>a&b</b>.csv");
    dialogen.antwoorden.push_back(vreemd);
    open->trigger();
    QCOMPARE(naam->text(), vreemd);
    QCOMPARE(naam->textFormat(), Qt::PlainText);
}

void TestHoofdscherm::ctrlOZonderMenu()
{
    Tijdelijkemap map;
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstartenactief());
    bool menuopen = true;
    dialogen.bijvraag = [&] { menuopen = QApplication::activePopupWidget() != nullptr; };
    dialogen.antwoorden.push_back(std::nullopt);

    QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogen.vragen.size(), std::size_t{1});
    QVERIFY(!menuopen);
}

void TestHoofdscherm::soortOnderneming_data()
{
    QTest::addColumn<QStringList>("klikken"); // options clicked before the run, in order
    QTest::addColumn<QByteArray>("uitvoer");

    QTest::newRow("BV bij start") << QStringList{} << QByteArray("regel BV\r\nniets\r\n");
    QTest::newRow("Eenmanszaak") << QStringList{"Option2"} << QByteArray("regel EZ\r\nniets\r\n");
    QTest::newRow("heen en terug") << QStringList{"Option2", "Option1"} << QByteArray("regel BV\r\nniets\r\n");
}

void TestHoofdscherm::soortOnderneming()
{
    QFETCH(QStringList, klikken);
    QFETCH(QByteArray, uitvoer);

    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"oud", "BV"}});
    schrijftabel(map / "convtabelez.csv", {{"oud", "EZ"}});
    schrijfbestand(map / "invoer.csv", "regel oud\r\nniets\r\n");
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(QString::fromStdString((map / "invoer.csv").string()));
    kind<QAction>(v.scherm.get(), "open")->trigger();

    for (const QString& optie : klikken)
        QTest::mouseClick(v.besturing<QRadioButton>(optie.toLatin1().constData()), Qt::LeftButton,
                          {}, QPoint(8, 8)); // on the button's circle
    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    QCOMPARE(QByteArray::fromStdString(leesbestand(map / "invoer OMGEZET.csv")), uitvoer);
}

void TestHoofdscherm::voortgangEnSlotmelding()
{
    Tijdelijkemap map;
    // Large enough for the bar to move in several steps.
    std::string groot;
    while (groot.size() < 1'000'000)
        groot += "1000;Kas;oud;" + std::to_string(groot.size()) + "\r\n";
    schrijftabel(map / "convtabelbv.csv", {{"oud", "nieuw"}});
    schrijfbestand(map / "groot.csv", groot);
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(QString::fromStdString((map / "groot.csv").string()));
    kind<QAction>(v.scherm.get(), "open")->trigger();
    auto* label = v.besturing<QLabel>("voortglabel");
    auto* rand = v.besturing<Rechthoek>("buitenrand");
    auto* vulling = v.besturing<Rechthoek>("Shape1");
    Teller geschilderd(vulling, QEvent::Paint);

    bool zichtbaar = false;
    double breedte = 0;
    int pixels = 0;
    int schilderingen = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    dialogen.bijmelding = [&](const Melding&) {
        cursor = v.scherm->cursor().shape();
        zichtbaar = label->isVisible() && rand->isVisible() && vulling->isVisible();
        breedte = vulling->breedte();
        pixels = vulling->width();
        schilderingen = geschilderd.aantal;
    };
    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    QCOMPARE(dialogen.meldingen.size(), std::size_t{1});
    QCOMPARE(dialogen.meldingen[0].titel, QStringLiteral("Bestand gereed..."));
    QCOMPARE(dialogen.meldingen[0].tekst, QStringLiteral("Bestand is geconverteerd!..."));
    QVERIFY(zichtbaar);
    // After the last byte the fill is one twip wider than the outline.
    QCOMPARE(breedte, 8296.0);
    QCOMPARE(pixels, rand->width());
    QVERIFY(schilderingen > 0); // the bar was painted before the message
    // Busy while the run holds the window, the window's own pointer again after it.
    QCOMPARE(cursor, Qt::WaitCursor);
    QCOMPARE(v.scherm->cursor().shape(), Qt::ArrowCursor);
    // Hidden again; the button stays enabled for another run.
    QVERIFY(!label->isVisible() && !rand->isVisible() && !vulling->isVisible());
    QVERIFY(v.besturing<QPushButton>("converteerknop")->isEnabled());
    std::string verwacht = groot;
    for (std::size_t p = verwacht.find(";oud;"); p != std::string::npos; p = verwacht.find(";oud;", p))
        verwacht.replace(p + 1, 3, "nieuw");
    QVERIFY(leesbestand(map / "groot OMGEZET.csv") == verwacht);
}

void TestHoofdscherm::vulbreedteInTwips()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    auto* vulling = v.besturing<Rechthoek>("Shape1");

    v.scherm->toonvoortgang();
    QCOMPARE(vulling->breedte(), 1.0);
    QCOMPARE(v.scherm->buitenbreedte(), 8295.0f);
    QCOMPARE(vulling->width(), 0);
    // The width reads back in twips exactly as set; the screen shows whole pixels.
    v.scherm->zetvulbreedte(22.5f);
    QCOMPARE(vulling->width(), 2);
    QCOMPARE(vulling->breedte(), 22.5);
    v.scherm->zetvulbreedte(4000.0f);
    QCOMPARE(vulling->width(), 267);
    v.scherm->verbergvoortgang();
}

void TestHoofdscherm::foutLaatVensterZoalsHetWas()
{
    Tijdelijkemap map;
    schrijfbestand(map / "invoer.csv", "regel\r\n");
    // The output's name is taken by a folder: the run cannot write it.
    std::filesystem::create_directory(map / "invoer OMGEZET.csv");
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    const QString pad = QString::fromStdString((map / "invoer.csv").string());
    dialogen.antwoorden.push_back(pad);
    kind<QAction>(v.scherm.get(), "open")->trigger();
    Qt::CursorShape cursor = Qt::ArrowCursor;
    dialogen.bijmelding = [&](const Melding&) { cursor = v.scherm->cursor().shape(); };

    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    QCOMPARE(dialogen.meldingen.size(), std::size_t{1});
    QCOMPARE(cursor, Qt::WaitCursor); // still busy under the error message
    QCOMPARE(v.scherm->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(dialogen.meldingen[0].titel, QStringLiteral("Varnolt Merovast"));
    const QString& tekst = dialogen.meldingen[0].tekst;
    QVERIFY2(tekst.contains(aangehaald(map / "invoer OMGEZET.csv")), qPrintable(tekst));
    QVERIFY2(tekst.contains(QStringLiteral("dit is een map")), qPrintable(tekst));
    QVERIFY(!v.besturing<QLabel>("voortglabel")->isVisible());
    QVERIFY(!v.besturing<QWidget>("buitenrand")->isVisible());
    QVERIFY(!v.besturing<QWidget>("Shape1")->isVisible());
    QVERIFY(v.besturing<QPushButton>("converteerknop")->isEnabled());
    QCOMPARE(v.besturing<QLabel>("bestandsnaam")->text(), pad);
    QVERIFY(std::filesystem::is_directory(map / "invoer OMGEZET.csv"));
}

void TestHoofdscherm::zelfdeBytesAlsOmzetten_data()
{
    QTest::addColumn<bool>("bv");
    QTest::newRow("BV of NV") << true;
    QTest::newRow("Eenmanszaak of VOF") << false;
}

void TestHoofdscherm::zelfdeBytesAlsOmzetten()
{
    QFETCH(bool, bv);

    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"Kas", "Bank"}, {"oud", "nieuw"}, {"", "leeg"}});
    schrijftabel(map / "convtabelez.csv", {{"oud", "X"}, {"Kas", "Geld"}});
    // Lines of every kind: matched in another case too, unmatched, LF alone,
    // a lone CR inside, and a last line without its line feed.
    const std::string invoer = "1000;Kas;kas KAS\r\n2000;oud;OUD\r\nniets\nmet\rcr;oud\r\nslot zonder einde oud";
    std::filesystem::create_directory(map / "venster");
    std::filesystem::create_directory(map / "opdracht");
    schrijfbestand(map / "venster" / "mapping.csv", invoer);
    schrijfbestand(map / "opdracht" / "mapping.csv", invoer);

    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(QString::fromStdString((map / "venster" / "mapping.csv").string()));
    kind<QAction>(v.scherm.get(), "open")->trigger();
    if (!bv)
        QTest::mouseClick(v.besturing<QRadioButton>("Option2"), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    QProcess omzetten;
    omzetten.start(QStringLiteral(OMZETTEN),
                   {QStringLiteral("--soort"), bv ? QStringLiteral("bv") : QStringLiteral("ez"),
                    QStringLiteral("--tabellen"), QString::fromStdString(map.pad().string()),
                    QString::fromStdString((map / "opdracht" / "mapping.csv").string())});
    QVERIFY(omzetten.waitForFinished(30000));
    QCOMPARE(omzetten.exitCode(), 0);

    const std::string doorvenster = leesbestand(map / "venster" / "mapping OMGEZET.csv");
    QVERIFY(!doorvenster.empty());
    QVERIFY(doorvenster != invoer);
    QVERIFY(doorvenster == leesbestand(map / "opdracht" / "mapping OMGEZET.csv"));
}

void TestHoofdscherm::sluitenBeeindigtProgramma_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("eerstover");
    QTest::newRow("Sluit programma") << true << false;
    QTest::newRow("sluitknop") << false << false;
    QTest::newRow("sluitknop na Over") << false << true;
}

void TestHoofdscherm::sluitenBeeindigtProgramma()
{
    QFETCH(bool, menu);
    QFETCH(bool, eerstover);

    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    if (eerstover) {
        Beantwoorder klik([](QWidget* modaal) {
            if (!qobject_cast<Overprog*>(modaal))
                return false;
            QTest::mouseClick(modaal->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
            return true;
        });
        kind<QAction>(v.scherm.get(), "Over")->trigger();
        QVERIFY(klik.klaar());
    }

    // The program's own event loop must end by itself, the hidden splash and
    // About windows notwithstanding.
    QTimer::singleShot(0, v.scherm.get(), [&] {
        if (menu)
            kind<QAction>(v.scherm.get(), "einde")->trigger();
        else
            v.scherm->windowHandle()->close(); // as the window manager's close box
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!v.scherm->isVisible());
}

QTEST_MAIN(TestHoofdscherm)
#include "test_hoofdscherm.moc"
