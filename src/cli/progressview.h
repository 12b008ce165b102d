#ifndef PROGRESSVIEW_H
#define PROGRESSVIEW_H

#include <QObject>
#include <QVector>

#include <cstdio>

class QTimer;
class UnitJob;

// One line per unit on the terminal, updated in place; when the output is
// not a terminal, a plain line for each step a unit takes. At the end, each
// unit's result with its details.
class ProgressView : public QObject
{
    Q_OBJECT

public:
    ProgressView(const QVector<UnitJob*>& jobs, std::FILE* out, bool terminal, bool quiet, QObject* parent = nullptr);

    void showResults();

private:
    void sltStageChanged(UnitJob* job);
    void redraw();
    QString line(const UnitJob* job) const;
    void write(const QString& text);

    QVector<UnitJob*> jobs;
    QVector<QString> lastStep;
    std::FILE* out;
    bool terminal;
    bool quiet;
    bool drawn = false;
    QTimer* redrawTimer = nullptr;
};

#endif
