#include "ui/qt/klikzeef.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <cmath>

Klikzeef::~Klikzeef() { stop(); }

void Klikzeef::na(const QMouseEvent& druk)
{
    tijd = druk.timestamp();
    plek = druk.globalPosition();
    inklik = true;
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
    inklik = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// Measured by the window system's own times of the presses, not by when they
// are handled, so that a busy moment neither lengthens nor shortens it.
bool Klikzeef::dubbel(const QMouseEvent& druk) const
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const quint64 nu = druk.timestamp();
    if (nu < tijd || nu - tijd > static_cast<quint64>(hints->mouseDoubleClickInterval()))
        return false;
    const QPointF afstand = druk.globalPosition() - plek;
    const double ver = hints->mouseDoubleClickDistance();
    return std::abs(afstand.x()) <= ver && std::abs(afstand.y()) <= ver;
}

// Each event passes the filter once for the window and, when it gets that far,
// once more for the widget it is given to: every decision holds for both.
bool Klikzeef::eventFilter(QObject*, QEvent* gebeurtenis)
{
    switch (gebeurtenis->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (dubbel(*static_cast<QMouseEvent*>(gebeurtenis))) {
            inklik = true;
            return true;
        }
        stop();
        return false;
    case QEvent::MouseButtonRelease:
        if (!inklik)
            return false;
        if (static_cast<QMouseEvent*>(gebeurtenis)->buttons() == Qt::NoButton)
            inklik = false;
        return true;
    case QEvent::MouseMove:
        return inklik;
    default:
        return false;
    }
}
