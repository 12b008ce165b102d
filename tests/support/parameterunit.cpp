/*
 * Installs a request handler on a FakeUnit that emulates stored parameters; the handler reads the
 * public maps and flag at each request, so a test may change them between requests.
 */
#include "parameterunit.h"

#include "fakeunit.h"

#include <QRegularExpression>

ParameterUnit::ParameterUnit(FakeUnit& unit)
{
    unit.setHandler([this](const QString& request) {
        static const QRegularExpression read(QStringLiteral("^PAR (\\d+)$"));
        static const QRegularExpression write(QStringLiteral("^PAR (\\d+), (-?\\d+)$"));
        QRegularExpressionMatch match = write.match(request);
        if (match.hasMatch()) {
            // A write stores its value first and then falls through with its match, so it gets the
            // same reply as a read of that number; a number never stored reads as 0.
            values[match.captured(1).toInt()] = match.captured(2).toInt();
        } else {
            match = read.match(request);
        }
        if (match.hasMatch()) {
            const int number = match.captured(1).toInt();
            return FakeUnit::ok(QStringLiteral("PAR %1, %2").arg(number).arg(values.value(number)));
        }
        if (answers.contains(request))
            return FakeUnit::ok(answers.value(request));
        static const QRegularExpression describe(QStringLiteral("^PINFO (\\d+)$"));
        match = describe.match(request);
        if (describeValues && match.hasMatch()) {
            const int number = match.captured(1).toInt();
            return FakeUnit::ok(QStringLiteral("pinfo %1,\"P%1\",\"RW\",0,65535,%2")
                                    .arg(number).arg(values.value(number)));
        }
        return FakeUnit::nak();
    });
}
