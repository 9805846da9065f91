#include "ui/qt/bestanddialoog.h"

#include "ui/qt/meldingsvorm.h"
#include "ui/qt/nederlands.h"
#include "ui/qt/vensterbasis.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace {

// The columns of the dialog's detail view.
enum Kolom { naam, grootte, soort, gewijzigd };

constexpr int zijbalkbreedte = 150;

// The list of files with sizes and dates written the Dutch way; the file
// system model itself writes them in the system's locale.
class Nederlandselijst final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int rol) const override
    {
        const auto* bron = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || !bron || !index.isValid())
            return QIdentityProxyModel::data(index, rol);
        const QModelIndex plek = mapToSource(index);
        const QLocale nl = nederlandslocale();
        switch (index.column()) {
        case grootte:
            return bron->isDir(plek) ? QString() : nl.formattedDataSize(bron->size(plek));
        case soort:
            if (bron->isDir(plek))
                return QStringLiteral("Map");
            break;
        case gewijzigd:
            return nl.toString(bron->lastModified(plek), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, rol);
    }
};

// Gives the windows of the dialog's own, a warning or a list that drops down,
// the dialog's look as they are shown: they inherit no font from it.
class Eigenvensters final : public QObject {
public:
    explicit Eigenvensters(QWidget* dialoog) : QObject(dialoog), ouder(dialoog)
    {
        qApp->installEventFilter(this);
    }
    ~Eigenvensters() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* ontvanger, QEvent* gebeurtenis) override
    {
        if (gebeurtenis->type() != QEvent::Show || !ontvanger->isWidgetType())
            return false;
        auto* venster = static_cast<QWidget*>(ontvanger);
        if (venster == ouder || !venster->isWindow() || !vanhetdialoog(venster))
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(venster))
            meldingsvorm(*box);
        else
            venster->setFont(ouder->font());
        return false;
    }

private:
    bool vanhetdialoog(const QWidget* venster) const
    {
        for (const QWidget* w = venster->parentWidget(); w; w = w->parentWidget())
            if (w == ouder)
                return true;
        return false;
    }

    QWidget* ouder;
};

} // namespace

Bestanddialoog::Bestanddialoog(QWidget* ouder, const QString& titel, const QString& filter)
    : QFileDialog(ouder, titel)
{
    setObjectName(QStringLiteral("opensave"));
    // The widgets of the toolkit's dialog, which the program can give its look.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilter(filter);
    selectNameFilter(filter);
    setProxyModel(new Nederlandselijst(this));
    setFont(arial(9.75));
    new Eigenvensters(this);
    // Plain buttons, as on the program's message boxes.
    for (QAbstractButton* knop : findChildren<QAbstractButton*>())
        if (qobject_cast<QDialogButtonBox*>(knop->parentWidget()))
            knop->setIcon(QIcon());
    // The four columns whole beside the places on the left, at 96 dpi.
    resize(860, 480);
}

void Bestanddialoog::showEvent(QShowEvent* gebeurtenis)
{
    // After the dialog has put back the column widths it saved last time:
    // sizes, types and dates as wide as they need, the name the rest.
    if (auto* lijst = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* kop = lijst->header();
        kop->setStretchLastSection(false);
        kop->setSectionResizeMode(naam, QHeaderView::Stretch);
        for (int k : {grootte, soort, gewijzigd})
            kop->setSectionResizeMode(k, QHeaderView::ResizeToContents);
    }
    // The places on the left wide enough for "Computer" and a user's name.
    if (auto* splitser = findChild<QSplitter*>(QStringLiteral("splitter")); splitser && splitser->count() == 2)
        splitser->setSizes({zijbalkbreedte, std::max(0, width() - zijbalkbreedte)});
    QFileDialog::showEvent(gebeurtenis);
}
