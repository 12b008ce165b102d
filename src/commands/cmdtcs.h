#ifndef CMDTCS_H
#define CMDTCS_H

#include "link/command.h"

#include <QList>
#include <QPair>

// Pairs of oscillator signal (raw, 65535 = 100 %) and temperature
// coefficient (% per 1000 K), in the order the unit sent them.
using TemperatureCurve = QList<QPair<int, int>>;

// Reads, writes and clears the temperature compensation curve ("TCS").
class CmdTcs : public Command
{
    Q_OBJECT

public:
    explicit CmdTcs(Device* device);

    void read();
    void clear();
    // Pairs (0, 0) after the first are empty rows and are left out.
    void write(const TemperatureCurve& curve);

    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    void sigCurveRead(const TemperatureCurve& curve);
};

#endif
