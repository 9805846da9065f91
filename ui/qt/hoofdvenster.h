// The main window: file choice, company type, "Converteren" with its progress
// bar, and the menus. Its first activation runs start-up (the splash window).
#pragma once

#include "declaraties.h"
#include "hoofdscherm.h"
#include "ui/hoofdschermregels.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <filesystem>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class Laadconv;
class Overprog;
class Rechthoek;

class Hoofdvenster final : public QMainWindow, public Hoofdscherm {
    Q_OBJECT
public:
    // `tabelmap` is where the splash window reads the tables; `opslag` receives
    // them and is what conversions use.
    explicit Hoofdvenster(std::filesystem::path tabelmap, Declaraties& opslag = declaraties,
                          QWidget* ouder = nullptr);
    ~Hoofdvenster() override;

    // A file named on the command line: once start-up has run, it is taken as
    // if it had been accepted in the file dialog.
    void openbijstart(const QString& pad);

    // What a conversion run asks of the window.
    bool bvgekozen() override;
    std::string gekozenpad() override;
    void toonvoortgang() override;
    float buitenbreedte() override;
    void zetvulbreedte(float twips) override;
    void slotmelding() override;
    void verbergvoortgang() override;

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void moveEvent(QMoveEvent* gebeurtenis) override;
    void closeEvent(QCloseEvent* gebeurtenis) override;

private:
    void maakbesturing();
    void maakmenus();

    void planopstart();
    void opstart();
    void centreer();
    void controleerrand();
    void kiesbestand();
    void neembestand(const std::optional<QString>& pad);
    void toonover();
    void converteren();
    void melding(const QString& titel, const QString& tekst);
    void leegwachtrij();

    Declaraties& store;
    Laadconv* laadconv;
    Overprog* overprog = nullptr; // made at its first showing, then kept

    QLabel* bestandsnaam = nullptr;
    QPushButton* converteerknop = nullptr;
    QRadioButton* Option1 = nullptr;
    QLabel* voortglabel = nullptr;
    Rechthoek* buitenrand = nullptr;
    Rechthoek* Shape1 = nullptr;

    beschrijving::Bestandskeuze keuze; // the last accepted file, as the dialog holds it
    QString gekozen() const;
    std::optional<QString> bijstart; // the command line's file, until start-up has run

    bool opstartgepland = false;   // start-up runs once, whatever activations come
    bool gecentreerd = false;
    bool hercentreerd = false;
    QSize buitenmaat;              // the frame size that the centring used
    QTimer randcontrole;
    int randcontroles = 0;

    bool bezig = false;            // a conversion run holds the window
    bool sluitengevraagd = false;  // a close request that came during a run
    QElapsedTimer sindsherteken;
};
