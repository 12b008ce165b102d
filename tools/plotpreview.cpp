// plot-preview OUTPUT.png [WIDTH HEIGHT]
//
// Renders the calibration page's characteristic plot as a service technician
// sees it: a typical sensor curve, the output range, the switching thresholds
// and a settled operating point. Run it with QT_QPA_PLATFORM=offscreen where
// there is no display.

#include "commands/cmdcurve.h"
#include "controls/plot.h"
#include "link/device.h"
#include "models/curve.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

#include <cmath>

namespace {

// A curve answer as the unit sends it: an oscillator signal that rises and
// flattens with the distance, over 0.5 to 4.0 mm.
QString curveAnswer()
{
    const int min = 5;
    const int max = 40;
    const int count = 15;
    QString answer = QStringLiteral("DIPC 3,\"Sensor M12\",30000,1200,150,%1,%2,%3")
                         .arg(min).arg(max).arg(count);
    for (int i = 0; i < count; ++i) {
        const int rawDistance = static_cast<int>(std::lround(65535.0 * i / (count - 1)));
        const double mm = (min + (max - min) * i / double(count - 1)) / 10.0;
        const double percent = 4.0 + 92.0 * (1.0 - std::exp(-(mm - 0.3) / 1.1));
        const int rawSignal = static_cast<int>(std::lround(percent * 65535.0 / 100.0));
        answer += QStringLiteral(",%1,%2").arg(rawSignal).arg(rawDistance);
    }
    return answer;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 4) {
        QTextStream(stderr) << "usage: plot-preview OUTPUT.png [WIDTH HEIGHT]\n";
        return 2;
    }

    // No unit: the curve's own command parses the answer a unit would send.
    Device device;
    Curve curve(&device);
    device.findChild<CmdCurve*>()->process(curveAnswer());

    Plot plot(&curve);
    plot.resize(args.size() == 4 ? args.at(2).toInt() : 800,
                args.size() == 4 ? args.at(3).toInt() : 520);
    // What the calibration page sets for a 0 to 10 V unit in service mode.
    plot.setAxisTitle(QwtPlot::yLeft, QStringLiteral("Uout [V]"));
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 10.0);
    plot.setAxisMaxMajor(QwtPlot::yLeft, 10);
    plot.showCharacteristic(true);
    plot.setMarkersVisible(true);

    // An output range inside the axis, so that its markers are not hidden
    // by the canvas frame.
    const double lowerDistance = 1.0;
    const double upperDistance = 3.5;
    const double lowerOutput = 1.0;
    const double upperOutput = 9.0;
    plot.sltSetOutLowerLimit(lowerOutput);
    plot.sltSetOutUpperLimit(upperOutput);
    plot.sltSetIntLowerLimit(lowerDistance);
    plot.sltSetIntUpperLimit(upperDistance);
    plot.sltSetSwitchLower(1.5);
    plot.sltSetSwitchUpper(3.0);
    // Live readings that settle at 2.2 mm, with the output the unit drives there.
    const double distance = 2.2;
    const double output = lowerOutput + (distance - lowerDistance) * (upperOutput - lowerOutput)
                                            / (upperDistance - lowerDistance);
    for (int i = 0; i < 3; ++i) {
        plot.sltSetDistance(distance);
        plot.sltSetOutput(output);
    }

    plot.show();
    // The plot redraws once more 200 ms after the characteristic is shown.
    settle(400);

    if (!plot.grab().save(args.at(1))) {
        QTextStream(stderr) << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
