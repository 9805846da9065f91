#include "ui/qt/meldingsvorm.h"

#include "ui/qt/vensterbasis.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

void meldingsvorm(QMessageBox& box)
{
    box.setIcon(QMessageBox::NoIcon);
    // A box with a short text would be narrower than its own title bar needs:
    // widen it so the window manager shows the whole title beside its buttons.
    // The title bar's font is the desktop's, not the box's.
    if (auto* raster = qobject_cast<QGridLayout*>(box.layout())) {
        QFont vet = QApplication::font(&box);
        vet.setBold(true);
        const int breedte = QFontMetrics(vet).horizontalAdvance(box.windowTitle()) + 150;
        raster->addItem(new QSpacerItem(breedte, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        raster->rowCount(), 0, 1, raster->columnCount());
    }
    // The windows' own font; a box is a window of its own and inherits none.
    box.setFont(arial(9.75));
    // Plain buttons, as the box has no icon either, whatever the desktop's style gives them.
    for (QAbstractButton* knop : box.buttons())
        knop->setIcon(QIcon());
}
