// The splash window in Qt: shown modally once at start-up while both
// conversion tables are read, and hidden by its timer 3000 ms after the
// reading ended. What its events do is the shared rule (ui/laadconvgedrag.h).
#pragma once

#include "declaraties.h"
#include "ui/laadconvgedrag.h"

#include <QDialog>
#include <QStringList>

#include <filesystem>

class QTimer;

class Laadconv final : public QDialog, private beschrijving::Laadconvweergave {
    Q_OBJECT
public:
    Laadconv(std::filesystem::path map, Declaraties& opslag, QWidget* ouder = nullptr);

    // The warnings of the last loading, for the main window to show once this
    // window has hidden.
    QStringList waarschuwingen() const;

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void keyPressEvent(QKeyEvent* gebeurtenis) override;
    void closeEvent(QCloseEvent* gebeurtenis) override;

private:
    // The view.
    void centreer() override;
    void vraagactivering() override;
    void planvangnet(int ms) override;
    void planladen() override;
    void tekennu() override;
    void starttimer() override;
    void stoptimer() override;
    bool zichtbaar() override;
    void verberg() override;

    beschrijving::Laadconvgedrag gedrag;
    QTimer* Timer1;
};
