// The About window: a borderless panel centred over the main window each time
// it is activated; a press anywhere on it hides it, and no key does. What is
// left of that click, or of a double-click, reaches no window underneath.
#pragma once

#include "ui/qt/klikzeef.h"

#include <QDialog>

class Overprog final : public QDialog {
    Q_OBJECT
public:
    // `hoofdvenster` is the window to centre over; it also owns this one.
    explicit Overprog(QWidget* hoofdvenster);

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void mousePressEvent(QMouseEvent* gebeurtenis) override;
    void keyPressEvent(QKeyEvent* gebeurtenis) override;

private:
    void maakbesturing();
    void centreer();

    Klikzeef naklik;
};
