// The About window: a borderless panel centred over the main window each time
// it is activated; a click anywhere on it hides it, and no key does.
#pragma once

#include <QDialog>

class Overprog final : public QDialog {
    Q_OBJECT
public:
    // `hoofdvenster` is the window to centre over; it also owns this one.
    explicit Overprog(QWidget* hoofdvenster);

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void mouseReleaseEvent(QMouseEvent* gebeurtenis) override;
    void keyPressEvent(QKeyEvent* gebeurtenis) override;

private:
    void maakbesturing();
    void centreer();
};
