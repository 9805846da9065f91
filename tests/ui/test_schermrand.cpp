// Centring near the screen's edges. The placing rule on a table of screens
// and frames, then the three windows on a screen lower than the main window
// (960 x 540, as 1920 x 1080 at 200 %): its title bar and menu bar stay on
// the screen, and what fits is centred as on any screen.
#include "uihulp.h"

#include "ui/qt/overprog.h"
#include "ui/qt/vensterbasis.h"

#include <QAction>
#include <QMenuBar>
#include <QScreen>

class TestSchermrand : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void centreerplek_data();
    void centreerplek();
    void hoofdvensterGroterDanScherm();
    void laadconvGecentreerd();
    void overprogOpHetScherm();
};

void TestSchermrand::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestSchermrand::centreerplek_data()
{
    QTest::addColumn<QSize>("buiten");
    QTest::addColumn<QRect>("gebied");
    QTest::addColumn<QRect>("vrij");
    QTest::addColumn<QPoint>("verwacht");

    const QRect xga(0, 0, 1024, 768);
    // The splash window on 1024 x 768: 5130 and 4245 twips.
    QTest::newRow("past: gecentreerd") << QSize(340, 202) << xga << xga << QPoint(342, 283);
    QTest::newRow("past: halve pixel afgerond") << QSize(569, 601) << QRect(0, 0, 1280, 1024)
                                                << QRect(0, 0, 1280, 1024) << QPoint(356, 212);
    // The main window at 200 % on 1920 x 1080: wider fits, taller does not.
    QTest::newRow("te hoog") << QSize(569, 601) << QRect(0, 0, 960, 540) << QRect(0, 0, 960, 540)
                             << QPoint(196, 0);
    QTest::newRow("te hoog en te breed") << QSize(1200, 700) << QRect(0, 0, 960, 540)
                                         << QRect(0, 0, 960, 540) << QPoint(0, 0);
    // A panel along the top: the frame's top stays below it.
    QTest::newRow("te hoog, paneel boven") << QSize(569, 601) << QRect(0, 0, 960, 540)
                                           << QRect(0, 32, 960, 508) << QPoint(196, 32);
    // A panel along the bottom that the centred frame would reach into.
    QTest::newRow("past boven een paneel") << QSize(569, 500) << QRect(0, 0, 960, 540)
                                           << QRect(0, 0, 960, 500) << QPoint(196, 0);
    // A second screen to the right, with its own origin.
    QTest::newRow("tweede scherm") << QSize(569, 601) << QRect(1280, 0, 960, 540)
                                   << QRect(1280, 0, 960, 540) << QPoint(1476, 0);
    // About over a main window that overhangs the screen's top left corner.
    QTest::newRow("over een venster buiten beeld") << QSize(363, 259) << QRect(-300, -200, 569, 601)
                                                   << xga << QPoint(0, 0);
    QTest::newRow("over een venster rechts onder buiten beeld")
        << QSize(363, 259) << QRect(800, 600, 569, 601) << xga << QPoint(1024 - 363, 768 - 259);
}

void TestSchermrand::centreerplek()
{
    QFETCH(QSize, buiten);
    QFETCH(QRect, gebied);
    QFETCH(QRect, vrij);
    QFETCH(QPoint, verwacht);
    QCOMPARE(::centreerplek(buiten, gebied, vrij), verwacht);
}

void TestSchermrand::hoofdvensterGroterDanScherm()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    const QRect scherm = v.scherm->screen()->availableGeometry();
    QCOMPARE(scherm, QRect(0, 0, 960, 540));
    const QRect kader = v.scherm->frameGeometry();
    QVERIFY2(kader.height() > scherm.height(), "the test needs a window taller than the screen");

    // The frame's top left corner on the screen, so that the title bar and
    // "Bestand" can be reached; across, it is centred as always.
    QCOMPARE(kader.top(), 0);
    QVERIFY(std::abs(2 * kader.left() + kader.width() - scherm.width()) <= 1);
    QVERIFY(scherm.contains(v.scherm->menuBar()->mapToGlobal(QPoint(0, 0))));
}

void TestSchermrand::laadconvGecentreerd()
{
    Tijdelijkemap map;
    Venster v(map.pad(), 300);
    QRect plek;
    Beantwoorder kijk([&](QWidget* modaal) {
        if (modaal != v.laadconv())
            return false;
        plek = modaal->frameGeometry();
        return true;
    });
    QVERIFY(v.opstarten());
    QVERIFY(kijk.klaar());
    QCOMPARE(plek, QRect(310, 169, 340, 202));
}

void TestSchermrand::overprogOpHetScherm()
{
    Tijdelijkemap map;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    const QRect scherm = v.scherm->screen()->availableGeometry();
    v.scherm->move(-250, -300);
    QTRY_COMPARE(v.scherm->frameGeometry().topLeft(), QPoint(-250, -300));

    QRect plek;
    Beantwoorder klik([&](QWidget* modaal) {
        if (!qobject_cast<Overprog*>(modaal))
            return false;
        plek = modaal->frameGeometry();
        QTest::mouseClick(modaal->windowHandle(), Qt::LeftButton, {}, QPoint(170, 135));
        return true;
    });
    kind<QAction>(v.scherm.get(), "Over")->trigger();
    QVERIFY(klik.klaar());
    // Centred over the main window it would lie above and left of the screen.
    QCOMPARE(plek.topLeft(), scherm.topLeft());
    QVERIFY(scherm.contains(plek));
}

QTEST_MAIN(TestSchermrand)
#include "test_schermrand.moc"
