// The chosen path in bestandsnaam: the breaking rule on a fixed-width font,
// then the label offscreen: each line filled before the path breaks inside a
// name, drawn in full within the box, and there to read as a tooltip when the
// box cannot hold it.
#include "uihulp.h"

#include "ui/padomloop.h"
#include "ui/qt/omlooplabel.h"

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>

namespace {

bool scheiding(QChar c) { return c == u' ' || c == u'/'; }

// The name (a run between separators, with the "/" that ends it) that starts
// at position `p` of `tekst`.
QString naamvanaf(const QString& tekst, qsizetype p)
{
    qsizetype eind = p;
    while (eind < tekst.size() && !scheiding(tekst[eind]))
        ++eind;
    if (eind < tekst.size() && tekst[eind] == u'/')
        ++eind;
    return tekst.mid(p, eind - p);
}

// The name around position `p`, which lies inside it.
QString naamrond(const QString& tekst, qsizetype p)
{
    qsizetype begin = p;
    while (begin > 0 && !scheiding(tekst[begin - 1]))
        --begin;
    return naamvanaf(tekst, begin);
}

// Whether any pixel of rows [boven, onder) is much darker than the background.
bool inkt(const QImage& beeld, int boven, int onder)
{
    const int achtergrond = qGray(beeld.pixel(beeld.width() - 1, beeld.height() - 1));
    for (int y = boven; y < onder && y < beeld.height(); ++y)
        for (int x = 0; x < beeld.width(); ++x)
            if (achtergrond - qGray(beeld.pixel(x, y)) > 80)
                return true;
    return false;
}

std::u16string_view tekens(const QString& t)
{
    return {QStringView(t).utf16(), static_cast<std::size_t>(t.size())};
}

} // namespace

class TestBestandsnaam : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void breekregels_data();
    void breekregels();
    void langPad_data();
    void langPad();
};

void TestBestandsnaam::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestBestandsnaam::breekregels_data()
{
    QTest::addColumn<QString>("pad");
    QTest::addColumn<int>("heel"); // lines wholly in the box; one more is cut off
    QTest::addColumn<QStringList>("regels");
    QTest::addColumn<bool>("geheel");

    // Every character one unit wide, ten to a line.
    QTest::newRow("naam past op een eigen regel") << "/aaaa/bbbbbbb" << 3
                                                  << QStringList{"/aaaa/", "bbbbbbb"} << true;
    QTest::newRow("naam breder dan een regel: eerst de regel vol")
        << "/aaaa/" + QString(24, u'b') << 3
        << QStringList{"/aaaa/bbbb", QString(10, u'b'), QString(10, u'b')} << true;
    QTest::newRow("mappen van Windows") << "C:\\Map\\bbbbbbb" << 3 << QStringList{"C:\\Map\\", "bbbbbbb"} << true;
    QTest::newRow("spaties") << "Mijn map/De Vries BV.csv" << 3
                             << QStringList{"Mijn map/", "De Vries ", "BV.csv"} << true;
    // Whole names would take three lines; filled to the end, two hold it all.
    QTest::newRow("alleen vol gevuld past het") << "/aaaa/bbbbbbb/ccc" << 2
                                                << QStringList{"/aaaa/bbbb", "bbb/ccc"} << true;
    QTest::newRow("langer dan het vak") << QString(35, u'a') << 3
                                        << QStringList{QString(10, u'a'), QString(10, u'a'),
                                                       QString(10, u'a'), QString(5, u'a')}
                                        << false;
    QTest::newRow("teken van twee helften") << QString(9, u'a') + QStringLiteral("\U0001F600b") << 3
                                            << QStringList{QString(9, u'a'), QStringLiteral("\U0001F600b")}
                                            << true;
    QTest::newRow("losse accenttekens") << QString(9, u'a') + QStringLiteral("e\u0301e") << 3
                                        << QStringList{QString(9, u'a'), QStringLiteral("e\u0301e")} << true;
    QTest::newRow("leeg") << QString() << 3 << QStringList{} << true;
}

void TestBestandsnaam::breekregels()
{
    QFETCH(QString, pad);
    QFETCH(int, heel);
    QFETCH(QStringList, regels);
    QFETCH(bool, geheel);

    std::size_t gevraagd = 0;
    const auto uit = beschrijving::breekpad(tekens(pad), static_cast<std::size_t>(heel),
                                            static_cast<std::size_t>(heel) + 1,
                                            [&](std::size_t begin, std::size_t eind) {
                                                ++gevraagd;
                                                return eind - begin <= 10;
                                            });
    QStringList gelegd;
    for (std::size_t i = 0; i < uit.begin.size(); ++i) {
        const std::size_t eind = i + 1 < uit.begin.size() ? uit.begin[i + 1] : uit.eind;
        gelegd << pad.mid(static_cast<qsizetype>(uit.begin[i]), static_cast<qsizetype>(eind - uit.begin[i]));
    }
    QCOMPARE(gelegd, regels);
    QCOMPARE(uit.geheel, geheel);
    // A few measurements per line, not one per character.
    QVERIFY2(gevraagd <= 20 * (uit.begin.size() + 1), qPrintable(QString::number(gevraagd)));
}

void TestBestandsnaam::langPad_data()
{
    QTest::addColumn<QString>("pad");
    QTest::addColumn<int>("regels"); // lines it takes; more than the box holds: cut off

    QTest::newRow("zonder spaties")
        << "/home/gebruiker/Documenten/Administratie/Mappings_oude_stijl_van_de_klanten_2008/"
           "Bakkerij_de_Vries_en_Zonen_BV/grootboekrekeningschema_mappings_oude_stijl.csv"
        << 2;
    QTest::newRow("met spaties")
        << "/home/gebruiker/Documenten/Administratie 2008/Mappings oude stijl/Bakkerij de Vries "
           "en Zonen BV/Grootboekrekeningschema mappings oude stijl 1000 Kas 1100 Bank.csv"
        << 2;
    QTest::newRow("een naam breder dan het vak")
        << "/srv/" + QStringLiteral("Grootboekrekeningschema").repeated(6) + "_1000_Kas.csv" << 2;
    // A short folder, then a name of 180 characters: 200 in all. Broken after
    // "lang/" it would take a fourth line, which the box cuts off.
    const QString lang = "/srv/klanten12/lang/"
        + QStringLiteral("Grootboek_mappings_oude_stijl_1000_Kas_1100_Bank_").repeated(4).left(173) + "_gj.csv";
    QCOMPARE(lang.size(), 200);
    QTest::newRow("200 tekens zonder spaties") << lang << 3;
    QTest::newRow("langer dan het vak")
        << "/home/gebruiker/" + QStringLiteral("Mappings_oude_stijl_1000_Kas_").repeated(12) + ".csv"
        << 0;
}

void TestBestandsnaam::langPad()
{
    QFETCH(QString, pad);
    QFETCH(int, regels);
    const bool past = regels > 0;

    Tijdelijkemap map;
    Nepdialogen dialogen;
    Venster v(map.pad());
    QVERIFY(v.opstarten());
    dialogen.antwoorden.push_back(pad);
    kind<QAction>(v.scherm.get(), "open")->trigger();
    auto* naam = v.besturing<Omlooplabel>("bestandsnaam");
    const QRect vak = naam->contentsRect();
    const QFontMetrics maat(naam->font());
    QVERIFY(maat.horizontalAdvance(pad) > vak.width()); // one line would be cut off
    const auto breed = [&](const QString& t) { return maat.horizontalAdvance(t) > vak.width(); };

    // The path itself is kept as chosen; only the drawing wraps it.
    QCOMPARE(naam->text(), pad);
    const QStringList lijst = naam->regels();
    QCOMPARE(naam->pastgeheel(), past);
    if (past) {
        QCOMPARE(lijst.size(), regels);
        QCOMPARE(lijst.join(QString()), pad);
        QVERIFY(maat.lineSpacing() * lijst.size() <= vak.height()); // no line cut off
    } else {
        QVERIFY(pad.startsWith(lijst.join(QString())));
        QVERIFY(maat.lineSpacing() * lijst.size() > vak.height());
    }

    qsizetype begin = 0;
    for (qsizetype i = 0; i < lijst.size(); ++i) {
        const QString& regel = lijst[i];
        QVERIFY2(!breed(regel.trimmed()), qPrintable(regel));
        const qsizetype eind = begin + regel.size();
        begin = eind;
        if (eind >= pad.size())
            continue;
        // Each line filled before it breaks: at a separator, the next name did
        // not fit on its rest; inside a name, not one more character did, and
        // only because that name is wider than a whole line.
        if (scheiding(pad[eind - 1]))
            QVERIFY2(breed(regel.trimmed() + naamvanaf(pad, eind).trimmed()), qPrintable(regel));
        else
            QVERIFY2(breed(regel + pad[eind]), qPrintable(regel));
        if (past && !scheiding(pad[eind - 1]))
            QVERIFY2(breed(naamrond(pad, eind)), qPrintable(naamrond(pad, eind)));
    }

    // What is drawn is those lines: ink in each of their rows, none below.
    const QImage beeld = naam->grab().toImage();
    const int hoogte = maat.lineSpacing();
    for (int i = 0; i * hoogte < beeld.height(); ++i)
        QCOMPARE(inkt(beeld, i * hoogte, (i + 1) * hoogte), i < lijst.size());

    // A path the box cannot hold shows in full as its tooltip.
    QHelpEvent vraag(QEvent::ToolTip, QPoint(5, 5), naam->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(naam, &vraag);
    QCOMPARE(QToolTip::isVisible(), !past);
    if (!past)
        QCOMPARE(QToolTip::text(), pad);
    QToolTip::hideText();
}

QTEST_MAIN(TestBestandsnaam)
#include "test_bestandsnaam.moc"
