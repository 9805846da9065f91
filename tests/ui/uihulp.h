// Shared by the window tests: answers for the dialog seam, a poller that
// answers real modal dialogs, and start-up of a main window on its own tables.
#pragma once

#include "declaraties.h"
#include "tijdelijkemap.h"
#include "ui/qt/dialogen.h"
#include "ui/qt/hoofdvenster.h"
#include "ui/qt/laadconv.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Twips, the windows' own unit, to logical pixels; a test that is given one
// that is no whole pixel stops.
inline QRect twips(int links, int boven, int breedte, int hoogte)
{
    for (int w : {links, boven, breedte, hoogte})
        if (w % 15 != 0)
            qFatal("%d twips is no whole pixel", w);
    return {links / 15, boven / 15, breedte / 15, hoogte / 15};
}

struct Melding {
    QString titel;
    QString tekst;
};

// Answers the seam while it lives: file choices from a queue, message boxes
// recorded. `bijmelding` runs at each box, while the caller waits for it.
class Nepdialogen final : public Dialogen {
public:
    Nepdialogen() { Dialogen::installeer(this); }
    ~Nepdialogen() override { Dialogen::installeer(nullptr); }

    std::optional<QString> openbestand(QWidget*, const Bestandsvraag& vraag) override
    {
        vragen.push_back(vraag);
        if (bijvraag)
            bijvraag();
        if (antwoorden.empty()) {
            onverwacht = true;
            return std::nullopt;
        }
        // Taken apart by hand: GCC 12 misreads a copied optional<QString> as
        // possibly uninitialised.
        const bool gekozen = antwoorden.front().has_value();
        const QString pad = gekozen ? *antwoorden.front() : QString();
        antwoorden.pop_front();
        if (!gekozen)
            return std::nullopt;
        return pad;
    }

    void melding(QWidget*, const QString& titel, const QString& tekst) override
    {
        meldingen.push_back({titel, tekst});
        if (bijmelding)
            bijmelding(meldingen.back());
    }

    std::deque<std::optional<QString>> antwoorden;
    std::vector<Bestandsvraag> vragen;
    std::vector<Melding> meldingen;
    std::function<void()> bijvraag;
    std::function<void(const Melding&)> bijmelding;
    bool onverwacht = false; // the dialog was asked with no answer queued
};

// Polls the active modal widget every 20 ms and hands it to `beantwoord` until
// that returns true; stops when it goes out of scope.
class Beantwoorder {
public:
    explicit Beantwoorder(std::function<bool(QWidget*)> beantwoord) : stap(std::move(beantwoord))
    {
        QObject::connect(&klok, &QTimer::timeout, [this] {
            if (QWidget* modaal = QApplication::activeModalWidget(); modaal && this->stap(modaal)) {
                klok.stop();
                gedaan = true;
            }
        });
        klok.start(20);
    }
    bool klaar() const { return gedaan; }

private:
    std::function<bool(QWidget*)> stap;
    QTimer klok;
    bool gedaan = false;
};

// A table file of "oud;nieuw" lines, each ended by CR LF.
inline void schrijftabel(const std::filesystem::path& pad,
                         const std::vector<std::pair<std::string, std::string>>& ingangen)
{
    std::string inhoud;
    for (const auto& [oud, nieuw] : ingangen)
        inhoud += oud + ";" + nieuw + "\r\n";
    schrijfbestand(pad, inhoud);
}

// Counts the events of one type that reach an object; with `slik` it also
// keeps them from it.
class Teller final : public QObject {
public:
    Teller(QObject* bewaakt, QEvent::Type welke, bool slik = false)
        : doel(bewaakt), soort(welke), slikken(slik)
    {
        bewaakt->installEventFilter(this);
    }
    ~Teller() override
    {
        if (doel)
            doel->removeEventFilter(this);
    }
    bool eventFilter(QObject* ontvanger, QEvent* gebeurtenis) override
    {
        if (ontvanger != doel || gebeurtenis->type() != soort)
            return false;
        ++aantal;
        return slikken;
    }
    int aantal = 0;

private:
    QPointer<QObject> doel;
    QEvent::Type soort;
    bool slikken;
};

// A path as a message names it: in double quotes.
inline QString aangehaald(const std::filesystem::path& pad)
{
    return QLatin1Char('"') + QString::fromStdString(pad.string()) + QLatin1Char('"');
}

template <class T>
T* kind(QWidget* ouder, const char* naam)
{
    T* gevonden = ouder->findChild<T*>(QString::fromLatin1(naam));
    if (!gevonden)
        qFatal("no child named %s", naam);
    return gevonden;
}

// A main window on a fresh store and its own table folder. The splash wait is
// shortened, except where a test is about that wait.
struct Venster {
    explicit Venster(const std::filesystem::path& tabelmap, int splashms = 10)
        : store(std::make_unique<Declaraties>()),
          scherm(std::make_unique<Hoofdvenster>(tabelmap, *store))
    {
        kind<QTimer>(laadconv(), "Timer1")->setInterval(splashms);
    }

    // Shows the window and waits until start-up has run.
    bool opstarten()
    {
        scherm->show();
        return QTest::qWaitFor([this] { return store->gestart == 1; }, 10000);
    }
    // The same, and then the window active, so that keys reach it.
    bool opstartenactief()
    {
        if (!opstarten())
            return false;
        scherm->activateWindow();
        return QTest::qWaitFor([this] { return scherm->isActiveWindow(); }, 5000);
    }

    Laadconv* laadconv() const { return kind<Laadconv>(scherm.get(), "laadconv"); }
    QWidget* client() const { return scherm->centralWidget(); }
    template <class T>
    T* besturing(const char* naam) const { return kind<T>(client(), naam); }

    std::unique_ptr<Declaraties> store;
    std::unique_ptr<Hoofdvenster> scherm;
};
