#include "ui/qt/hoofdvenster.h"

#include "converteer.h"
#include "ui/qt/dialogen.h"
#include "ui/qt/laadconv.h"
#include "ui/qt/opbouw.h"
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

// Repaints during a run at most this often.
constexpr qint64 hertekenms = 30;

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
    setObjectName(tekst(beschrijving::hoofdscherm.naam));
    setWindowTitle(tekst(beschrijving::hoofdscherm.titel));
    setFont(arial(beschrijving::hoofdscherm.lettertype));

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
    const beschrijving::Venster& rijen = beschrijving::hoofdscherm;
    auto* vlak = new QWidget(this);
    vlak->setObjectName(QStringLiteral("client"));
    vlak->setFixedSize(pixels(rijen.breedte), pixels(rijen.hoogte));
    setCentralWidget(vlak);
    bouwbesturing(vlak, rijen);

    bestandsnaam = besturingvan<QLabel>(vlak, "bestandsnaam");
    converteerknop = besturingvan<QPushButton>(vlak, "converteerknop");
    connect(converteerknop, &QPushButton::clicked, this, &Hoofdvenster::converteren);
    Option1 = besturingvan<QRadioButton>(vlak, "Option1");
    auto* Option2 = besturingvan<QRadioButton>(vlak, "Option2");
    voortglabel = besturingvan<QLabel>(vlak, "voortglabel");
    buitenrand = besturingvan<Rechthoek>(vlak, "buitenrand");
    Shape1 = besturingvan<Rechthoek>(vlak, "Shape1");

    setTabOrder(converteerknop, Option1);
    setTabOrder(Option1, Option2);
    // The button is disabled at first, so the selected option has the focus.
    Option1->setFocus();
}

void Hoofdvenster::maakmenus()
{
    // Inside the window, so that the client area keeps its size below it.
    menuBar()->setNativeMenuBar(false);

    QMenu* menu = nullptr;
    for (const beschrijving::Menuregel& regel : beschrijving::menus) {
        if (regel.ouder.empty()) {
            menu = menuBar()->addMenu(tekst(regel.tekst));
            menu->setObjectName(tekst(regel.naam));
            // A drop-down is a window of its own and would not inherit the window's font.
            menu->setFont(font());
            continue;
        }
        QAction* actie = menu->addAction(tekst(regel.tekst));
        actie->setObjectName(tekst(regel.naam));
        if (regel.ctrltoets)
            actie->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(regel.ctrltoets)));
        switch (regel.actie) {
        case beschrijving::Menuactie::open:
            connect(actie, &QAction::triggered, this, &Hoofdvenster::kiesbestand);
            break;
        case beschrijving::Menuactie::sluit:
            connect(actie, &QAction::triggered, this, &QWidget::close);
            break;
        case beschrijving::Menuactie::over:
            connect(actie, &QAction::triggered, this, &Hoofdvenster::toonover);
            break;
        case beschrijving::Menuactie::geen:
            break;
        }
    }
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
    using beschrijving::Opstartstap;
    for (const Opstartstap stap : beschrijving::opstartvolgorde) {
        switch (stap) {
        case Opstartstap::centreren:
            centreer();
            break;
        case Opstartstap::splash:
            laadconv->exec(); // returns when the splash window hides itself
            break;
        case Opstartstap::gestart:
            store.gestart = 1;
            break;
        case Opstartstap::waarschuwingen:
            if (const QStringList waarschuwingen = laadconv->waarschuwingen(); !waarschuwingen.isEmpty())
                melding(programmanaam(), waarschuwingen.join(tekst(beschrijving::waarschuwingscheiding)));
            break;
        case Opstartstap::bestandargument:
            if (bijstart) {
                // What the dialog accepts: an existing file, by its full path.
                const QFileInfo bestand(*std::exchange(bijstart, std::nullopt));
                if (bestand.isFile())
                    neembestand(bestand.absoluteFilePath());
                else
                    neembestand(std::nullopt);
            }
            break;
        }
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
    centreerop(this, screen()->geometry(), screen()->availableGeometry(), Eerst::links);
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
    const Bestandsvraag vraag{tekst(beschrijving::opentitel),
                              tekst(beschrijving::filteromschrijving), gekozen()};
    neembestand(Dialogen::huidige().openbestand(this, vraag));
}

// An accepted file becomes the chosen one; a cancel or failure changes nothing.
void Hoofdvenster::neembestand(const std::optional<QString>& pad)
{
    std::optional<std::string> utf8;
    if (pad)
        utf8 = pad->toStdString();
    if (const auto bericht = keuze.neem(utf8)) {
        melding(programmanaam(), tekst(*bericht));
        return;
    }
    bestandsnaam->setText(gekozen());
    converteerknop->setEnabled(keuze.converteerbaar());
}

QString Hoofdvenster::gekozen() const { return QString::fromStdString(keuze.gekozen()); }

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
        fout = tekst(beschrijving::onverwachtefout)
                   .arg(gekozen(), QString::fromStdString(uitvoerpad(keuze.gekozen())));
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

std::string Hoofdvenster::gekozenpad() { return keuze.gekozen(); }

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
    melding(tekst(beschrijving::gereedtitel), tekst(beschrijving::gereedtekst));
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
