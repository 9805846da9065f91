#include "ui/qt/opdrachtknop.h"

#include <QKeyEvent>

Opdrachtknop::Opdrachtknop(const QString& tekst, QWidget* ouder) : QPushButton(tekst, ouder) {}

void Opdrachtknop::keyPressEvent(QKeyEvent* gebeurtenis)
{
    // Only a focused, enabled button receives keys at all.
    const bool enter = gebeurtenis->key() == Qt::Key_Return || gebeurtenis->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers overig = gebeurtenis->modifiers() & ~Qt::KeypadModifier;
    if (!enter || overig != Qt::NoModifier) {
        QPushButton::keyPressEvent(gebeurtenis);
        return;
    }
    gebeurtenis->accept();
    // A held key would start one run after the other, each replacing the copy.
    if (!gebeurtenis->isAutoRepeat())
        click();
}
