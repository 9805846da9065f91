// What is left of a click that hid a window: once armed by the press, it keeps
// from every window the rest of that click and a second press that the system
// would count as the same double-click (within its double-click time and
// distance), with that press's own release. The first press past that time or
// distance goes through, and the filter takes itself out.
#pragma once

#include <QObject>
#include <QPointF>

class QMouseEvent;

class Klikzeef final : public QObject {
public:
    using QObject::QObject;
    ~Klikzeef() override;

    // `druk` is the press that hid the window.
    void na(const QMouseEvent& druk);

    bool eventFilter(QObject* ontvanger, QEvent* gebeurtenis) override;

private:
    bool dubbel(const QMouseEvent& druk) const;
    void stop();

    bool actief = false;
    bool inklik = false; // a swallowed press whose buttons are still down
    quint64 tijd = 0;    // the window system's time of the first press, in ms
    QPointF plek;        // its place on the screen
};
