// The toolkit's own dialogs behind the seam, driven for real from a timer that
// polls the active modal widget: the file-open dialog and the message box,
// alone and from the main window's Ctrl+O.
#include "uihulp.h"

#include "ui/qt/nederlands.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <chrono>

namespace {

QString pad(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Types `naam` into the open file dialog and presses its Open button.
void typeenopen(QFileDialog* dialoog, const QString& naam)
{
    // Qt's own widget dialog gives its name field this object name; a native dialog has no such
    // child. A failed QVERIFY returns from this helper only, so the caller simply goes on.
    auto* veld = dialoog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(veld);
    veld->setText(naam);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object. The
    // direct connection runs it inside this call: if the dialog puts up a notice of its own,
    // typeenopen returns only after that notice has closed.
    QMetaObject::invokeMethod(dialoog, "accept", Qt::DirectConnection);
}

// A style that, like some desktops' themes, puts icons on dialog buttons.
class Knoppictogrammen final : public QProxyStyle {
public:
    // Built on a fixed style, so the outcome does not depend on the desktop the test runs on. The
    // proxy takes ownership of the style it is given.
    Knoppictogrammen() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* optie, const QWidget* widget,
                  QStyleHintReturn* antwoord) const override
    {
        // Button boxes ask the style for this hint when they decide on icons for their standard
        // buttons. Only this answer is forced; the rest comes from Fusion.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, optie, widget, antwoord);
    }
};

} // namespace

// Qt Test runs initTestCase once before the tests and cleanup after each of them, each data row
// included. A slot ending in _data fills the table for the slot of the same name.
class TestDialogen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void bestanddialoog_data();
    void bestanddialoog();
    void onbestaandBlijftOpen();
    void bestanddialoogInProgrammalook();
    void melding();
    void vanuitHoofdvenster();
};

void TestDialogen::initTestCase()
{
    // As the program does at start; the test itself runs under the C locale.
    spreeknederlands();
}

void TestDialogen::cleanup()
{
    // Keeps the event loop running until deferred deletions are done, and fails if a window is
    // still there after the waiting time, so no test starts with a dialog left by the one before.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestDialogen::bestanddialoog_data()
{
    QTest::addColumn<QString>("begin");    // file name in the folder, or empty
    QTest::addColumn<QString>("getypt");   // typed name; "-" cancels
    QTest::addColumn<QString>("verwacht"); // the answer's file name; empty: none

    QTest::newRow("csv") << "" << "a.csv" << "a.csv";
    // The filter limits what the list shows, not what may be typed: a .txt name must be accepted
    // under *.csv.
    QTest::newRow("andere extensie") << "" << "b.txt" << "b.txt";
    QTest::newRow("annuleren") << "" << "-" << "";
    // Nothing is typed here, so the answer can only come from the name the dialog was started
    // with.
    QTest::newRow("begint bij laatste pad") << "b.txt" << "" << "b.txt";
}

void TestDialogen::bestanddialoog()
{
    QFETCH(QString, begin);
    QFETCH(QString, getypt);
    QFETCH(QString, verwacht);

    Tijdelijkemap map;
    // Both files must be there before the dialog opens: in ExistingFile mode it refuses a missing
    // name and stays open.
    schrijfbestand(map / "a.csv", "a");
    schrijfbestand(map / "b.txt", "b");
    const QString mappad = pad(map.pad());
    QString titel, startnaam, startmap;
    QStringList filters;
    QString gekozenfilter;
    QFileDialog::FileMode modus{};
    // Set up before openbestand is called, because that call returns only when the dialog has
    // closed. The callback runs in the meantime and copies what it sees into the locals above,
    // which are checked afterwards.
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* dialoog = qobject_cast<QFileDialog*>(modaal);
        if (!dialoog || !dialoog->isVisible())
            return false;
        // All of this is read before the answer is given, since typing overwrites the name field
        // and closing ends the dialog.
        titel = dialoog->windowTitle();
        filters = dialoog->nameFilters();
        gekozenfilter = dialoog->selectedNameFilter();
        modus = dialoog->fileMode();
        startmap = dialoog->directory().absolutePath();
        startnaam = dialoog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        if (getypt == QLatin1String("-"))
            dialoog->reject();
        else if (getypt.isEmpty())
            QMetaObject::invokeMethod(dialoog, "accept", Qt::DirectConnection);
        else
            typeenopen(dialoog, mappad + QLatin1Char('/') + getypt);
        return true;
    });

    // The widget dialog, not a desktop's native one, so that the test can drive it.
    Echtedialogen echt;
    // With "b.txt" as begin, the question holds the full path of that file. The dialog must split
    // it again: the folder becomes startmap and "b.txt" startnaam.
    const Bestandsvraag vraag{QStringLiteral("Open CSV bestand..."), QStringLiteral("CSV bestand (*.csv)"),
                              begin.isEmpty() ? QString() : mappad + QLatin1Char('/') + begin};
    const std::optional<QString> gekozen = echt.openbestand(nullptr, vraag);

    QVERIFY(antwoord.klaar());
    QCOMPARE(titel, QStringLiteral("Open CSV bestand..."));
    QCOMPARE(filters, QStringList{QStringLiteral("CSV bestand (*.csv)")});
    QCOMPARE(gekozenfilter, QStringLiteral("CSV bestand (*.csv)"));
    QCOMPARE(modus, QFileDialog::ExistingFile);
    if (!begin.isEmpty()) {
        QCOMPARE(startmap, mappad);
        QCOMPARE(startnaam, begin);
    }
    if (verwacht.isEmpty())
        QVERIFY(!gekozen);
    else
        QCOMPARE(gekozen.value_or(QString()), mappad + QLatin1Char('/') + verwacht);
}

void TestDialogen::onbestaandBlijftOpen()
{
    Tijdelijkemap map;
    bool bleefopen = false;
    bool dialoogknopicoon = false;
    int stap = 0;
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* dialoog = qobject_cast<QFileDialog*>(modaal);
        if (!dialoog || !dialoog->isVisible())
            return false;
        // The first visit types the name, a later one judges the result. The counter goes up
        // before typeenopen, because accept() waits there on the dialog's notice while the polling
        // can go on.
        if (stap++ == 0) {
            for (const QDialogButtonBox* knoppen : dialoog->findChildren<QDialogButtonBox*>())
                for (const QAbstractButton* knop : knoppen->buttons())
                    dialoogknopicoon = dialoogknopicoon || !knop->icon().isNull();
            typeenopen(dialoog, pad(map / "bestaatniet.csv"));
            return false; // look again on the next tick
        }
        // Refused by the dialog itself: it is still up (perhaps with its own
        // notice on top, which the poll would return instead).
        bleefopen = dialoog->isVisible();
        // A notice still on top is closed first, as it is modal over the file dialog. Rejecting
        // the dialog then lets openbestand return without a path.
        if (auto* notitie = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            notitie->reject();
        dialoog->reject();
        return true;
    });
    // The dialog's own notice looks like the program's message boxes: no
    // icon, in Arial 9.75, plain buttons even where the style gives them icons.
    QMessageBox::Icon icoon = QMessageBox::Critical;
    QString tekst;
    QFont lettertype;
    // Starts at the value that fails, like icoon, so a notice that was not inspected cannot pass
    // the checks below.
    bool knopicoon = true;
    // A second poller next to the first. Each returns false for the other's kind of window, so the
    // order in which they look does not matter.
    Beantwoorder notitie([&](QWidget* modaal) {
        auto* box = qobject_cast<QMessageBox*>(modaal);
        if (!box)
            return false;
        icoon = box->icon();
        tekst = box->text();
        lettertype = box->font();
        knopicoon = false;
        for (QAbstractButton* knop : box->buttons())
            knopicoon = knopicoon || !knop->icon().isNull();
        box->reject();
        return true;
    });
    // The name is kept and not the pointer, because setStyle deletes the application's previous
    // style.
    const QString oudestijl = QApplication::style()->name();
    QApplication::setStyle(new Knoppictogrammen);
    Echtedialogen echt;
    const auto gekozen = echt.openbestand(
        nullptr, {QStringLiteral("Open CSV bestand..."), QStringLiteral("CSV bestand (*.csv)"), QString()});
    // Put back before the first check: a failing check leaves the function at once, and the tests
    // after it would then run with the icon style.
    QApplication::setStyle(oudestijl);
    QVERIFY(antwoord.klaar());
    QVERIFY(bleefopen);
    QVERIFY(!gekozen);
    QVERIFY(notitie.klaar());
    QCOMPARE(icoon, QMessageBox::NoIcon);
    QVERIFY2(tekst.contains(QStringLiteral("bestaatniet.csv")) && tekst.contains(QStringLiteral("niet gevonden")),
             qPrintable(tekst));
    QCOMPARE(lettertype.family(), QStringLiteral("Arial"));
    QCOMPARE(lettertype.pointSizeF(), 9.75);
    QVERIFY(!knopicoon);
    QVERIFY(!dialoogknopicoon); // the dialog's own buttons are plain too
}

void TestDialogen::bestanddialoogInProgrammalook()
{
    Tijdelijkemap map;
    // A large file (sparse) and a small one, a folder, and a known date.
    schrijfbestand(map / "klein.csv", std::string(1000, 'x'));
    schrijfbestand(map / "grootboek mappings oude stijl.csv", "");
    std::filesystem::resize_file(map / "grootboek mappings oude stijl.csv", 284'000'000);
    std::filesystem::create_directory(map / "archief");
    // 24 December 2026, 14:04 local time.
    const std::chrono::sys_seconds kerstavond{
        std::chrono::seconds(QDateTime(QDate(2026, 12, 24), QTime(14, 4)).toSecsSinceEpoch())};
    // Done last, since writing or resizing a file sets its time anew. The moment was built from
    // local time, so the list shows 14:04 in whatever time zone the test runs.
    for (const char* naam : {"klein.csv", "grootboek mappings oude stijl.csv", "archief"})
        std::filesystem::last_write_time(map / naam, std::chrono::file_clock::from_sys(kerstavond));

    QFont lettertype, lijstletter;
    QRect plek;
    QStringList koppen, regels, afgekapt;
    int gezien = 0;
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* dialoog = qobject_cast<QFileDialog*>(modaal);
        if (!dialoog || !dialoog->isVisible())
            return false;
        auto* lijst = dialoog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = lijst->model();
        const QModelIndex wortel = lijst->rootIndex();
        // The folder is read on a thread of its own: wait for all three with
        // their types, and one poll more for the columns to take their widths.
        bool gelezen = model->rowCount(wortel) == 3;
        // Column 2 is the type. The loop stops at the first row whose type is still empty.
        for (int r = 0; gelezen && r < 3; ++r)
            gelezen = !model->index(r, 2, wortel).data().toString().isEmpty();
        // The counter rises only on polls that found all rows complete, thanks to the short
        // circuit: the first such poll makes it 1 and waits, the second makes it 2 and goes on.
        if (!gelezen || ++gezien < 2)
            return false;
        lettertype = dialoog->font();
        lijstletter = lijst->font();
        plek = dialoog->frameGeometry();
        for (int k = 0; k < 4; ++k)
            koppen << model->headerData(k, Qt::Horizontal).toString();
        // An option like the one the view hands its delegate, so that sizeHint measures with the
        // list's own font and icon size; 16 by 16 stands in when the view has set none.
        QStyleOptionViewItem optie;
        optie.initFrom(lijst);
        optie.font = lijst->font();
        optie.fontMetrics = QFontMetrics(lijst->font());
        optie.decorationSize = lijst->iconSize().isValid() ? lijst->iconSize() : QSize(16, 16);
        for (int r = 0; r < model->rowCount(wortel); ++r) {
            QStringList cellen;
            for (int k = 0; k < 4; ++k) {
                const QModelIndex cel = model->index(r, k, wortel);
                cellen << cel.data().toString();
                // The width the cell needs for its whole content. If the column is narrower the
                // text would be shortened, so the cell is noted with both numbers for the failure
                // message.
                const int nodig = lijst->itemDelegateForIndex(cel)->sizeHint(optie, cel).width();
                if (nodig > lijst->header()->sectionSize(k))
                    afgekapt << QStringLiteral("%1 (%2 > %3)").arg(cel.data().toString()).arg(nodig)
                                    .arg(lijst->header()->sectionSize(k));
            }
            regels << cellen.join(QLatin1Char('|'));
        }
        dialoog->reject();
        return true;
    });
    Echtedialogen echt;
    echt.openbestand(nullptr, {QStringLiteral("Open CSV bestand..."), QStringLiteral("CSV bestand (*.csv)"),
                               pad(map / "klein.csv")});

    QVERIFY(antwoord.klaar());
    for (const QFont& f : {lettertype, lijstletter}) {
        QCOMPARE(f.family(), QStringLiteral("Arial"));
        QCOMPARE(f.pointSizeF(), 9.75);
    }
    // Every column whole, the window on the screen.
    QVERIFY2(afgekapt.isEmpty(), qPrintable(afgekapt.join(QStringLiteral(", "))));
    QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(plek));
    // Dutch, whatever the locale: the headings, the folder, sizes and dates.
    QCOMPARE(koppen, (QStringList{"Naam", "Grootte", "Type", "Datum gewijzigd"}));
    // The view's own row order is not under test. Sorted by text, the rows come as archief,
    // grootboek, klein.
    regels.sort();
    QCOMPARE(regels.size(), 3);
    // A folder has no size, hence the empty second cell between the two bars.
    QCOMPARE(regels[0], QStringLiteral("archief||Map|24-12-2026 14:04"));
    // 284,000,000 / 1,048,576 = 270.84, shown as 270,8 with the Dutch decimal comma. The unit and
    // the type are left open.
    QVERIFY2(regels[1].startsWith(QStringLiteral("grootboek mappings oude stijl.csv|270,8")), qPrintable(regels[1]));
    QVERIFY2(regels[1].endsWith(QStringLiteral("|24-12-2026 14:04")), qPrintable(regels[1]));
    // 1000 bytes is still below 1024, so it stays in bytes, with a dot between the thousands.
    QVERIFY2(regels[2].startsWith(QStringLiteral("klein.csv|1.000 byte|")), qPrintable(regels[2]));
}

void TestDialogen::melding()
{
    const QString oudestijl = QApplication::style()->name();
    QApplication::setStyle(new Knoppictogrammen);

    QMessageBox::Icon icoon = QMessageBox::Critical;
    QString titel, tekst;
    QMessageBox::StandardButtons knoppen;
    bool knopicoon = true;
    QList<QFont> lettertypen; // the box's, its text's and its button's
    Beantwoorder antwoord([&](QWidget* modaal) {
        auto* box = qobject_cast<QMessageBox*>(modaal);
        if (!box)
            return false;
        icoon = box->icon();
        titel = box->windowTitle();
        tekst = box->text();
        knoppen = box->standardButtons();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        knopicoon = !ok->icon().isNull();
        // The box may hold other labels, such as one for an icon; only the one carrying the
        // message counts.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->text())
                lettertypen << label->font();
        lettertypen << box->font() << ok->font();
        ok->click();
        return true;
    });
    Echtedialogen echt;
    echt.melding(nullptr, QStringLiteral("Bestand gereed..."), QStringLiteral("Bestand is geconverteerd!..."));
    QApplication::setStyle(oudestijl);

    QVERIFY(antwoord.klaar());
    QCOMPARE(icoon, QMessageBox::NoIcon);
    QCOMPARE(titel, QStringLiteral("Bestand gereed..."));
    QCOMPARE(tekst, QStringLiteral("Bestand is geconverteerd!..."));
    QCOMPARE(knoppen, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!knopicoon);
    // One text label, the box and its button. Any other number means the message was found in no
    // label or in several.
    QCOMPARE(lettertypen.size(), 3);
    for (const QFont& f : lettertypen) {
        QCOMPARE(f.family(), QStringLiteral("Arial"));
        QCOMPARE(f.pointSizeF(), 9.75);
        QVERIFY(!f.bold());
    }
}

void TestDialogen::vanuitHoofdvenster()
{
    Tijdelijkemap map;
    schrijfbestand(map / "mapping.csv", "regel\r\n");
    Venster v(map.pad());
    // Shortcuts reach only an active window, so being shown is not enough here.
    QVERIFY(v.opstartenactief());
    auto* naam = v.besturing<QLabel>("bestandsnaam");

    // Ctrl+O, a typed name, Open.
    {
        // Lives only in this block, so it cannot answer the dialogs of the second round.
        Beantwoorder antwoord([&](QWidget* modaal) {
            auto* dialoog = qobject_cast<QFileDialog*>(modaal);
            if (!dialoog || !dialoog->isVisible())
                return false;
            typeenopen(dialoog, pad(map / "mapping.csv"));
            return true;
        });
        QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(antwoord.klaar());
        QCOMPARE(naam->text(), pad(map / "mapping.csv"));
    }
    // Ctrl+O again, cancelled: the failure box, and the path stays.
    {
        QString boxtekst, boxtitel;
        Beantwoorder antwoord([&](QWidget* modaal) {
            // Cancels and returns false to keep polling, because the box to be checked comes only
            // after the file dialog has closed.
            if (auto* dialoog = qobject_cast<QFileDialog*>(modaal)) {
                dialoog->reject();
                return false;
            }
            auto* box = qobject_cast<QMessageBox*>(modaal);
            if (!box)
                return false;
            boxtitel = box->windowTitle();
            boxtekst = box->text();
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        // Focus may not be back after the first dialog; without an active window the second Ctrl+O
        // would open nothing.
        v.scherm->activateWindow();
        QTRY_VERIFY(v.scherm->isActiveWindow());
        QTest::keyClick(v.scherm.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(antwoord.klaar());
        QCOMPARE(boxtitel, QStringLiteral("Varnolt Merovast"));
        QCOMPARE(boxtekst, QStringLiteral("Openen bestand is mislukt!"));
        // Still the path from the first round: cancelling must not clear it.
        QCOMPARE(naam->text(), pad(map / "mapping.csv"));
    }
}

QTEST_MAIN(TestDialogen)
#include "test_dialogen.moc"
