// The About window, offscreen: its look, its place over the main window after
// every move, that any click on it hides it and that no key does.
#include "uihulp.h"

#include "core/versie.h"
#include "ui/qt/overprog.h"
#include "ui/qt/vormen.h"

#include <QAction>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>

namespace {

// Mouse events as the window system gives them, with times of our choosing
// (Qt Test puts a double-click time between its clicks).
class Muis {
public:
    Muis() : begin(QTest::lastMouseTimestamp + 10000) {}
    ~Muis() { QTest::lastMouseTimestamp = begin + laatste + 10000; }

    // At `ms` after the first event, on the screen at `plek`, to `venster`.
    void druk(QWindow* venster, QPoint plek, int ms) { stuur(venster, plek, ms, QEvent::MouseButtonPress); }
    void los(QWindow* venster, QPoint plek, int ms) { stuur(venster, plek, ms, QEvent::MouseButtonRelease); }

private:
    void stuur(QWindow* venster, QPoint plek, int ms, QEvent::Type soort)
    {
        laatste = ms;
        const bool neer = soort == QEvent::MouseButtonPress;
        qt_handleMouseEvent(venster, venster->mapFromGlobal(plek), plek, neer ? Qt::LeftButton : Qt::NoButton,
                            Qt::LeftButton, soort, Qt::NoModifier, begin + ms);
        QCoreApplication::processEvents();
    }

    int begin;
    int laatste = 0;
};

} // namespace

class TestOverprog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void besturing_data();
    void besturing();
    void gecentreerdOpHoofdvenster_data();
    void gecentreerdOpHoofdvenster();
    void klikVerbergt_data();
    void klikVerbergt();
    void toetsVerbergtNiet_data();
    void toetsVerbergtNiet();
    void dubbelklikBereiktHoofdvensterNiet_data();
    void dubbelklikBereiktHoofdvensterNiet();
};

void TestOverprog::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestOverprog::besturing_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QRect>("plek");
    QTest::addColumn<double>("punten");
    QTest::addColumn<bool>("vet");
    QTest::addColumn<QColor>("kleur");
    QTest::addColumn<QString>("tekst");

    const QColor standaard = QPalette().color(QPalette::WindowText);
    QTest::newRow("Label1") << "Label1" << twips(120, 240, 5175, 1095) << 20.25 << true << standaard
                            << QStringLiteral("Varnolt Merovast versie " MAPPING_VERSIE);
    QTest::newRow("Label2") << "Label2" << twips(120, 1440, 5175, 255) << 11.25 << true << standaard
                            << QString(); // a notice of one line
    QTest::newRow("Label3") << "Label3" << twips(120, 2280, 5175, 1455) << 9.75 << false << QColor(64, 64, 64)
                            << QStringLiteral("Dit programma is open-source. Dit programma is niet gemaakt door "
                                              "Varnolt international of Varnolt Nederland. Dit programma is puur "
                                              "een hulpmiddel om mappings oude stijl om te zetten naar de mappings "
                                              "voor Olmarix 2008.");
    QTest::newRow("Shape1") << "Shape1" << twips(0, 0, 5415, 3855) << 0.0 << false << QColor() << QString();
}

void TestOverprog::besturing()
{
    QFETCH(QString, naam);
    QFETCH(QRect, plek);
    QFETCH(double, punten);
    QFETCH(bool, vet);
    QFETCH(QColor, kleur);
    QFETCH(QString, tekst);

    QWidget hoofd;
    Overprog over(&hoofd);
    QCOMPARE(over.size(), QSize(5445 / 15, 3885 / 15));
    QVERIFY(over.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(over.windowType(), Qt::Tool);
    QCOMPARE(over.palette().color(QPalette::Window), QColor(Qt::white));

    auto* w = kind<QWidget>(&over, naam.toLatin1().constData());
    QCOMPARE(w->geometry(), plek);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pointSizeF(), punten);
        QCOMPARE(label->font().bold(), vet);
        QCOMPARE(label->palette().color(QPalette::WindowText), kleur);
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(label->wordWrap());
        if (tekst.isNull()) {
            QVERIFY(!label->text().isEmpty());
            QVERIFY(!label->text().contains(QLatin1Char('\n')));
            QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        } else {
            QCOMPARE(label->text(), tekst);
        }
    }
}

void TestOverprog::gecentreerdOpHoofdvenster_data()
{
    QTest::addColumn<QPoint>("plek");
    QTest::addColumn<bool>("gecentreerd"); // else kept on the screen, in its top left corner
    QTest::newRow("links boven") << QPoint(100, 50) << true;
    QTest::newRow("rechts onder") << QPoint(650, 430) << true;
    QTest::newRow("deels buiten het scherm, Over past erop") << QPoint(-60, -40) << true;
    QTest::newRow("deels buiten het scherm, Over erbuiten") << QPoint(-300, -200) << false;
}

void TestOverprog::gecentreerdOpHoofdvenster()
{
    QFETCH(QPoint, plek);
    QFETCH(bool, gecentreerd);

    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    auto* over = kind<QAction>(v.scherm.get(), "Over");

    // Twice: the window is kept, and placed afresh at every showing.
    for (const QPoint& naar : {plek, plek + QPoint(37, 23)}) {
        v.scherm->move(naar);
        QTRY_COMPARE(v.scherm->frameGeometry().topLeft(), naar);
        QPointF verschil(99, 99);
        QPoint hoek(-99, -99);
        Beantwoorder kijk([&](QWidget* modaal) {
            if (!qobject_cast<Overprog*>(modaal))
                return false;
            hoek = modaal->frameGeometry().topLeft();
            verschil = QRectF(modaal->frameGeometry()).center()
                       - QRectF(v.scherm->frameGeometry()).center();
            QTest::mouseClick(modaal->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
            return true;
        });
        over->trigger(); // returns once the click has hidden it
        QVERIFY(kijk.klaar());
        if (gecentreerd)
            QVERIFY2(std::abs(verschil.x()) <= 1 && std::abs(verschil.y()) <= 1,
                     qPrintable(QStringLiteral("%1, %2").arg(verschil.x()).arg(verschil.y())));
        else
            QCOMPARE(hoek, QPoint(0, 0));
    }
    QCOMPARE(v.scherm->findChildren<Overprog*>().size(), 1);
}

void TestOverprog::klikVerbergt_data()
{
    QTest::addColumn<QPoint>("waar");
    QTest::addColumn<bool>("dubbel");
    QTest::addColumn<QString>("doel"); // what lies under the point
    // Points in the window: on each label, on the free area, on the outline.
    QTest::newRow("Label1") << QPoint(170, 40) << false << "Label1";
    QTest::newRow("Label2") << QPoint(170, 104) << false << "Label2";
    QTest::newRow("Label3") << QPoint(20, 160) << false << "Label3";
    QTest::newRow("vrij vlak") << QPoint(170, 135) << false << "venster";
    QTest::newRow("rand") << QPoint(0, 0) << false << "venster";
    QTest::newRow("dubbelklik") << QPoint(170, 40) << true << "Label1";
}

void TestOverprog::klikVerbergt()
{
    QFETCH(QPoint, waar);
    QFETCH(bool, dubbel);
    QFETCH(QString, doel);

    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    QString geraakt;
    Beantwoorder klik([&](QWidget* modaal) {
        auto* over = qobject_cast<Overprog*>(modaal);
        if (!over)
            return false;
        QWidget* onder = over->childAt(waar);
        geraakt = onder ? onder->objectName() : QStringLiteral("venster");
        if (dubbel)
            QTest::mouseDClick(over->windowHandle(), Qt::LeftButton, {}, waar);
        else
            QTest::mouseClick(over->windowHandle(), Qt::LeftButton, {}, waar);
        return true;
    });
    kind<QAction>(v.scherm.get(), "Over")->trigger();

    QVERIFY(klik.klaar());
    QVERIFY(!kind<Overprog>(v.scherm.get(), "Overprog")->isVisible());
    QCOMPARE(geraakt, doel);
}

void TestOverprog::toetsVerbergtNiet_data()
{
    QTest::addColumn<int>("toets");
    // The keys with which a dialog would end itself.
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestOverprog::toetsVerbergtNiet()
{
    QFETCH(int, toets);

    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    bool bleefopen = false;
    int stap = 0;
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* over = qobject_cast<Overprog*>(modaal);
        if (!over)
            return false;
        if (stap++ == 0) {
            QTest::keyClick(over->windowHandle(), Qt::Key(toets));
            return false; // look again on the next tick
        }
        bleefopen = over->isVisible();
        QTest::mouseClick(over->windowHandle(), Qt::LeftButton, {}, QPoint(170, 135));
        return true;
    });
    kind<QAction>(v.scherm.get(), "Over")->trigger(); // returns once it is hidden

    QVERIFY(antwoord.klaar());
    QVERIFY(bleefopen);
    QVERIFY(!kind<Overprog>(v.scherm.get(), "Overprog")->isVisible());
}

void TestOverprog::dubbelklikBereiktHoofdvensterNiet_data()
{
    QTest::addColumn<QString>("doel");   // what lies under the About window there
    QTest::addColumn<int>("tweede");     // ms after the first press; -1: just past the double-click time
    QTest::addColumn<int>("opzij");      // pixels the second press lies aside of the first
    QTest::addColumn<bool>("bereikt");   // the second click reaches the main window
    QTest::addColumn<int>("keer");       // clicks in all, each `tweede` ms after the one before

    const int ver = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    QTest::newRow("dubbelklik op Eenmanszaak of VOF") << "Option2" << 150 << 0 << false << 2;
    QTest::newRow("dubbelklik op Converteren") << "converteerknop" << 150 << 0 << false << 2;
    QTest::newRow("dubbelklik, iets verschoven") << "Option2" << 150 << ver << false << 2;
    QTest::newRow("na de dubbelkliktijd") << "Option2" << -1 << 0 << true << 2;
    QTest::newRow("verder dan de dubbelklikafstand") << "Option2" << 150 << ver + 1 << true << 2;
    // A triple-click: each press within the double-click time of the one
    // before, the third past it from the first.
    for (const int ms : {80, 150, 250})
        QTest::addRow("drieklik op Converteren om de %d ms", ms) << "converteerknop" << ms << 0 << false << 3;
    QTest::newRow("vierklik op Eenmanszaak of VOF") << "Option2" << 250 << 0 << false << 4;
}

void TestOverprog::dubbelklikBereiktHoofdvensterNiet()
{
    QFETCH(QString, doel);
    QFETCH(int, tweede);
    QFETCH(int, opzij);
    QFETCH(bool, bereikt);
    QFETCH(int, keer);
    const int dubbeltijd = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (tweede < 0)
        tweede = dubbeltijd + 1;

    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"OS.KAS", "NW.1000.00"}});
    schrijfbestand(map / "invoer.csv", "1000;Kas;OS.KAS\r\n");
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(QString::fromStdString((map / "invoer.csv").string()));
    kind<QAction>(v.scherm.get(), "open")->trigger();
    auto* Option1 = v.besturing<QRadioButton>("Option1");
    QWidget* onder = v.besturing<QWidget>(doel.toLatin1().constData());
    QPoint plek;
    QWindow* hoofd = v.scherm->windowHandle();
    // Reached: the option chosen, or a run with its closing message.
    const auto geraakt = [&] {
        return doel == QLatin1String("Option2") ? !Option1->isChecked()
                                                : std::filesystem::exists(map / "invoer OMGEZET.csv");
    };

    Muis muis;
    bool erboven = false;
    Beantwoorder klik([&](QWidget* modaal) {
        auto* over = qobject_cast<Overprog*>(modaal);
        if (!over)
            return false;
        // The middle of the part of the control that the panel covers.
        const QRect bedekt = QRect(onder->mapToGlobal(QPoint(0, 0)), onder->size()) & over->frameGeometry();
        erboven = !bedekt.isEmpty();
        if (!erboven) {
            QTest::mouseClick(over->windowHandle(), Qt::LeftButton);
            return true;
        }
        plek = bedekt.center();
        // The first press hides the panel; its release comes to the panel's
        // window, as the window system sends it where the press began.
        muis.druk(over->windowHandle(), plek, 0);
        muis.los(over->windowHandle(), plek, 60);
        for (int i = 1; i < keer; ++i) {
            muis.druk(hoofd, plek + QPoint(opzij, 0), i * tweede);
            muis.los(hoofd, plek + QPoint(opzij, 0), i * tweede + 60);
        }
        return true;
    });
    kind<QAction>(v.scherm.get(), "Over")->trigger();
    QVERIFY(klik.klaar());
    QVERIFY(erboven);
    QVERIFY(!kind<Overprog>(v.scherm.get(), "Overprog")->isVisible());
    QCOMPARE(geraakt(), bereikt);
    QCOMPARE(dialogen.meldingen.size(), std::size_t(bereikt && doel == QLatin1String("converteerknop")));

    // A deliberate click after the double-click time works as before.
    if (!bereikt) {
        const int laatste = (keer - 1) * tweede;
        muis.druk(hoofd, plek, laatste + dubbeltijd + 300);
        muis.los(hoofd, plek, laatste + dubbeltijd + 360);
        QVERIFY(geraakt());
    }
    // The file and the company type are as the user left them.
    QCOMPARE(v.besturing<QLabel>("bestandsnaam")->text(), QString::fromStdString((map / "invoer.csv").string()));
}

QTEST_MAIN(TestOverprog)
#include "test_overprog.moc"
