// screenshots [--port PORT] [--language LANG] [--size WIDTHxHEIGHT] FOLDER
//
// Makes the README's pictures from the running program: the calibration page
// connected to a unit, and the review of an import. It drives the main window
// as the window tests do (login, port box, Connect, file dialog) against the
// unit simulator, which it starts unless --port names a unit that is already
// there. Run it with QT_QPA_PLATFORM=offscreen; scripts/screenshots.sh does.

#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "commands/cmdpar.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "runs/readrun.h"
#include "simprocess.h"
#include "statefile.h"
#include "tabs/comparedialog.h"
#include "tabs/tabcalibration.h"
#include "testlogin.h"
#include "unit/configuration.h"
#include "unit/configurationfile.h"
#include "unit/parameternumbers.h"
#include "unitstate.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QDomDocument>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <functional>
#include <memory>

namespace {

// Long enough for a loaded machine; each wait ends as soon as its condition
// holds, so a healthy run never comes near it.
const int patienceMs = 60000;

// A fixed measuring noise: the pictures then come out the same on every run.
const QString simSeed = QStringLiteral("1");
// Only ever stored in the tool's own settings folder.
const QString password = QStringLiteral("screenshots");

// After a service login the calibration page needs this much to show all its
// groups without a scroll bar and the live readings uncut.
const QString defaultSize = QStringLiteral("1480x1100");

// Filter Time and Averaging, which the rest of the program gives no name.
const int filterTime = 8;
const int averaging = 9;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool fail(const QString& message)
{
    err() << "screenshots: " << message << Qt::endl;
    return false;
}

// The offscreen platform says so for every window it shows; here it means
// nothing.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    err() << qFormatLogMessage(type, context, message) << Qt::endl;
}

bool waitUntil(const QString& what, const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, patienceMs) || fail(QStringLiteral("gave up waiting for ") + what);
}

bool save(QWidget* widget, const QString& path)
{
    if (!widget->grab().save(path, "PNG"))
        return fail(QStringLiteral("cannot write ") + path);
    err() << "wrote " << QDir::current().relativeFilePath(path) << Qt::endl;
    return true;
}

QwtPlotCurve* characteristicOf(Plot* plot)
{
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        if (item->title().text() == QLatin1String("Device Characteristic"))
            return static_cast<QwtPlotCurve*>(item);
    }
    return nullptr;
}

// A unit as a technician finds it after a teach-in: the user curve in use,
// taught at every other point of the sensor's own curve. A factory unit's user
// curve is empty, which would leave the plot and the page's output controls
// without anything to show.
bool writeTaughtUnit(const QString& path)
{
    UnitState state = UnitState::factory();
    const SimCurve& sensor = state.curves.at(state.value(Par::ConfiguredSensor));
    SimCurve& user = state.curves[0];
    user.min = sensor.min;
    user.max = sensor.max;
    user.points.clear();
    for (int i = 0; i < sensor.points.size(); i += 2)
        user.points.append(sensor.points.at(i));
    state.set(Par::ConfiguredSensor, 0);
    // A live-zero output of 2 to 10 V, which keeps the operating point off
    // the axis while the target sits before the range.
    state.set(Par::OutputAtLower, state.parameters.at(Par::OutputAtUpper).maximum / 5);
    QString error;
    return StateFile::save(state, path, &error)
           || fail(QStringLiteral("cannot write %1: %2").arg(path, error));
}

QwtPlotMarker* markerOf(Plot* plot, const QString& title)
{
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotMarker)) {
        if (item->title().text() == title)
            return static_cast<QwtPlotMarker*>(item);
    }
    return nullptr;
}

// The unit's configuration with a few rows changed as a file from another
// bench might have them: one setting that fits, one the unit cannot take and
// a distance.
bool writeChangedConfiguration(Device* device, const QString& path)
{
    std::unique_ptr<ReadRun> run(device->readConfiguration());
    if (!waitUntil(QStringLiteral("the unit's configuration"), [&] { return run->isFinished(); }))
        return false;
    if (!run->succeeded())
        return fail(QStringLiteral("reading the unit failed"));
    const UnitConfiguration& unit = run->unit();
    Configuration configuration = unit.configuration();
    for (Configuration::Parameter& parameter : configuration.parameters) {
        const ParameterInfo* info = unit.description(parameter.number);
        if (!info)
            continue;
        if (parameter.number == filterTime)
            parameter.value = qMin(parameter.value * 2 + 10, info->maximum);
        else if (parameter.number == averaging)
            parameter.value = qMax(100, info->maximum + 1);
        else if (parameter.number == Par::LowerLimit)
            parameter.value = qMin(parameter.value + (info->maximum - info->minimum) / 20, info->maximum);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !ConfigurationFile::save(file, configuration.toDocument()))
        return fail(QStringLiteral("cannot write ") + path);
    return true;
}

bool calibrationPicture(MainWindow& window, const QString& port, const QString& path)
{
    TabCalibration* page = window.calibrationPage();
    auto* portBox = page->findChild<QComboBox*>(QStringLiteral("portBox"));
    const int portIndex = portBox->findText(port);
    if (portIndex < 0)
        return fail(QStringLiteral("the port box does not list ") + port);
    portBox->setCurrentIndex(portIndex);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
    Device* device = window.linkDevice();
    if (!waitUntil(QStringLiteral("the link"), [device] { return device->isOpen(); }))
        return false;
    const QString statusAtConnect = window.findChild<QLabel*>(QStringLiteral("linkStatusLabel"))->text();

    auto* firmware = page->findChild<QLabel*>(QStringLiteral("firmwareLabel"));
    if (!waitUntil(QStringLiteral("the firmware version"), [firmware] { return !firmware->text().isEmpty(); }))
        return false;
    // A number with its unit, in either language's decimal mark.
    const QRegularExpression reading(QStringLiteral("^-?\\d+([.,]\\d+)? \\S*$"));
    for (ValueLabel* label : page->findChildren<ValueLabel*>()) {
        if (label->objectName() == QLatin1String("configuredSensorLabel") || !label->isVisibleTo(&window))
            continue;
        if (!waitUntil(QStringLiteral("the live values"),
                       [&] { return reading.match(label->text()).hasMatch(); }))
            return false;
    }

    // The page shows the curve in use, as a technician picks it in the
    // curve box (the user curve is the first).
    CmdPar command(device);
    int active = -1;
    QObject::connect(&command, &CmdPar::sigParRead, &command, [&active](int number, int value) {
        if (number == Par::ConfiguredSensor)
            active = value;
    });
    command.read(Par::ConfiguredSensor);
    if (!waitUntil(QStringLiteral("the configured sensor"), [&active] { return active >= 0; }))
        return false;
    auto* curveBox = page->findChild<QComboBox*>(QStringLiteral("curveBox"));
    if (!waitUntil(QStringLiteral("the curve list"), [&] { return curveBox->count() > active; }))
        return false;
    curveBox->setCurrentIndex(active);

    auto* plot = page->findChild<Plot*>(QStringLiteral("plot"));
    QwtPlotCurve* characteristic = characteristicOf(plot);
    if (!characteristic)
        return fail(QStringLiteral("the plot has no characteristic"));
    if (!waitUntil(QStringLiteral("the characteristic"), [characteristic] { return characteristic->dataSize() >= 2; }))
        return false;
    // Distances read before the curve was are scaled by an empty one and
    // land far off its range until they are read again; the operating point
    // stays at the origin until the readings have settled.
    QwtPlotMarker* point = markerOf(plot, QStringLiteral("Current"));
    if (!point)
        return fail(QStringLiteral("the plot has no operating point"));
    if (!waitUntil(QStringLiteral("the distances on the curve's scale"), [plot, point] {
            const QwtInterval range = plot->axisInterval(QwtPlot::xBottom);
            if (point->value() == QPointF() || !range.contains(point->xValue()))
                return false;
            for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotMarker)) {
                auto* marker = static_cast<QwtPlotMarker*>(item);
                if (marker->lineStyle() == QwtPlotMarker::VLine && !range.contains(marker->xValue()))
                    return false;
            }
            return true;
        }))
        return false;
    // The status bar counts the requests once a second.
    auto* status = window.findChild<QLabel*>(QStringLiteral("linkStatusLabel"));
    if (!waitUntil(QStringLiteral("the link's figures"), [&] { return status->text() != statusAtConnect; }))
        return false;

    plot->replot();
    QCoreApplication::processEvents();
    return save(&window, path);
}

bool reviewPicture(MainWindow& window, const QString& file, const QString& path)
{
    TabCalibration* page = window.calibrationPage();
    if (!writeChangedConfiguration(window.linkDevice(), file))
        return false;
    answerNextFileDialog(file);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);

    CompareDialog* review = nullptr;
    if (!waitUntil(QStringLiteral("the review"), [&] {
            for (CompareDialog* dialog : page->findChildren<CompareDialog*>()) {
                if (dialog->isVisible())
                    review = dialog;
            }
            return review != nullptr;
        }))
        return false;
    auto* rows = review->findChild<QTreeWidget*>(QStringLiteral("differences"));
    // Wide enough for every column's text, the notes too, which the dialog
    // leaves to the last column's stretch.
    if (rows) {
        int columns = 0;
        for (int column = 0; column < rows->columnCount(); ++column) {
            rows->resizeColumnToContents(column);
            columns += rows->columnWidth(column);
        }
        const int width = qMax(560, columns + review->width() - rows->viewport()->width() + 16);
        const int height = review->hasHeightForWidth() ? review->heightForWidth(width) : -1;
        review->resize(width, height > 0 ? height : review->height());
    }
    QCoreApplication::processEvents();
    const bool saved = rows && rows->topLevelItemCount() > 0 ? save(review, path)
                                                              : fail(QStringLiteral("the review lists nothing"));
    review->reject();
    return saved;
}

}

int main(int argc, char* argv[])
{
    // Settings, the login's digest and the snapshots stay in a folder of the
    // tool's own, away from the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qInstallMessageHandler(quietOffscreen);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setOrganizationDomain(QStringLiteral("kavendra.de"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));
    // The offscreen platform's own default is a 12 pt font that is not
    // installed, on a screen of 100 dpi: the window would look coarser than
    // on any desktop. 10 pt is what common desktops use.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes the README's pictures of the main window: FOLDER/calibration.png and FOLDER/import-review.png "
        "(with a language other than English, calibration-LANG.png and import-review-LANG.png)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("A unit (simulator) already running there; by default the "
                                                       "tool starts the simulator itself."),
                                        QStringLiteral("port"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Language of the window (default: en)."),
                                            QStringLiteral("lang"), QStringLiteral("en"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Size of the main window (default: %1).").arg(defaultSize),
                                        QStringLiteral("WIDTHxHEIGHT"), defaultSize);
    parser.addOptions({portOption, languageOption, sizeOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Where the pictures go."));
    parser.process(app);
    const QStringList folders = parser.positionalArguments();
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize windowSize(size.value(0).toInt(), size.value(1).toInt());
    if (folders.size() != 1 || size.size() != 2 || windowSize.width() <= 0 || windowSize.height() <= 0) {
        err() << parser.helpText();
        return 2;
    }
    const QString language = parser.value(languageOption);
    const QLocale locale(language);
    if (language != QLatin1String("en") && locale.language() == QLocale::C) {
        err() << "screenshots: unknown language " << language << Qt::endl;
        return 2;
    }
    QDir folder(folders.first());
    if (!folder.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot make ") + folder.path());
        return 1;
    }
    const QString suffix = language == QLatin1String("en") ? QString() : QLatin1Char('-') + language;

    // Texts and numbers in the language asked for, whatever the machine's;
    // English is the program's own, without a catalogue.
    const QLocale chosen = language == QLatin1String("en") ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
    QLocale::setDefault(chosen);
    const Translations translations(chosen);

    // The service login shows every panel and page.
    QSettings().setValue(SettingsKeys::servicePassword, PasswordHash::make(password, "screenshots", 1000));

    SimProcess sim;
    QString port = parser.value(portOption);
    if (port.isEmpty()) {
        if (SimProcess::program().isEmpty())
            qputenv("ULVARIS_SIM", ULVARIS_SIM_PROGRAM);
        const QString state = home.filePath(QStringLiteral("unit.json"));
        if (!writeTaughtUnit(state))
            return 1;
        // The factory's serial number instead of one per process, which
        // would change the pictures on every run.
        const QString serial = QString::number(UnitState::factory().value(Par::SerialNumber));
        if (!sim.start({QStringLiteral("--seed"), simSeed, QStringLiteral("--serial"), serial,
                        QStringLiteral("--state"), state})) {
            fail(QStringLiteral("the simulator did not start: ") + SimProcess::program());
            return 1;
        }
        port = sim.portName();
    }
    // The port box lists it from its first fill, as it does the demo's.
    qputenv("ULVARIS_EXTRA_PORTS", port.toLocal8Bit());

    MainWindow window;
    window.resize(windowSize);
    window.show();
    login(window, password);
    if (!window.tabs()) {
        fail(QStringLiteral("the login failed"));
        return 1;
    }

    const bool made = calibrationPicture(window, port, folder.filePath(QStringLiteral("calibration%1.png").arg(suffix)))
                      && reviewPicture(window, home.filePath(QStringLiteral("bench.xml")),
                                       folder.filePath(QStringLiteral("import-review%1.png").arg(suffix)));
    window.linkDevice()->close();
    return made ? 0 : 1;
}
