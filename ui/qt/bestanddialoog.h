// The file-open dialog in the program's look: the toolkit's own dialog, not a
// desktop's, in Arial 9.75, wide enough for its columns at 96 dpi, its dates
// and sizes in Dutch, and its own warnings without icons, like the program's
// message boxes.
#pragma once

#include <QFileDialog>

class Bestanddialoog final : public QFileDialog {
    Q_OBJECT
public:
    Bestanddialoog(QWidget* ouder, const QString& titel, const QString& filter);

protected:
    void showEvent(QShowEvent* gebeurtenis) override;
};
