#include "ui/qt/klikzeef.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// The window system's own times of the presses, not when they are handled,
// so that a busy moment neither lengthens nor shortens the sequence.
std::uint32_t tijdvan(const QMouseEvent& e) { return static_cast<std::uint32_t>(e.timestamp()); }

beschrijving::Dubbelklikmaat dubbelklikmaat()
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const double ver = hints->mouseDoubleClickDistance();
    return {static_cast<std::uint32_t>(hints->mouseDoubleClickInterval()), ver, ver};
}

} // namespace

Klikzeef::~Klikzeef() { stop(); }

void Klikzeef::na(const QMouseEvent& druk)
{
    reeks.begin(tijdvan(druk), druk.globalPosition().x(), druk.globalPosition().y());
    if (!actief) {
        actief = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void Klikzeef::stop()
{
    if (!actief)
        return;
    actief = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// Each event passes the filter once for the window and, when it gets that far,
// once more for the widget it is given to: every decision holds for both.
bool Klikzeef::eventFilter(QObject*, QEvent* gebeurtenis)
{
    switch (gebeurtenis->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& druk = *static_cast<QMouseEvent*>(gebeurtenis);
        if (reeks.druk(tijdvan(druk), druk.globalPosition().x(), druk.globalPosition().y(), dubbelklikmaat()))
            return true;
        stop();
        return false;
    }
    case QEvent::MouseButtonRelease:
        return reeks.los(static_cast<QMouseEvent*>(gebeurtenis)->buttons() == Qt::NoButton);
    case QEvent::MouseMove:
        return reeks.beweeg();
    default:
        return false;
    }
}
