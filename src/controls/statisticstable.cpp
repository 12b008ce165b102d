/*
 * Fills a read-only table of nine columns with one row per channel. setChannels builds the rows
 * and their empty cells first. Each showStatistics call then rewrites their text through setCell,
 * which touches only cells whose text differs. The size hints make the table as tall as its header
 * plus its rows.
 */
#include "controls/statisticstable.h"

#include "unit/statistics.h"

#include <QHeaderView>
#include <QPixmap>

StatisticsTable::StatisticsTable(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(9);
    setHorizontalHeaderLabels({tr("Channel"), tr("Readings"), tr("Mean"), tr("Standard deviation"), tr("Minimum"),
                               tr("Maximum"), tr("Peak-to-peak"), tr("Rate [1/s]"), tr("Set aside")});
    horizontalHeaderItem(8)->setToolTip(
        tr("Readings garbled on the line: no neighbouring reading lies near them. They are recorded, but neither "
           "drawn nor counted."));
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // On a small screen the table gives way to the charts above it and
    // scrolls its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The widths follow the room, not the figures: a new figure several
    // times a second must not lay the table out again.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the channel column sizes to its text, so a long name is not cut off while the figures
    // share the remaining width.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void StatisticsTable::setChannels(const QStringList& names, const QVector<QColor>& colours)
{
    clearContents();
    setRowCount(names.size());
    // Each colour swatch is a square of half a text line plus two pixels; a row without a colour
    // gets black.
    const int side = fontMetrics().height() / 2 + 2;
    for (int row = 0; row < names.size(); ++row) {
        QPixmap mark(side, side);
        mark.fill(colours.value(row, Qt::black));
        auto* item = new QTableWidgetItem(QIcon(mark), names.at(row));
        setItem(row, 0, item);
        // Every value column gets an empty right-aligned item now, because setCell only changes
        // existing items and silently skips a missing one.
        for (int column = 1; column < columnCount(); ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, cell);
        }
    }
    updateGeometry();
}

void StatisticsTable::showStatistics(int row, const Statistics& statistics, double rate, int decimals,
                                     const QString& unit, qint64 setAside)
{
    QLocale numbers = locale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    // With no readings, the value columns go blank, while the count column still shows 0 and the
    // set-aside column its count.
    const bool any = statistics.count() > 0;
    const auto value = [&](double shown, int places) {
        if (!any)
            return QString();
        const QString text = numbers.toString(shown, 'f', places);
        return unit.isEmpty() ? text : QStringLiteral("%1 %2").arg(text, unit);
    };
    setCell(row, 1, numbers.toString(statistics.count()));
    setCell(row, 2, value(statistics.mean(), decimals + 1));
    // A deviation needs at least two readings, so with one reading it stays blank even though the
    // mean and the extremes show.
    setCell(row, 3, statistics.count() > 1 ? value(statistics.standardDeviation(), decimals + 1) : QString());
    setCell(row, 4, value(statistics.minimum(), decimals));
    setCell(row, 5, value(statistics.maximum(), decimals));
    setCell(row, 6, value(statistics.peakToPeak(), decimals));
    // A rate of zero or below counts as unknown and is left blank.
    setCell(row, 7, rate > 0.0 ? numbers.toString(rate, 'f', 1) : QString());
    setCell(row, 8, numbers.toString(setAside));
}

void StatisticsTable::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    // Comparing first skips a repaint and the item-changed notice when a figure repeats.
    if (cell && cell->text() != text)
        cell->setText(text);
}

QSize StatisticsTable::sizeHint() const
{
    // An empty table still keeps room for one row, so it never shrinks to its header alone.
    const int rows = qMax(1, rowCount());
    const int height = horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize()
                       + 2 * frameWidth();
    return QSize(QTableWidget::sizeHint().width(), height);
}

QSize StatisticsTable::minimumSizeHint() const
{
    const int height = horizontalHeader()->sizeHint().height() + verticalHeader()->defaultSectionSize()
                       + 2 * frameWidth();
    return QSize(QTableWidget::minimumSizeHint().width(), height);
}
