#include "runs/parametersetrun.h"

#include "commands/cmdpar.h"
#include "unit/comparison.h"

ParameterSetRun::ParameterSetRun(Device* device, const UnitConfiguration& unit,
                                 const QVector<QPair<int, int>>& values, QObject* parent)
    : RequestRun(device, parent)
    // The device owns the commands: one may still wait in its queue when
    // the run is gone, and goes once it leaves it.
    , command(commands.add(new CmdPar(device)))
    , unit(unit)
    , values(values)
{
    connect(command, &CmdPar::sigParRead, this, &ParameterSetRun::sltAnswer);
}

// The import's rule for a row that does not fit, for values by number.
// Values for the unit itself: its own offsets may be set. The reading
// describes the numbers an export holds; the unit itself refuses a number
// it does not have.
QString ParameterSetRun::unfitText(const UnitConfiguration& unit, const QVector<QPair<int, int>>& values)
{
    Configuration wanted;
    for (const QPair<int, int>& value : values)
        wanted.parameters.append({value.first, QString(), value.second});
    const Comparison comparison = Comparison::between(unit, wanted, Comparison::Origin::SameUnit);
    QStringList unfit;
    for (const Comparison::Row& row : comparison.rows()) {
        if (row.fit == Comparison::Fit::ReadOnly)
            unfit.append(tr("parameter %1 (%2) is read-only").arg(row.number).arg(row.description.name));
        else if (row.fit == Comparison::Fit::OutOfRange)
            unfit.append(tr("parameter %1 (%2): %3 is outside its range %4 to %5")
                             .arg(row.number)
                             .arg(row.description.name)
                             .arg(row.wantedValue)
                             .arg(row.description.minimum)
                             .arg(row.description.maximum));
    }
    if (unfit.isEmpty())
        return QString();
    return tr("%1; nothing was written").arg(unfit.join(QStringLiteral("; ")));
}

void ParameterSetRun::start()
{
    if (!linkOpen())
        return;
    const QString unfit = unfitText(unit, values);
    if (!unfit.isEmpty()) {
        finishLater(Result::NothingWritten, unfit);
        return;
    }
    writeNext();
}

QStringList ParameterSetRun::differences() const
{
    QStringList lines;
    for (const Row& row : rowList) {
        if (row.held != row.written)
            lines.append(tr("parameter %1: wrote %2, the unit holds %3").arg(row.number).arg(row.written).arg(row.held));
    }
    return lines;
}

void ParameterSetRun::writeNext()
{
    emit sigProgress(rowList.size(), values.size());
    if (rowList.size() >= values.size()) {
        const QStringList differing = differences();
        finish(differing.isEmpty() ? Result::Succeeded : Result::Differs, differing.join(QStringLiteral("; ")));
        return;
    }
    const QPair<int, int> value = values.at(rowList.size());
    emit sigWriting(value.first);
    ask(command, [this, value] { command->write(value.first, value.second); });
}

void ParameterSetRun::sltAnswer(int number, int value)
{
    if (!waitsFor(command))
        return;
    const QPair<int, int> wanted = values.at(rowList.size());
    // An answer about another parameter says nothing of this write: written
    // again, which does no harm.
    if (number != wanted.first) {
        stray();
        return;
    }
    answered();
    rowList.append({number, wanted.second, value});
    writeNext();
}
