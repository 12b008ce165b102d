#ifndef PROGRESSVIEW_H
#define PROGRESSVIEW_H

#include <QObject>
#include <QVector>

#include <cstdio>

class QTimer;
class UnitJob;

// Progress on standard error: on a terminal one line per unit, redrawn in
// place, or one summary line when the units do not fit the terminal's
// rows; otherwise a plain line for each step a unit takes. At the end each
// unit's result: data (values, results, records) on standard output, a
// failed unit's error on standard error.
class ProgressView : public QObject
{
    Q_OBJECT

public:
    struct Output
    {
        std::FILE* data = stdout;
        std::FILE* messages = stderr;
        // Rows of the terminal behind `messages`; 0 when it is none.
        int terminalRows = 0;
    };

    ProgressView(const QVector<UnitJob*>& jobs, const Output& output, bool quiet, bool json, QObject* parent = nullptr);

    void showResults();

private:
    void sltStageChanged(UnitJob* job);
    void redraw();
    QString line(const UnitJob* job) const;
    QString summary() const;
    static void write(std::FILE* stream, const QString& text);

    QVector<UnitJob*> jobs;
    QVector<QString> lastStep;
    Output output;
    bool quiet;
    bool json;
    bool drawn = false;
    QTimer* redrawTimer = nullptr;
};

#endif
