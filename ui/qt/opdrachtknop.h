// A command button as on Windows: Enter and the keypad's Enter press it when
// it has the focus, as Space does; a held key presses it once.
#pragma once

#include <QPushButton>

class Opdrachtknop final : public QPushButton {
public:
    Opdrachtknop(const QString& tekst, QWidget* ouder);

protected:
    void keyPressEvent(QKeyEvent* gebeurtenis) override;
    void keyReleaseEvent(QKeyEvent* gebeurtenis) override;

private:
    // The window system's time of the last release of Enter that no press has
    // followed yet; 0 when there is none, or it came without a time.
    quint64 enterlos = 0;
};
