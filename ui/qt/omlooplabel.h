// A label that wraps its plain text at word boundaries and, where one word is
// wider than the box, anywhere in that word: a long path without spaces is
// shown whole instead of cut off at the right edge. text() stays as it was set.
#pragma once

#include <QLabel>
#include <QStringList>

class QTextLayout;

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
    // Lays out the lines that start in the box; true when they hold all of
    // the text and end within it.
    bool leguit(QTextLayout& opmaak) const;
};
