// A command button as on Windows: Enter and the keypad's Enter press it when
// it has the focus, as Space does.
#pragma once

#include <QPushButton>

class Opdrachtknop final : public QPushButton {
public:
    Opdrachtknop(const QString& tekst, QWidget* ouder);

protected:
    void keyPressEvent(QKeyEvent* gebeurtenis) override;
};
