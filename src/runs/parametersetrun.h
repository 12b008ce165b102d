#ifndef PARAMETERSETRUN_H
#define PARAMETERSETRUN_H

#include "runs/requestrun.h"
#include "unit/configuration.h"

#include <QPair>
#include <QStringList>
#include <QVector>

class CmdPar;

// Writes raw parameter values by number, one after another, after checking
// them against the unit's descriptions by the comparison's rule: when one is
// read-only or outside its range, nothing is written. The unit answers a
// write with the value now in force; a value other than the one written
// (one it clamped) is a difference, not a failure.
class ParameterSetRun : public RequestRun
{
    Q_OBJECT

public:
    // A write the unit answered.
    struct Row
    {
        int number = 0;
        int written = 0;
        // The value the unit holds after the write.
        int held = 0;
    };

    // `unit` is the unit as read before; the values are number and value,
    // written in this order.
    ParameterSetRun(Device* device, const UnitConfiguration& unit, const QVector<QPair<int, int>>& values,
                    QObject* parent = nullptr);

    // Why the values must not be written, naming each that does not fit;
    // empty when all do. The run fails with it before writing anything.
    static QString unfitText(const UnitConfiguration& unit, const QVector<QPair<int, int>>& values);

    void start();
    // The writes answered so far, also after a failure or while the run is
    // under way: what reached the unit.
    const QVector<Row>& rows() const { return rowList; }
    // One line for each row whose value the unit did not take as written.
    QStringList differences() const;

signals:
    // The write of this number goes out.
    void sigWriting(int number);

private:
    void writeNext();
    void sltAnswer(int number, int value);

    CmdPar* command;
    UnitConfiguration unit;
    QVector<QPair<int, int>> values;
    QVector<Row> rowList;
};

#endif
