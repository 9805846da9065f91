#include "ui/qt/hoofdvenster.h"

#include "converteer.h"
#include "ui/qt/dialogen.h"
#include "ui/qt/laadconv.h"
#include "ui/qt/omlooplabel.h"
#include "ui/qt/opdrachtknop.h"
#include "ui/qt/overprog.h"
#include "ui/qt/vensterbasis.h"
#include "ui/qt/vormen.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

const QString uitlegtekst = QStringLiteral(
    "Kies 'Bestand' en dan 'Open' om een bestand (CSV) bestand te selecteren waar de oude naar "
    "nieuwe mappings dient te worden omgezet. Druk vervolgens op 'Converteren'. Het programma zet "
    "in dezelfde map een nieuw bestandje neer met als toevoeging 'OMGEZET'");

const QString onderbalktekst =
    QStringLiteral("Open-source hulpmiddel: mappings oude stijl omzetten naar de nieuwe stijl");

// Repaints during a run at most this often.
constexpr qint64 hertekenms = 30;

QLabel* label(QWidget* ouder, const char* naam, const QString& tekst, const QFont& lettertype)
{
    auto* l = new QLabel(tekst, ouder);
    l->setObjectName(QString::fromLatin1(naam));
    l->setTextFormat(Qt::PlainText); // a path with '<' or '&' shows as it is
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(lettertype);
    return l;
}

// Keeps mouse and keys away from every window while the event queue is
// emptied in the middle of a run.
class Invoerzeef final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* gebeurtenis) override
    {
        switch (gebeurtenis->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

Hoofdvenster::Hoofdvenster(std::filesystem::path tabelmap, Declaraties& opslag, QWidget* ouder)
    : QMainWindow(ouder, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      store(opslag)
{
    setObjectName(QStringLiteral("hoofdscherm"));
    setWindowTitle(versietitel());
    setFont(arial(9.75));

    maakbesturing();
    maakmenus();

    // The client area is fixed; border, title bar and menu bar come on top of it.
    setFixedSize(centralWidget()->width(),
                 menuBar()->sizeHint().height() + centralWidget()->height());

    laadconv = new Laadconv(std::move(tabelmap), store, this);
    connect(&randcontrole, &QTimer::timeout, this, &Hoofdvenster::controleerrand);
}

Hoofdvenster::~Hoofdvenster() = default;

void Hoofdvenster::maakbesturing()
{
    auto* vlak = new QWidget(this);
    vlak->setObjectName(QStringLiteral("client"));
    vlak->setFixedSize(pixels(8535), pixels(8370));
    setCentralWidget(vlak);

    auto* uitleg = label(vlak, "uitleg", uitlegtekst, arial(9.75, false, true));
    uitleg->setWordWrap(true);
    plaats(uitleg, 120, 240, 8175, 735);

    new Lijn(vlak, "Line1", 0, 1320, 8520);

    plaats(label(vlak, "betandlabel1", QStringLiteral("Gekozen bestand:"), arial(9.75, true)),
           120, 1680, 1935, 255);

    bestandsnaam = new Omlooplabel(vlak, "bestandsnaam", arial(9.75));
    plaats(bestandsnaam, 120, 2160, 8175, 855);

    converteerknop = new Opdrachtknop(QStringLiteral("Converteren"), vlak);
    converteerknop->setObjectName(QStringLiteral("converteerknop"));
    converteerknop->setFont(arial(12, true));
    converteerknop->setEnabled(false);
    plaats(converteerknop, 240, 3360, 4095, 1095);
    connect(converteerknop, &QPushButton::clicked, this, &Hoofdvenster::converteren);

    auto* Frame1 = new Kader(vlak, "Frame1", QStringLiteral("Soort onderneming"));
    plaats(Frame1, 4680, 3240, 3495, 1215);
    Option1 = new QRadioButton(QStringLiteral("BV of NV"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    plaats(Option1, 120, 360, 2655, 255);
    auto* Option2 = new QRadioButton(QStringLiteral("Eenmanszaak of VOF"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    plaats(Option2, 120, 720, 2655, 255);

    new Lijn(vlak, "Line2", 0, 4680, 8520);

    voortglabel = label(vlak, "voortglabel", QStringLiteral("Voortgang:"), arial(9.75, true));
    plaats(voortglabel, 120, 5040, 1935, 255);
    voortglabel->hide();

    buitenrand = new Rechthoek(vlak, "buitenrand", 2);
    buitenrand->zetgeometrie(120, 5520, 8295, 615);
    buitenrand->hide();
    Shape1 = new Rechthoek(vlak, "Shape1", 2, QColor(0, 0, 255));
    Shape1->zetgeometrie(120, 5520, 15, 615);
    Shape1->hide();

    auto* Onderbalk = label(vlak, "Onderbalk", onderbalktekst, arial(9.75, true));
    Onderbalk->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette grijs = Onderbalk->palette();
    grijs.setColor(QPalette::Window, QColor(192, 192, 192));
    Onderbalk->setPalette(grijs);
    Onderbalk->setAutoFillBackground(true);
    // Its lowest 45 twips lie below the client area and are cut off.
    plaats(Onderbalk, 0, 7920, 8535, 495);

    setTabOrder(converteerknop, Option1);
    setTabOrder(Option1, Option2);
    // The button is disabled at first, so the selected option has the focus.
    Option1->setFocus();
}

void Hoofdvenster::maakmenus()
{
    // Inside the window, so that the client area keeps its size below it.
    menuBar()->setNativeMenuBar(false);

    QMenu* bestand = menuBar()->addMenu(QStringLiteral("&Bestand"));
    bestand->setObjectName(QStringLiteral("bestand"));
    QAction* open = bestand->addAction(QStringLiteral("&Open"));
    open->setObjectName(QStringLiteral("open"));
    open->setShortcut(QKeySequence::Open); // Ctrl+O
    connect(open, &QAction::triggered, this, &Hoofdvenster::kiesbestand);
    QAction* einde = bestand->addAction(QStringLiteral("&Sluit programma"));
    einde->setObjectName(QStringLiteral("einde"));
    connect(einde, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Over"));
    help->setObjectName(QStringLiteral("help"));
    QAction* over = help->addAction(QStringLiteral("&Over"));
    over->setObjectName(QStringLiteral("Over"));
    connect(over, &QAction::triggered, this, &Hoofdvenster::toonover);

    // A drop-down is a window of its own and would not inherit the window's font.
    for (QMenu* menu : {bestand, help})
        menu->setFont(font());
}

// Start-up --------------------------------------------------------------------

bool Hoofdvenster::event(QEvent* gebeurtenis)
{
    if (gebeurtenis->type() == QEvent::WindowActivate)
        planopstart();
    return QMainWindow::event(gebeurtenis);
}

void Hoofdvenster::showEvent(QShowEvent* gebeurtenis)
{
    QMainWindow::showEvent(gebeurtenis);
    if (opstartgepland || store.gestart == 1)
        return;
    // Without a window manager, or with one that has only just started, a
    // shown window may never be activated: ask for it, and start anyway soon.
    activateWindow();
    QTimer::singleShot(500, this, &Hoofdvenster::planopstart);
}

void Hoofdvenster::planopstart()
{
    if (opstartgepland || store.gestart == 1)
        return;
    opstartgepland = true;
    // The splash window's modal loop must not run inside the activation's handling.
    QTimer::singleShot(0, this, &Hoofdvenster::opstart);
}

void Hoofdvenster::opstart()
{
    centreer();
    laadconv->exec(); // returns when the splash window hides itself
    store.gestart = 1;

    const QStringList waarschuwingen = laadconv->waarschuwingen();
    if (!waarschuwingen.isEmpty())
        // A blank line between them, so that each table's warning stands apart.
        melding(programmanaam(), waarschuwingen.join(QStringLiteral("\n\n")));

    if (bijstart) {
        // What the dialog accepts: an existing file, by its full path.
        const QFileInfo bestand(*std::exchange(bijstart, std::nullopt));
        if (bestand.isFile())
            neembestand(bestand.absoluteFilePath());
        else
            neembestand(std::nullopt);
    }
}

void Hoofdvenster::openbijstart(const QString& pad)
{
    // Made absolute now, against the folder the program was started in.
    bijstart = pad.isEmpty() ? QString() : QFileInfo(pad).absoluteFilePath();
}

// On the whole screen, with the outer size; left edge first, then top.
void Hoofdvenster::centreer()
{
    buitenmaat = frameGeometry().size();
    if (!gecentreerd) {
        gecentreerd = true;
        randcontrole.start(150);
    }
    centreerop(this, screen()->geometry(), Eerst::links);
}

void Hoofdvenster::moveEvent(QMoveEvent* gebeurtenis)
{
    QMainWindow::moveEvent(gebeurtenis);
    controleerrand();
}

// A window manager that starts with the program may frame the window only
// after the centring, without moving it: then centre once more with the real
// outer size. Looked at for a few seconds after the centring.
void Hoofdvenster::controleerrand()
{
    if (!gecentreerd || hercentreerd)
        return;
    if (frameGeometry().size() != buitenmaat) {
        hercentreerd = true;
        randcontrole.stop();
        centreer();
    } else if (++randcontroles >= 20) {
        randcontrole.stop();
    }
}

// Menus -----------------------------------------------------------------------

void Hoofdvenster::kiesbestand()
{
    const Bestandsvraag vraag{QStringLiteral("Open CSV bestand..."),
                              QStringLiteral("CSV bestand (*.csv)"), gekozen};
    neembestand(Dialogen::huidige().openbestand(this, vraag));
}

// An accepted file becomes the chosen one; a cancel or failure changes nothing.
void Hoofdvenster::neembestand(const std::optional<QString>& pad)
{
    if (!pad) {
        // The path shown and the one a run would use stay as they were.
        melding(programmanaam(), QStringLiteral("Openen bestand is mislukt!"));
        return;
    }
    gekozen = *pad;
    bestandsnaam->setText(gekozen);
    converteerknop->setEnabled(true);
}

void Hoofdvenster::toonover()
{
    if (!overprog)
        overprog = new Overprog(this);
    overprog->exec(); // returns when a click hides it
}

void Hoofdvenster::closeEvent(QCloseEvent* gebeurtenis)
{
    if (bezig) {
        // Handled once the run and its closing message are over.
        sluitengevraagd = true;
        gebeurtenis->ignore();
        return;
    }
    QMainWindow::closeEvent(gebeurtenis);
}

void Hoofdvenster::melding(const QString& titel, const QString& tekst)
{
    Dialogen::huidige().melding(this, titel, tekst);
}

// The conversion run ----------------------------------------------------------

void Hoofdvenster::converteren()
{
    if (bezig)
        return;
    bezig = true;
    sluitengevraagd = false;
    // Busy over the window the run holds, until its last message is closed;
    // the message box itself keeps the normal pointer.
    struct Wachtcursor {
        QWidget* venster;
        explicit Wachtcursor(QWidget* v) : venster(v) { venster->setCursor(Qt::WaitCursor); }
        ~Wachtcursor() { venster->unsetCursor(); }
        Wachtcursor(const Wachtcursor&) = delete;
        Wachtcursor& operator=(const Wachtcursor&) = delete;
    } wachten(this);
    QString fout;
    try {
        converteer(*this, store);
    } catch (const Conversiefout& f) {
        fout = QString::fromStdString(f.what());
    } catch (...) {
        // Last resort, for what the run does not expect: the window must stay
        // usable, and whether the output was written is not known here.
        verbergvoortgang();
        fout = QStringLiteral("Bij het converteren van \"%1\" ging iets onverwachts mis. Controleer \"%2\" "
                              "voordat u het gebruikt.")
                   .arg(gekozen, QString::fromStdString(uitvoerpad(gekozen.toStdString())));
    }
    if (!fout.isEmpty())
        leegwachtrij(); // as before the closing message: a close request survives the box
    bezig = false;
    if (!fout.isEmpty())
        melding(programmanaam(), fout);
    if (sluitengevraagd)
        close();
}

bool Hoofdvenster::bvgekozen() { return Option1->isChecked(); }

std::string Hoofdvenster::gekozenpad() { return gekozen.toStdString(); }

void Hoofdvenster::toonvoortgang()
{
    Shape1->zetbreedte(1);
    Shape1->show();
    buitenrand->show();
    voortglabel->show();
    sindsherteken.invalidate(); // the first width repaints at once
}

float Hoofdvenster::buitenbreedte() { return static_cast<float>(buitenrand->breedte()); }

void Hoofdvenster::zetvulbreedte(float twips)
{
    Shape1->zetbreedte(twips);
    if (sindsherteken.isValid() && sindsherteken.elapsed() < hertekenms)
        return;
    sindsherteken.start();
    // Paints, and leaves mouse, keys and close requests waiting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Hoofdvenster::slotmelding()
{
    leegwachtrij();
    melding(QStringLiteral("Bestand gereed..."), QStringLiteral("Bestand is geconverteerd!..."));
}

void Hoofdvenster::verbergvoortgang()
{
    Shape1->hide();
    buitenrand->hide();
    voortglabel->hide();
}

// The input that waited during the run: once a message box is up, the modal
// box would swallow a close request of this window. Take it now, while mouse
// and keys are still kept out; closeEvent keeps it for after the run.
void Hoofdvenster::leegwachtrij()
{
    Invoerzeef zeef;
    qApp->installEventFilter(&zeef);
    if (auto* verdeler = QAbstractEventDispatcher::instance())
        verdeler->wakeUp();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&zeef);
}
