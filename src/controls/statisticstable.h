#ifndef STATISTICSTABLE_H
#define STATISTICSTABLE_H

#include <QTableWidget>

class Statistics;

// The statistics of a few channels side by side, one row each: readings,
// mean, standard deviation, extremes, peak-to-peak, readings per second and
// those set aside as garbled, with the channel's unit and in the user's
// number format.
class StatisticsTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit StatisticsTable(QWidget* parent = nullptr);

    // One row per channel, marked in the colour of its curve; no values yet.
    void setChannels(const QStringList& names, const QVector<QColor>& colours);
    // Mean and deviation one decimal finer than the reading itself.
    // `setAside` counts since the reading started, not over the window.
    void showStatistics(int row, const Statistics& statistics, double rate, int decimals, const QString& unit,
                        qint64 setAside = 0);

    // Tall enough for the rows without scrolling.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void setCell(int row, int column, const QString& text);
};

#endif
