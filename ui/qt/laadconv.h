// The splash window: shown modally once at start-up while both conversion
// tables are read, and hidden by its timer 3000 ms after the reading ended.
#pragma once

#include "declaraties.h"

#include <QDialog>
#include <QStringList>

#include <filesystem>

class QTimer;

class Laadconv final : public QDialog {
    Q_OBJECT
public:
    Laadconv(std::filesystem::path map, Declaraties& opslag, QWidget* ouder = nullptr);

    // The warnings of the last loading, for the main window to show once this
    // window has hidden.
    const QStringList& waarschuwingen() const { return meldingen; }

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void keyPressEvent(QKeyEvent* gebeurtenis) override;
    void closeEvent(QCloseEvent* gebeurtenis) override;

private:
    void maakbesturing();
    void centreer();
    void planladen();
    void laden();
    void tik();

    std::filesystem::path tabelmap;
    Declaraties& store;
    QTimer* Timer1;
    QStringList meldingen;
    bool ladengepland = false; // once per display, whatever the window system reports
};
