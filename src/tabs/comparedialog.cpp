#include "tabs/comparedialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column {
    NumberColumn,
    NameColumn,
    UnitColumn,
    SourceColumn,
    NoteColumn
};

}

CompareDialog::CompareDialog(const Comparison& comparison, Mode mode, Source source, const QString& action,
                             QWidget* parent)
    : QDialog(parent)
    , comparison(comparison)
{
    setWindowTitle(action);
    const bool choosing = mode == Mode::Choose;

    const bool file = source == Source::File;
    QString text = file ? tr("These values differ between the unit and the file.")
                        : tr("These values differ between the unit and the snapshot.");
    if (choosing)
        text += QLatin1Char(' ') + tr("Only the checked rows are written; rows that do not fit the unit are unchecked.");
    auto* intro = new QLabel(text);
    intro->setWordWrap(true);

    list = new QTreeWidget;
    list->setObjectName(QStringLiteral("differences"));
    list->setAccessibleName(tr("Differences"));
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels({tr("No."), tr("Name"), tr("Unit"), file ? tr("File") : tr("Snapshot"), tr("Note")});
    const QVector<bool> defaults = comparison.defaultChoice();
    for (int i = 0; i < comparison.rows().size(); ++i) {
        const Comparison::Row& row = comparison.rows().at(i);
        auto* item = new QTreeWidgetItem(list);
        if (row.kind == Comparison::Kind::Parameter)
            item->setText(NumberColumn, QString::number(row.number));
        item->setText(NameColumn, row.subject());
        item->setText(UnitColumn, row.unitText());
        item->setText(SourceColumn, row.wantedText());
        item->setText(NoteColumn, row.fitText());
        item->setToolTip(SourceColumn, row.kind == Comparison::Kind::Command ? row.wantedLine : QString());
        item->setToolTip(UnitColumn, row.kind == Comparison::Kind::Command ? row.unitLine : QString());
        if (choosing)
            item->setCheckState(NumberColumn, defaults.at(i) ? Qt::Checked : Qt::Unchecked);
        if (!row.fits())
            item->setForeground(NoteColumn, QColor(Qt::darkRed));
    }
    list->header()->setStretchLastSection(true);
    for (int column = NumberColumn; column < NoteColumn; ++column)
        list->resizeColumnToContents(column);

    auto* buttons = new QDialogButtonBox;
    if (choosing) {
        actionButton = buttons->addButton(action, QDialogButtonBox::AcceptRole);
        actionButton->setObjectName(QStringLiteral("actionButton"));
        buttons->addButton(QDialogButtonBox::Cancel);
        connect(list, &QTreeWidget::itemChanged, this, &CompareDialog::updateActionButton);
        updateActionButton();
    } else {
        buttons->addButton(QDialogButtonBox::Close);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(760, 420);
}

QVector<bool> CompareDialog::choice() const
{
    QVector<bool> chosen;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        chosen.append(list->topLevelItem(i)->checkState(NumberColumn) == Qt::Checked);
    return chosen;
}

void CompareDialog::updateActionButton()
{
    actionButton->setEnabled(choice().contains(true));
}
