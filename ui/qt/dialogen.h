// The program's modal questions to the user, behind one seam: the windows ask
// Dialogen::huidige(), which is the toolkit's own dialogs unless a test has
// installed answers of its own.
#pragma once

#include <QString>

#include <optional>

class QWidget;

// What the file-open dialog is asked for.
struct Bestandsvraag {
    QString titel;
    QString filter; // one filter, "description (pattern)", selected
    QString begin;  // the last accepted path, or empty
};

class Dialogen {
public:
    virtual ~Dialogen() = default;

    // The full path of an existing file, or nothing after a cancel or failure.
    virtual std::optional<QString> openbestand(QWidget* ouder, const Bestandsvraag& vraag) = 0;
    // A modal box with the text, OK only and no icon; returns once it is closed.
    virtual void melding(QWidget* ouder, const QString& titel, const QString& tekst) = 0;

    static Dialogen& huidige();
    // nullptr puts the toolkit's own dialogs back. The caller keeps ownership.
    static void installeer(Dialogen* dialogen);
};

// The toolkit's own dialogs.
class Echtedialogen final : public Dialogen {
public:
    std::optional<QString> openbestand(QWidget* ouder, const Bestandsvraag& vraag) override;
    void melding(QWidget* ouder, const QString& titel, const QString& tekst) override;
};
