#include "app/mainwindow.h"

#include "app/passwordhash.h"
#include "app/tab.h"
#include "device/device.h"
#include "device/settingskeys.h"
#include "tabs/tabcalibration.h"
#include "tabs/tabparameter.h"
#include "tabs/tabtemperature.h"
#include "tabs/tabterminal.h"

#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

namespace {
// Digests of the factory passwords; a site may replace them in the settings.
const char defaultServiceHash[] =
    "pbkdf2-sha256$20000$dWx2YXJpcy1zZXJ2aWNlMQ==$yrVFCTw9mtDTe6GgtXEOe74ihpprW3j9I/vqybpkZ7M=";
const char defaultCalibrationHash[] =
    "pbkdf2-sha256$20000$dWx2YXJpcy1jYWxpYi0wMQ==$1kQWB9iuoC6/FC+K+3ZyM2pZ1iDh14N4Zr7l3IviR0g=";
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    installEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    sltConnectionChanged(false);

    device = new Device();
    connect(device, &Device::sigConnectionChanged, this, &MainWindow::sltConnectionChanged);
    connect(device, &Device::sigRefused, this, &MainWindow::sltRefused);

    tabCalibration = new TabCalibration(device);
    setCentralWidget(tabCalibration);
    // Made now, so that the first notice does not shift the page.
    statusBar();
    // Room for the plot beside the controls; the layout's minimum is cramped.
    resize(sizeHint().expandedTo(QSize(1200, 780)));
}

MainWindow::~MainWindow()
{
    // The pages' controls talk to the device while they are torn down.
    delete centralWidget();
    delete device;
}

QRect MainWindow::centredGeometry(const QSize& frame, const QSize& screen)
{
    return QRect(screen.width() / 2 - frame.width() / 2,
                 screen.height() / 2 - frame.height() / 2,
                 frame.width(), frame.height());
}

void MainWindow::sltConnectionChanged(bool connected)
{
    setWindowTitle(tr("Ulvaris Configurator [%1]")
                       .arg(connected ? QStringLiteral("Connected")
                                      : QStringLiteral("Disconnected")));
}

void MainWindow::sltRefused(const QString& request)
{
    // The link stays up; the unit only turned this one line down.
    statusBar()->showMessage(tr("The unit refused \"%1\".").arg(request), 10000);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While the frame is held the event loop does not serve the port, so the
    // pause must not count as missing answers.
    if (event->type() == QEvent::NonClientAreaMouseButtonPress)
        device->setTimeoutEnabled(false);
    else if (event->type() == QEvent::NonClientAreaMouseButtonRelease)
        device->setTimeoutEnabled(true);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12)
        login();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::login()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Login"), tr("Password:"),
                                               QLineEdit::Password, QString(), &ok);
    if (!ok)
        return;

    QSettings settings;
    int level = 0;
    if (PasswordHash::verify(text, settings.value(SettingsKeys::servicePassword,
                                                  QString::fromLatin1(defaultServiceHash)).toString())) {
        createTabs(true);
        level = 2;
    } else if (PasswordHash::verify(text, settings.value(SettingsKeys::calibrationPassword,
                                                         QString::fromLatin1(defaultCalibrationHash)).toString())) {
        createTabs(false);
        level = 1;
    } else {
        return;
    }
    device->setAccessLevel(level);
    tabCalibration->setServiceMode(true);
}

void MainWindow::createTabs(bool all)
{
    // A later login replaces the tab widget; the calibration page moves into
    // the new one before setCentralWidget deletes the old one with its pages.
    tabWidget = new QTabWidget();
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    tabParameter = new TabParameter(device);
    tabTerminal = new TabTerminal(device);
    tabTemperature = new TabTemperature(device);

    tabWidget->addTab(tabCalibration, tr("Calibration"));
    tabWidget->addTab(tabTemperature, tr("Temperature"));
    if (all) {
        tabWidget->addTab(tabParameter, tr("Parameters"));
        tabWidget->addTab(tabTerminal, tr("Terminal"));
    } else {
        // Pages that are not shown still belong to the window.
        tabParameter->setParent(tabWidget);
        tabTerminal->setParent(tabWidget);
        tabParameter->hide();
        tabTerminal->hide();
    }

    setCentralWidget(tabWidget);
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::sltCurrentTabChanged);
}

void MainWindow::sltCurrentTabChanged(int tab)
{
    for (int i = 0; i < tabWidget->count(); ++i) {
        if (auto* page = qobject_cast<Tab*>(tabWidget->widget(i)))
            page->setActive(i == tab);
    }
}
