// The splash window on its own, offscreen: its look, its centring, its 3000 ms
// from the end of the loading, and that nothing but its timer hides it.
#include "uihulp.h"

#include "core/versie.h"

#include <QElapsedTimer>
#include <QScreen>

// Checks the splash in five tests that each build a fresh temporary folder, an empty Declaraties
// store and a Laadconv over the two. The look tests read the widgets without showing the window.
// The others show it or run it with exec(), let the event loop do the loading, and take an active
// Timer1 as the sign that loading is over. Timer1 is also the handle by which some tests shorten
// the wait.
class TestLaadconv : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void besturing_data();
    void besturing();
    void venster();
    void verbergtDrieSecondenNaLaden();
    void toetsenEnSluitenDoenNiets();
    void modaalTotVerborgen();
};

void TestLaadconv::cleanup()
{
    // Every window is a local of its test, so it is gone by now. Retrying lets pending events run
    // before a leftover window counts as a failure.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestLaadconv::besturing_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QRect>("plek");
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<bool>("vet");

    // Sizes are divided by 15 to get pixels: 5055 / 15 = 337 wide and 3015 / 15 = 201 high. The
    // empty text and false only fill the columns, since besturing() reads them for labels alone.
    QTest::newRow("Shape1") << "Shape1" << QRect(0, 0, 5055 / 15, 3015 / 15) << QString() << false;
    QTest::newRow("Label2") << "Label2" << twips(120, 2160, 4815, 375)
                            << "Even geduld....  conversietabel wordt ingelezen...." << false;
    QTest::newRow("Line1") << "Line1" << QRect(0, 1680 / 15, 5040 / 15, 1) << QString() << false;
    QTest::newRow("Label1") << "Label1" << twips(120, 480, 4695, 975) << "Varnolt Merovast versie " MAPPING_VERSIE
                            << true;
}

void TestLaadconv::besturing()
{
    QFETCH(QString, naam);
    QFETCH(QRect, plek);
    QFETCH(QString, tekst);
    QFETCH(bool, vet);

    Tijdelijkemap map;
    Declaraties store;
    Laadconv splash(map.pad(), store);
    auto* w = kind<QWidget>(&splash, naam.toLatin1().constData());
    QCOMPARE(w->geometry(), plek);
    // Shape1 and Line1 are no labels, so for them the check ends with the geometry.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), tekst);
        // The mask drops the vertical bits, so only the horizontal alignment is compared.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QCOMPARE(label->font().bold(), vet);
    }
}

void TestLaadconv::venster()
{
    Tijdelijkemap map;
    Declaraties store;
    Laadconv splash(map.pad(), store);
    QCOMPARE(splash.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(splash.size(), QSize(5100 / 15, 3030 / 15));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.windowType(), Qt::Tool); // no taskbar button
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
    auto* timer = kind<QTimer>(&splash, "Timer1");
    QCOMPARE(timer->interval(), 3000);
    QVERIFY(!timer->isActive());
}

namespace {

// The moments, on one clock, at which a widget was hidden.
class Verbergtijden final : public QObject {
public:
    Verbergtijden(QWidget* w, const QElapsedTimer& k) : klok(k) { w->installEventFilter(this); }
    std::vector<qint64> tijden;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            tijden.push_back(klok.elapsed());
        return false;
    }

private:
    const QElapsedTimer& klok;
};

} // namespace

void TestLaadconv::verbergtDrieSecondenNaLaden()
{
    Tijdelijkemap map;
    schrijftabel(map / "convtabelbv.csv", {{"a", "b"}});
    Declaraties store;
    Laadconv splash(map.pad(), store);
    auto* timer = kind<QTimer>(&splash, "Timer1");

    QElapsedTimer sindstonen;
    Verbergtijden verborgen(&splash, sindstonen);
    sindstonen.start();
    splash.show();
    // The timer runs only once the tables are in the store...
    QTRY_VERIFY(timer->isActive());
    QCOMPARE(store.aantalbv, 1);
    const int rest = timer->remainingTime();
    QVERIFY2(rest > 0 && rest <= 3000, qPrintable(QString::number(rest)));
    // ...centred on the whole screen with its outer size...
    const QRect scherm = splash.screen()->geometry();
    QCOMPARE(splash.frameGeometry().topLeft(),
             QPoint((scherm.width() - 340) / 2, (scherm.height() - 202) / 2));
    // ...and it hides once, by its timer, no sooner than 3000 ms after it
    // showed (a busy machine may make it later, never sooner).
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 60000);
    QCOMPARE(verborgen.tijden.size(), std::size_t{1});
    QVERIFY2(verborgen.tijden.front() >= 3000, qPrintable(QString::number(verborgen.tijden.front())));
    QVERIFY(!timer->isActive());
}

void TestLaadconv::toetsenEnSluitenDoenNiets()
{
    Tijdelijkemap map;
    Declaraties store;
    Laadconv splash(map.pad(), store);
    auto* timer = kind<QTimer>(&splash, "Timer1");
    splash.show();
    // Input is sent only after loading, while the 3000 ms are still running.
    QTRY_VERIFY(timer->isActive());

    for (Qt::Key toets : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
        QTest::keyClick(&splash, toets);
    QTest::mouseClick(splash.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    splash.windowHandle()->close(); // as the window manager's close request
    QVERIFY(splash.isVisible());

    // Restarted at 10 ms to show that the timer still hides the window after the ignored input.
    timer->setInterval(10);
    timer->start();
    QTRY_VERIFY(!splash.isVisible());
}

void TestLaadconv::modaalTotVerborgen()
{
    Tijdelijkemap map;
    Declaraties store;
    Laadconv splash(map.pad(), store);
    kind<QTimer>(&splash, "Timer1")->setInterval(50);
    bool modaal = false;
    // Set up before exec(), which blocks. The lambda both records and returns whether the modal
    // widget is the splash.
    Beantwoorder kijk([&](QWidget* w) { return modaal = (w == &splash); });

    splash.exec(); // returns only once the timer has hidden it
    QVERIFY(modaal);
    QVERIFY(!splash.isVisible());
    // Missing tables are created, empty.
    QVERIFY(std::filesystem::exists(map / "convtabelbv.csv"));
    QVERIFY(std::filesystem::exists(map / "convtabelez.csv"));
    QCOMPARE(store.aantalbv, 0);
}

QTEST_MAIN(TestLaadconv)
#include "test_laadconv.moc"
