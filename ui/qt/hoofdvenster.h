// The main window in Qt: file choice, company type, "Converteren" with its
// progress bar, and the menus. It draws and forwards its events; what they
// do is the shared rule (ui/hoofdschermgedrag.h).
#pragma once

#include "declaraties.h"
#include "hoofdscherm.h"
#include "ui/hoofdschermgedrag.h"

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

class Hoofdvenster final : public QMainWindow, public Hoofdscherm, private beschrijving::Hoofdschermweergave {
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
    bool bvgekozen() override { return gedrag.bvgekozen(); }
    std::string gekozenpad() override { return gedrag.gekozenpad(); }
    void toonvoortgang() override { gedrag.toonvoortgang(); }
    float buitenbreedte() override { return gedrag.buitenbreedte(); }
    void zetvulbreedte(float twips) override { gedrag.zetvulbreedte(twips); }
    void slotmelding() override { gedrag.slotmelding(); }
    void verbergvoortgang() override { gedrag.verbergvoortgang(); }

protected:
    bool event(QEvent* gebeurtenis) override;
    void showEvent(QShowEvent* gebeurtenis) override;
    void moveEvent(QMoveEvent* gebeurtenis) override;
    void closeEvent(QCloseEvent* gebeurtenis) override;

private:
    void maakbesturing();
    void maakmenus();
    void controleerrand();
    QWidget* deel(std::string_view naam) const;

    // The view.
    void vraagactivering() override;
    void plan(beschrijving::Gepland wat, int ms) override;
    void centreer() override;
    std::vector<std::string> toonsplash() override;
    std::optional<std::optional<std::string>> bijstart() override;
    std::optional<std::string> vraagbestand(const std::string& laatste) override;
    void toonover() override;
    void melding(std::string_view titel, std::string_view tekst) override;
    void sluit() override;
    void zettekst(std::string_view naam, const std::string& tekst) override;
    void schakelin(std::string_view naam, bool aan) override;
    void toon(std::string_view naam, bool zichtbaar) override;
    bool aangevinkt(std::string_view naam) override;
    double breedte(std::string_view naam) override;
    void zetbreedte(std::string_view naam, double twips) override;
    void bezig(bool aan) override;
    void herteken() override;
    bool leegwachtrij() override;

    beschrijving::Hoofdschermgedrag gedrag;
    Laadconv* laadconv;
    Overprog* overprog = nullptr; // made at its first showing, then kept

    QLabel* bestandsnaam = nullptr;
    QPushButton* converteerknop = nullptr;
    QRadioButton* Option1 = nullptr;
    QLabel* voortglabel = nullptr;
    Rechthoek* buitenrand = nullptr;
    Rechthoek* Shape1 = nullptr;

    std::optional<QString> bijstartpad; // the command line's file, until start-up has run

    bool gecentreerd = false;
    bool hercentreerd = false;
    QSize buitenmaat;              // the frame size that the centring used
    QTimer randcontrole;
    int randcontroles = 0;
};
