// The chosen path in bestandsnaam, offscreen: wrapped at word boundaries and,
// where one word is wider than the box, inside that word; drawn in full within
// the box, and there to read as a tooltip when the box cannot hold it.
#include "uihulp.h"

#include "ui/qt/omlooplabel.h"

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>

namespace {

bool scheiding(QChar c) { return c == u' ' || c == u'/' || c == u'-'; }

// The word (a run between separators) around position `p` of `tekst`.
QString woordrond(const QString& tekst, qsizetype p)
{
    qsizetype begin = p, eind = p;
    while (begin > 0 && !scheiding(tekst[begin - 1]))
        --begin;
    while (eind < tekst.size() && !scheiding(tekst[eind]))
        ++eind;
    return tekst.mid(begin, eind - begin);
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

} // namespace

class TestBestandsnaam : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void langPad_data();
    void langPad();
};

void TestBestandsnaam::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestBestandsnaam::langPad_data()
{
    QTest::addColumn<QString>("pad");
    QTest::addColumn<bool>("past"); // the box can hold all of it

    QTest::newRow("zonder spaties")
        << "/home/gebruiker/Documenten/Administratie/Mappings_oude_stijl_van_de_klanten_2008/"
           "Bakkerij_de_Vries_en_Zonen_BV/grootboekrekeningschema_mappings_oude_stijl.csv"
        << true;
    QTest::newRow("met spaties")
        << "/home/gebruiker/Documenten/Administratie 2008/Mappings oude stijl/Bakkerij de Vries "
           "en Zonen BV/Grootboekrekeningschema mappings oude stijl 1000 Kas 1100 Bank.csv"
        << true;
    QTest::newRow("een woord breder dan het vak")
        << "/srv/" + QStringLiteral("Grootboekrekeningschema").repeated(6) + "_1000_Kas.csv" << true;
    QTest::newRow("langer dan het vak")
        << "/home/gebruiker/" + QStringLiteral("Mappings_oude_stijl_1000_Kas_").repeated(12) + ".csv"
        << false;
}

void TestBestandsnaam::langPad()
{
    QFETCH(QString, pad);
    QFETCH(bool, past);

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

    // The path itself is kept as chosen; only the drawing wraps it.
    QCOMPARE(naam->text(), pad);
    const QStringList regels = naam->regels();
    QVERIFY(regels.size() >= 2);
    QCOMPARE(naam->pastgeheel(), past);
    if (past)
        QCOMPARE(regels.join(QString()), pad);
    else
        QVERIFY(pad.startsWith(regels.join(QString())));

    qsizetype begin = 0;
    for (qsizetype i = 0; i < regels.size(); ++i) {
        const QString& regel = regels[i];
        QVERIFY2(maat.horizontalAdvance(regel.trimmed()) <= vak.width(), qPrintable(regel));
        QVERIFY(maat.lineSpacing() * i < vak.height()); // starts in the box
        // Inside a word only where that word is wider than the box.
        const qsizetype eind = begin + regel.size();
        if (eind < pad.size() && !scheiding(pad[eind - 1]) && !scheiding(pad[eind])) {
            const QString woord = woordrond(pad, eind);
            QVERIFY2(maat.horizontalAdvance(woord) > vak.width(), qPrintable(woord));
        }
        begin = eind;
    }
    if (past)
        QVERIFY(maat.lineSpacing() * regels.size() <= vak.height());

    // What is drawn is those lines: ink in each of their rows, none below.
    const QImage beeld = naam->grab().toImage();
    const int hoogte = maat.lineSpacing();
    for (int i = 0; i * hoogte < beeld.height(); ++i)
        QCOMPARE(inkt(beeld, i * hoogte, (i + 1) * hoogte), i < regels.size());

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
