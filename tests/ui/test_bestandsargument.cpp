// A file named on the command line: after start-up it is taken as if it had
// been accepted in the file dialog, or refused as a failed choice.
#include "uihulp.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

#include <sys/stat.h>

namespace {

QString tekst(const std::filesystem::path& pad) { return QString::fromStdString(pad.string()); }

// Runs in `map` as the current folder while it lives.
class Werkmap {
public:
    // The old folder is stored before the change, since the current folder belongs to the whole
    // process and would otherwise leak into later tests.
    explicit Werkmap(const std::filesystem::path& map) : vorige(std::filesystem::current_path())
    {
        std::filesystem::current_path(map);
    }
    ~Werkmap() { std::filesystem::current_path(vorige); }

private:
    std::filesystem::path vorige;
};

} // namespace

// Qt Test runs each private slot as a test, except cleanup, which follows each test and each data
// row, and the _data slot, which supplies the rows for the slot of the same name.
class TestBestandsargument : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void genomenAlsInDeDialoog_data();
    void genomenAlsInDeDialoog();
    void naDeTabelwaarschuwing();
    void eenKlikConverteert();
};

void TestBestandsargument::cleanup()
{
    // The test's locals are gone by now, so a top-level window that still exists was left behind.
    // The check polls, which gives windows closed late time to disappear.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestBestandsargument::genomenAlsInDeDialoog_data()
{
    // Needed beside the argument: "geen argument" and "lege naam" both have empty strings in the
    // other columns, but only the second must bring a message.
    QTest::addColumn<bool>("gegeven");  // whether the command line names a file
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("gekozen"); // relative to the test's folder; empty: refused

    QTest::newRow("geen argument") << false << QString() << QString();
    // The folder's name is known only once the test runs, so "@" holds its place until then.
    QTest::newRow("volledig pad") << true << QStringLiteral("@/mapping.csv") << QStringLiteral("mapping.csv");
    QTest::newRow("naam in de huidige map") << true << QStringLiteral("mapping.csv")
                                            << QStringLiteral("mapping.csv");
    // The expected name is the tidied path, without the detour through "sub".
    QTest::newRow("omweg over .. en .") << true << QStringLiteral("./sub/../mapping.csv")
                                        << QStringLiteral("mapping.csv");
    QTest::newRow("spatie en andere extensie") << true << QStringLiteral("sub/mijn mapping.txt")
                                               << QStringLiteral("sub/mijn mapping.txt");
    // A link keeps its own name when chosen; it is not replaced by the mapping.csv it points to.
    QTest::newRow("link naar een bestand") << true << QStringLiteral("link.csv")
                                           << QStringLiteral("link.csv");
    QTest::newRow("bestaat niet") << true << QStringLiteral("weg.csv") << QString();
    QTest::newRow("lege naam") << true << QString() << QString();
    QTest::newRow("een map") << true << QStringLiteral("sub") << QString();
    // Opening a fifo for reading can block until something writes to it, so a program that simply
    // tried to open it could hang here.
    QTest::newRow("een fifo") << true << QStringLiteral("fifo.csv") << QString();
    QTest::newRow("een apparaat") << true << QStringLiteral("/dev/null") << QString();
    QTest::newRow("link die nergens heen wijst") << true << QStringLiteral("los.csv") << QString();
}

void TestBestandsargument::genomenAlsInDeDialoog()
{
    QFETCH(bool, gegeven);
    QFETCH(QString, argument);
    QFETCH(QString, gekozen);

    Tijdelijkemap map;
    std::filesystem::create_directory(map / "sub");
    schrijfbestand(map / "mapping.csv", "1000;Kas;OS.KAS\r\n");
    schrijfbestand(map / "sub/mijn mapping.txt", "1000;Kas;OS.KAS\r\n");
    // A relative link target counts from the link's own folder. Hence link.csv reaches
    // mapping.csv, while los.csv points at weg.csv, which is not created.
    std::filesystem::create_symlink("mapping.csv", map / "link.csv");
    std::filesystem::create_symlink("weg.csv", map / "los.csv");
    QCOMPARE(mkfifo((map / "fifo.csv").c_str(), 0600), 0);
    argument.replace(QStringLiteral("@"), tekst(map.pad()));
    // The expected path is absolute even when the argument is relative. The empty case is kept
    // apart because joining an empty name to the folder would give the folder itself, not an empty
    // text.
    const QString verwacht = gekozen.isEmpty() ? QString() : tekst(map / gekozen.toStdString());

    Nepdialogen dialogen;
    Venster v(map.pad());
    bool nastart = true; // every box came after the splash had hidden itself
    dialogen.bijmelding = [&](const Melding&) {
        // Combined with the earlier value, so one box that came too early keeps the result false
        // even if a later one is in time.
        nastart = nastart && v.store->gestart == 1 && !v.laadconv()->isVisible();
    };
    {
        // The old folder is back before start-up runs, so a relative name has to be resolved
        // during the call itself; looked up later, "mapping.csv" would be sought in the wrong
        // folder.
        const Werkmap werkmap(map.pad()); // a relative name counts from where the program started
        if (gegeven)
            v.scherm->openbijstart(argument);
    }
    QVERIFY(v.opstarten());

    auto* naam = v.besturing<QLabel>("bestandsnaam");
    auto* knop = v.besturing<QPushButton>("converteerknop");
    // For "weg.csv" this is true and one message is expected; without an argument it is false and
    // none is.
    const bool geweigerd = gegeven && verwacht.isEmpty();
    QTRY_COMPARE(dialogen.meldingen.size(), std::size_t{geweigerd ? 1u : 0u});
    if (geweigerd) {
        QCOMPARE(dialogen.meldingen[0].titel, QStringLiteral("Varnolt Merovast"));
        QCOMPARE(dialogen.meldingen[0].tekst, QStringLiteral("Openen bestand is mislukt!"));
        QVERIFY(nastart);
    }
    // Label, chosen path and button must agree: after a refusal both texts are empty and the
    // button is disabled.
    QCOMPARE(naam->text(), verwacht);
    QCOMPARE(QString::fromStdString(v.scherm->gekozenpad()), verwacht);
    QCOMPARE(knop->isEnabled(), !verwacht.isEmpty());

    // The dialog starts with the file, as after a choice in it; cancelled, all stays.
    dialogen.antwoorden.push_back(std::nullopt);
    // The answer is queued first because the dialog is asked for within this call; the checks
    // below do not wait.
    kind<QAction>(v.scherm.get(), "open")->trigger();
    QCOMPARE(dialogen.vragen.size(), std::size_t{1});
    QCOMPARE(dialogen.vragen[0].begin, verwacht);
    QCOMPARE(naam->text(), verwacht);
    QCOMPARE(knop->isEnabled(), !verwacht.isEmpty());
    QVERIFY(!dialogen.onverwacht);
}

void TestBestandsargument::naDeTabelwaarschuwing()
{
    // A table that cannot be read warns first; the refused file is told after it.
    Tijdelijkemap map;
    // A folder under the table's name cannot be read as a file, whatever rights the test runs
    // with.
    std::filesystem::create_directory(map / "convtabelbv.csv");
    Nepdialogen dialogen;
    Venster v(map.pad());
    v.scherm->openbijstart(tekst(map / "weg.csv"));
    QVERIFY(v.opstarten());

    QTRY_COMPARE(dialogen.meldingen.size(), std::size_t{2});
    QVERIFY(dialogen.meldingen[0].tekst.contains(QStringLiteral("convtabelbv.csv")));
    QCOMPARE(dialogen.meldingen[1].tekst, QStringLiteral("Openen bestand is mislukt!"));
    QVERIFY(v.besturing<QLabel>("bestandsnaam")->text().isEmpty());
}

void TestBestandsargument::eenKlikConverteert()
{
    Tijdelijkemap map;
    // The two tables give the same old text different new texts, so the output shows which table
    // was used.
    schrijftabel(map / "convtabelbv.csv", {{"OS.KAS", "NW.1000"}});
    schrijftabel(map / "convtabelez.csv", {{"OS.KAS", "EZ.1000"}});
    schrijfbestand(map / "mapping.csv", "1000;Kas;OS.KAS\r\n1100;Bank;OS.BANK\r\n");
    Nepdialogen dialogen;
    Venster v(map.pad());
    v.scherm->openbijstart(tekst(map / "mapping.csv"));
    QVERIFY(v.opstarten());
    // A click on a disabled button does nothing, so the choice must have been taken before the
    // press.
    QTRY_VERIFY(v.besturing<QPushButton>("converteerknop")->isEnabled());

    QTest::mouseClick(v.besturing<QPushButton>("converteerknop"), Qt::LeftButton);

    QCOMPARE(dialogen.meldingen.size(), std::size_t{1});
    QCOMPARE(dialogen.meldingen[0].tekst, QStringLiteral("Bestand is geconverteerd!..."));
    // NW.1000 comes from the first table, and OS.BANK, which is in neither, stays as it was. The
    // input's name gains " OMGEZET" before its extension.
    QCOMPARE(leesbestand(map / "mapping OMGEZET.csv"), std::string("1000;Kas;NW.1000\r\n1100;Bank;OS.BANK\r\n"));
    // No file dialog was opened on the way, so the one click was enough.
    QVERIFY(dialogen.vragen.empty());
}

QTEST_MAIN(TestBestandsargument)
#include "test_bestandsargument.moc"
