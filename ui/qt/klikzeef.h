// What is left of a click that hid a window: once armed by the press, it keeps
// from every window the rest of that click sequence by the shared rule
// (ui/klikreeks.h), with the system's double-click time and distance. The
// first press past them goes through, and the filter takes itself out.
#pragma once

#include "ui/klikreeks.h"

#include <QObject>

class QMouseEvent;

class Klikzeef final : public QObject {
public:
    using QObject::QObject;
    ~Klikzeef() override;

    // `druk` is the press that hid the window.
    void na(const QMouseEvent& druk);

    bool eventFilter(QObject* ontvanger, QEvent* gebeurtenis) override;

private:
    void stop();

    bool actief = false; // installed as the application's filter
    beschrijving::Klikreeks reeks;
};
