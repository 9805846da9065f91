// A label that shows a path across its lines: each line filled before the path
// breaks inside a name (ui/padomloop.h), the whole path wherever the box's
// lines can hold it, and the rest as a tooltip. text() stays as it was set.
#pragma once

#include "ui/padomloop.h"

#include <QLabel>
#include <QStringList>

class Omlooplabel final : public QLabel {
public:
    Omlooplabel(QWidget* ouder, const char* naam, const QFont& lettertype);

    // The text as it is drawn, a string per line, the lines that start in the box.
    QStringList regels() const;
    // Whether every character stands on a line that lies wholly in the box.
    bool pastgeheel() const;

protected:
    bool event(QEvent* gebeurtenis) override;
    void paintEvent(QPaintEvent*) override;

private:
    beschrijving::Padregels leguit() const;
};
