#ifndef CMDCURVE_H
#define CMDCURVE_H

#include "link/command.h"
#include "unit/curveinfo.h"

#include <QPoint>
#include <QVector>

class CmdCinfo;

// Reads a whole curve (CINFO, then DIPC), writes the user curve (curve 0),
// and teaches or deletes points of it (DIPINS, DIPDEL). Every answer, curve
// or point change, is delivered as points plus a header.
class CmdCurve : public Command
{
    Q_OBJECT

public:
    explicit CmdCurve(Device* device);

    void write(const QVector<QPoint>& points, const CurveInfo& info);

    QRegularExpressionMatch match(const QString& line) const override;
    void take(const QString& line, const QRegularExpressionMatch& answer) override;

public slots:
    void sltReadCurve(int index);
    // The argument is the raw distance (x) of the point.
    void sltDeletePoint(int index);
    void sltTeach(int value);

signals:
    // x is the raw distance, y the raw signal.
    void sigCurveRead(const QVector<QPoint>& data, const CurveInfo& info);

private slots:
    void sltCinfoRead(const QString& name, int len);

private:
    CmdCinfo* cinfo;
    int readIndex = 0;
};

#endif
