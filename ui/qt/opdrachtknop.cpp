#include "ui/qt/opdrachtknop.h"

#include <QKeyEvent>

namespace {

bool isenter(const QKeyEvent& toets)
{
    return toets.key() == Qt::Key_Return || toets.key() == Qt::Key_Enter;
}

} // namespace

Opdrachtknop::Opdrachtknop(const QString& tekst, QWidget* ouder) : QPushButton(tekst, ouder) {}

void Opdrachtknop::keyPressEvent(QKeyEvent* gebeurtenis)
{
    // Only a focused, enabled button receives keys at all.
    const Qt::KeyboardModifiers overig = gebeurtenis->modifiers() & ~Qt::KeypadModifier;
    if (!isenter(*gebeurtenis) || overig != Qt::NoModifier) {
        QPushButton::keyPressEvent(gebeurtenis);
        return;
    }
    gebeurtenis->accept();
    // A held key would start one run after the other, each replacing the copy.
    // X repeats a key as a release and a press at one and the same time, and
    // the toolkit does not always mark that press as a repeat.
    const bool herhaling = gebeurtenis->isAutoRepeat()
        || (enterlos != 0 && enterlos == gebeurtenis->timestamp());
    enterlos = 0;
    if (!herhaling)
        click();
}

void Opdrachtknop::keyReleaseEvent(QKeyEvent* gebeurtenis)
{
    if (isenter(*gebeurtenis))
        enterlos = gebeurtenis->timestamp();
    QPushButton::keyReleaseEvent(gebeurtenis);
}
