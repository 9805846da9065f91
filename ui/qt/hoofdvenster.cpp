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

using beschrijving::Gepland;
namespace naam = beschrijving::naam;

namespace {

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
      gedrag(*this, opslag)
{
    setObjectName(tekst(beschrijving::hoofdscherm.naam));
    setWindowTitle(tekst(beschrijving::hoofdscherm.titel));
    setFont(arial(beschrijving::hoofdscherm.lettertype));

    maakbesturing();
    maakmenus();

    // The client area is fixed; border, title bar and menu bar come on top of it.
    setFixedSize(centralWidget()->width(),
                 menuBar()->sizeHint().height() + centralWidget()->height());

    laadconv = new Laadconv(std::move(tabelmap), opslag, this);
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

    bestandsnaam = besturingvan<QLabel>(vlak, naam::bestandsnaam);
    converteerknop = besturingvan<QPushButton>(vlak, naam::converteerknop);
    connect(converteerknop, &QPushButton::clicked, this, [this] { gedrag.converteren(); });
    Option1 = besturingvan<QRadioButton>(vlak, naam::Option1);
    voortglabel = besturingvan<QLabel>(vlak, naam::voortglabel);
    buitenrand = besturingvan<Rechthoek>(vlak, naam::buitenrand);
    Shape1 = besturingvan<Rechthoek>(vlak, naam::Shape1);

    QWidget* vorige = nullptr;
    for (const std::string_view n : beschrijving::tabvolgorde) {
        QWidget* volgende = besturingvan<QWidget>(vlak, n);
        if (vorige)
            setTabOrder(vorige, volgende);
        vorige = volgende;
    }
    besturingvan<QWidget>(vlak, beschrijving::eerstefocus)->setFocus();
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
        if (regel.actie != beschrijving::Menuactie::geen)
            connect(actie, &QAction::triggered, this, [this, wat = regel.actie] { gedrag.menu(wat); });
    }
}

QWidget* Hoofdvenster::deel(std::string_view n) const
{
    if (n == naam::Shape1)
        return Shape1;
    if (n == naam::buitenrand)
        return buitenrand;
    if (n == naam::voortglabel)
        return voortglabel;
    return besturingvan<QWidget>(centralWidget(), n);
}

// Events ---------------------------------------------------------------------

bool Hoofdvenster::event(QEvent* gebeurtenis)
{
    if (gebeurtenis->type() == QEvent::WindowActivate)
        gedrag.geactiveerd();
    return QMainWindow::event(gebeurtenis);
}

void Hoofdvenster::showEvent(QShowEvent* gebeurtenis)
{
    QMainWindow::showEvent(gebeurtenis);
    gedrag.getoond();
}

void Hoofdvenster::moveEvent(QMoveEvent* gebeurtenis)
{
    QMainWindow::moveEvent(gebeurtenis);
    controleerrand();
}

void Hoofdvenster::closeEvent(QCloseEvent* gebeurtenis)
{
    if (!gedrag.sluitverzoek()) {
        gebeurtenis->ignore();
        return;
    }
    QMainWindow::closeEvent(gebeurtenis);
}

// Start-up --------------------------------------------------------------------

void Hoofdvenster::vraagactivering() { activateWindow(); }

void Hoofdvenster::plan(Gepland wat, int ms)
{
    QTimer::singleShot(ms, this, [this, wat] { gedrag.verlopen(wat); });
}

std::vector<std::string> Hoofdvenster::toonsplash()
{
    laadconv->exec(); // returns when the splash window hides itself
    std::vector<std::string> uit;
    for (const QString& w : laadconv->waarschuwingen())
        uit.push_back(w.toStdString());
    return uit;
}

void Hoofdvenster::openbijstart(const QString& pad)
{
    // Made absolute now, against the folder the program was started in.
    bijstartpad = pad.isEmpty() ? QString() : QFileInfo(pad).absoluteFilePath();
}

std::optional<std::optional<std::string>> Hoofdvenster::bijstart()
{
    if (!bijstartpad)
        return std::nullopt;
    // What the dialog accepts: an existing file, by its full path.
    const QFileInfo bestand(*std::exchange(bijstartpad, std::nullopt));
    if (!bestand.isFile())
        return std::optional<std::string>();
    return std::optional<std::string>(bestand.absoluteFilePath().toStdString());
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

// Dialogs ---------------------------------------------------------------------

std::optional<std::string> Hoofdvenster::vraagbestand(const std::string& laatste)
{
    const Bestandsvraag vraag{tekst(beschrijving::opentitel), tekst(beschrijving::filteromschrijving),
                              QString::fromStdString(laatste)};
    const std::optional<QString> pad = Dialogen::huidige().openbestand(this, vraag);
    if (!pad)
        return std::nullopt;
    return pad->toStdString();
}

void Hoofdvenster::toonover()
{
    if (!overprog)
        overprog = new Overprog(this);
    overprog->exec(); // returns when a click hides it
}

void Hoofdvenster::melding(std::string_view titel, std::string_view tekst_)
{
    Dialogen::huidige().melding(this, tekst(titel), tekst(tekst_));
}

void Hoofdvenster::sluit() { close(); }

// Controls --------------------------------------------------------------------

void Hoofdvenster::zettekst(std::string_view n, const std::string& t)
{
    if (n == naam::bestandsnaam)
        bestandsnaam->setText(QString::fromStdString(t));
}

void Hoofdvenster::schakelin(std::string_view n, bool aan) { deel(n)->setEnabled(aan); }

void Hoofdvenster::toon(std::string_view n, bool zichtbaar) { deel(n)->setVisible(zichtbaar); }

bool Hoofdvenster::aangevinkt(std::string_view n)
{
    return n == naam::Option1 ? Option1->isChecked() : besturingvan<QRadioButton>(centralWidget(), n)->isChecked();
}

double Hoofdvenster::breedte(std::string_view n) { return static_cast<Rechthoek*>(deel(n))->breedte(); }

void Hoofdvenster::zetbreedte(std::string_view n, double twips) { static_cast<Rechthoek*>(deel(n))->zetbreedte(twips); }

// The run ---------------------------------------------------------------------

// The message box itself keeps the normal pointer.
void Hoofdvenster::bezig(bool aan)
{
    if (aan)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Paints, and leaves mouse, keys and close requests waiting.
void Hoofdvenster::herteken() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The input that waited during the run: once a message box is up, the modal
// box would swallow a close request of this window. Take it now, while mouse
// and keys are still kept out; closeEvent keeps it for after the run.
bool Hoofdvenster::leegwachtrij()
{
    Invoerzeef zeef;
    qApp->installEventFilter(&zeef);
    if (auto* verdeler = QAbstractEventDispatcher::instance())
        verdeler->wakeUp();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&zeef);
    return false;
}
