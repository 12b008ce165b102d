/*
 * Shows, in a dialog, the rows of a Comparison that differ, one tree row each. One constructor
 * sets the unit against a file or snapshot and, in Choose mode, lets the user check which rows to
 * write, enabling the action button while any is checked; the other sets two configurations A and
 * B side by side, to view only. Both build the list with fillList, and choice() reads the checked
 * rows back in the comparison's row order.
 */
#include "tabs/comparedialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tree's columns in header order, as fillList labels them; the check box sits in the number
// column.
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
    // The action's name titles the window and, in Choose mode, labels the button that accepts.
    setWindowTitle(action);
    const bool choosing = mode == Mode::Choose;

    const bool file = source == Source::File;
    QString text = file ? tr("These values differ between the unit and the file.")
                        : tr("These values differ between the unit and the snapshot.");
    if (choosing)
        text += QLatin1Char(' ') + tr("Only the checked rows are written; rows that do not fit the unit cannot be checked.");
    auto* intro = new QLabel(text);
    intro->setWordWrap(true);
    auto* summary = new QLabel(summaryText(comparison, source));
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);

    // fillList creates `list`, so it must come before the connection and the layout that use it.
    fillList({tr("In the unit"), file ? tr("In the file") : tr("In the snapshot")}, choosing);

    auto* buttons = new QDialogButtonBox;
    if (choosing) {
        actionButton = buttons->addButton(action, QDialogButtonBox::AcceptRole);
        actionButton->setObjectName(QStringLiteral("actionButton"));
        buttons->addButton(QDialogButtonBox::Cancel);
        // Connected after the list is filled, so filling the rows does not call it; the direct
        // call then gives the button its first state, off when no row is checked by default.
        connect(list, &QTreeWidget::itemChanged, this, &CompareDialog::updateActionButton);
        updateActionButton();
    } else {
        buttons->addButton(QDialogButtonBox::Close);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The banner comes first, above the intro, only when the compared values come from another
    // unit.
    if (comparison.origin() == Comparison::Origin::OtherUnit)
        layout->addWidget(originBanner(comparison, source));
    layout->addWidget(intro);
    layout->addWidget(summary);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(760, 420);
}

CompareDialog::CompareDialog(const Comparison& comparison, const QString& a, const QString& b, QWidget* parent)
    : QDialog(parent)
    , comparison(comparison)
{
    setWindowTitle(tr("Compare"));
    // The names are escaped because the label is rich text for its line break.
    auto* sides = new QLabel(tr("A: %1").arg(a.toHtmlEscaped()) + QStringLiteral("<br>")
                             + tr("B: %1").arg(b.toHtmlEscaped()));
    sides->setObjectName(QStringLiteral("sides"));
    sides->setTextFormat(Qt::RichText);
    sides->setWordWrap(true);
    auto* intro = new QLabel(tr("These values differ between A and B."));
    intro->setWordWrap(true);
    QStringList parts{tr("%1 compared").arg(comparison.comparedCount()),
                      tr("%1 differ").arg(comparison.differenceCount()),
                      tr("%1 alike").arg(comparison.unchangedCount())};
    for (QString& part : parts)
        part.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    auto* summary = new QLabel(parts.join(QStringLiteral(" · ")));
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);

    fillList({tr("In A"), tr("In B")}, false);
    // Nothing is written, so no row needs a reason why it would not be.
    list->setColumnHidden(NoteColumn, true);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // A value that one side lacks.
        for (const int column : {int(UnitColumn), int(SourceColumn)}) {
            // An empty cell under A or B reads none, as for a parameter that only B has.
            if (item->text(column).isEmpty())
                item->setText(column, tr("none"));
        }
    }

    // To view only: the comparison of two configurations has nothing that
    // could go into a unit.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so this one connection closes the dialog; nothing here
    // is accepted or applied.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sides);
    layout->addWidget(intro);
    layout->addWidget(summary);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(760, 420);
}

void CompareDialog::fillList(const QStringList& sides, bool choosing)
{
    list = new QTreeWidget;
    list->setObjectName(QStringLiteral("differences"));
    list->setAccessibleName(tr("Differences"));
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels({tr("No."), tr("Name"), sides.value(0), sides.value(1), tr("Note")});
    const QVector<bool> defaults = comparison.defaultChoice();
    // Rows are added in the comparison's order, so tree row i stands for rows().at(i) and for
    // defaults.at(i).
    for (int i = 0; i < comparison.rows().size(); ++i) {
        const Comparison::Row& row = comparison.rows().at(i);
        auto* item = new QTreeWidgetItem(list);
        // Only parameter rows have a number; command rows leave the column blank.
        if (row.kind == Comparison::Kind::Parameter)
            item->setText(NumberColumn, QString::number(row.number));
        item->setText(NameColumn, row.subject());
        item->setText(UnitColumn, row.unitText());
        item->setText(SourceColumn, row.wantedText());
        item->setText(NoteColumn, row.fitText());
        // Command rows show their full lines as tooltips; other rows get none.
        item->setToolTip(SourceColumn, row.kind == Comparison::Kind::Command ? row.wantedLine : QString());
        item->setToolTip(UnitColumn, row.kind == Comparison::Kind::Command ? row.unitLine : QString());
        if (choosing) {
            // A row that does not fit keeps this default state but loses its checkable flag below,
            // and choice() then ignores it.
            item->setCheckState(NumberColumn, defaults.at(i) ? Qt::Checked : Qt::Unchecked);
            // The same rule as everywhere a configuration is written: a row
            // that does not fit never goes into the unit.
            if (!row.fits())
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        if (!row.fits()) {
            item->setForeground(NoteColumn, QColor(Qt::darkRed));
            item->setToolTip(NumberColumn, row.fitText());
        }
    }
    list->header()->setStretchLastSection(true);
    // Every column but the note is sized to its contents; the note, as the last section, takes the
    // rest of the width.
    for (int column = NumberColumn; column < NoteColumn; ++column)
        list->resizeColumnToContents(column);
}

// Builds the summary line from the comparison's counts, joined with a middle dot.
QString CompareDialog::summaryText(const Comparison& comparison, Source source)
{
    QStringList parts{
        source == Source::File ? tr("%1 read from the file").arg(comparison.comparedCount())
                               : tr("%1 read from the snapshot").arg(comparison.comparedCount()),
        tr("%1 to change").arg(comparison.writableCount()),
        tr("%1 unchanged").arg(comparison.unchangedCount()),
        tr("%1 read-only").arg(comparison.count(Comparison::Fit::ReadOnly)),
        tr("%1 not in the unit").arg(comparison.count(Comparison::Fit::UnknownParameter)),
        tr("%1 outside the range").arg(comparison.count(Comparison::Fit::OutOfRange)),
    };
    // The count of the unit's own hardware is shown only when some rows have it.
    const int own = comparison.count(Comparison::Fit::UnitSpecific);
    if (own > 0)
        parts.append(tr("%1 of the unit's own hardware").arg(own));
    // A line breaks between the counts, never inside one.
    for (QString& part : parts)
        part.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    return parts.join(QStringLiteral(" · "));
}

QWidget* CompareDialog::originBanner(const Comparison& comparison, Source source)
{
    // An empty serial number or firmware shows as unknown.
    auto known = [](const QString& text) { return text.isEmpty() ? tr("unknown") : text; };
    const QString other = source == Source::File
        ? tr("This file comes from another unit: serial number %1, firmware %2.")
        : tr("This snapshot comes from another unit: serial number %1, firmware %2.");
    const QString text = other.arg(known(comparison.wantedSerialNumber()), known(comparison.wantedFirmware()))
        + QLatin1Char(' ')
        + tr("The connected unit has serial number %1, firmware %2. Its own hardware settings stay as they are.")
              .arg(known(comparison.unitSerialNumber()), known(comparison.unitFirmware()));
    auto* banner = new QLabel(text);
    banner->setObjectName(QStringLiteral("originBanner"));
    banner->setWordWrap(true);
    banner->setFrameShape(QFrame::StyledPanel);
    banner->setMargin(6);
    banner->setStyleSheet(QStringLiteral("QLabel { background-color: #fff3cd; color: #5c4400; }"));
    return banner;
}

QVector<bool> CompareDialog::choice() const
{
    QVector<bool> chosen;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // A row counts only when checked and still checkable, so a row that does not fit is never
        // chosen even if its default was checked; in view mode no row has a check state, so all
        // are false.
        chosen.append(item->checkState(NumberColumn) == Qt::Checked && (item->flags() & Qt::ItemIsUserCheckable));
    }
    return chosen;
}

void CompareDialog::updateActionButton()
{
    // The action is possible only while at least one row is chosen.
    actionButton->setEnabled(choice().contains(true));
}
