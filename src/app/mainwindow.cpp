#include "app/mainwindow.h"

#include "access/passwordhash.h"
#include "controls/linkstatuslabel.h"
#include "controls/notice.h"
#include "link/device.h"
#include "store/sharedstore.h"
#include "tabs/tab.h"
#include "tabs/tabcalibration.h"
#include "tabs/tabparameter.h"
#include "tabs/tabtemperature.h"
#include "tabs/tabterminal.h"
#include "tabs/trendview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QHostInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <memory>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    installEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    sltConnectionChanged(false);
    // Before the pages: their snapshots go to the shared store too.
    openSharedStore();

    device = new Device();
    connect(device, &Device::sigConnectionChanged, this, &MainWindow::sltConnectionChanged);
    connect(device, &Device::sigRefused, this, &MainWindow::sltRefused);

    tabCalibration = new TabCalibration(device);
    connect(tabCalibration, &Tab::sigStatusMessage, this, &MainWindow::sltStatusMessage);
    setCentralWidget(tabCalibration);
    // Made now, so that the first notice does not shift the page.
    statusBar()->addPermanentWidget(new LinkStatusLabel(device));
    unsavedLabel = new QLabel(tr("Not saved in the unit"));
    unsavedLabel->setObjectName(QStringLiteral("unsavedLabel"));
    unsavedLabel->setToolTip(tr("The unit holds values that it forgets when it is switched off. Save stores "
                                "them."));
    unsavedLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    statusBar()->addPermanentWidget(unsavedLabel);
    connect(device, &Device::sigUnsavedChanged, this, &MainWindow::showUnsaved);
    connect(device, &Device::sigConnectionChanged, this, &MainWindow::showUnsaved);
    showUnsaved();
    if (sharedStore || !storeError.isEmpty()) {
        storeLabel = new QLabel;
        storeLabel->setObjectName(QStringLiteral("storeLabel"));
        statusBar()->addPermanentWidget(storeLabel);
    }
    if (sharedStore) {
        connect(sharedStore, &SharedStore::sigStateChanged, this, &MainWindow::showStoreState);
        showStoreState();
    } else if (storeLabel) {
        storeLabel->setText(tr("No shared store"));
        storeLabel->setToolTip(storeError);
    }
    // A save that can no longer come (the link closed, the unit gave up
    // answering) leaves the window to be closed again by the user.
    connect(device, &Device::sigConnectionChanged, this, [this](bool connected) {
        if (!connected)
            closeAfterSave = false;
    });
    connect(device, &Device::sigTimeout, this, [this] { closeAfterSave = false; });
    connect(tabCalibration, &Tab::sigSaveFinished, this, [this](bool stored) {
        if (!closeAfterSave)
            return;
        closeAfterSave = false;
        if (stored) {
            unsavedAnswered = true;
            close();
        }
    });
    // Room for the plot beside the controls; the layout's minimum is cramped.
    resize(sizeHint().expandedTo(QSize(1200, 780)));
}

MainWindow::~MainWindow()
{
    // The pages' controls talk to the device while they are torn down.
    delete trendDock;
    delete centralWidget();
    delete device;
}

QRect MainWindow::centredGeometry(const QSize& frame, const QRect& available)
{
    // A frame larger than the free area keeps its title bar on the screen,
    // where the window can still be moved and closed.
    const int x = available.x() + available.width() / 2 - frame.width() / 2;
    const int y = available.y() + available.height() / 2 - frame.height() / 2;
    return QRect(qMax(x, available.x()), qMax(y, available.y()), frame.width(), frame.height());
}

void MainWindow::fitToScreen(const QRect& available)
{
    // The free area is the screen without panels and docks; the frame
    // (title bar, borders) has to fit into it as well.
    const QSize decoration = frameGeometry().size() - size();
    resize(size().boundedTo(available.size() - decoration).expandedTo(minimumSizeHint()));
    move(centredGeometry(frameGeometry().size(), available).topLeft());
}

void MainWindow::sltConnectionChanged(bool connected)
{
    setWindowTitle(tr("Ulvaris Configurator [%1]").arg(connected ? tr("Connected") : tr("Disconnected")));
}

// Shown only while the unit can be told to save; a unit that is gone may
// still hold the values, but nothing here can store them.
void MainWindow::openSharedStore()
{
    StoreAddress address;
    QString error;
    const QString text = StoreAddress::fromSettings(PasswordHash::siteSettingsFile());
    if (!StoreAddress::parse(text, &address, &error)) {
        // The folder of files still keeps every snapshot; the setting is
        // the administrator's to mend.
        storeError = tr("The setting %1 names no store: %2").arg(StoreAddress::settingsKey, error);
        return;
    }
    if (!address.isShared())
        return;
    sharedStore = new SharedStore(address, QHostInfo::localHostName(), QString(), this);
    SharedStore::setCurrent(sharedStore);
}

void MainWindow::showStoreState()
{
    // Said only while it matters: snapshots wait here for the store.
    const bool away = !sharedStore->isReachable();
    storeLabel->setVisible(away);
    storeLabel->setText(tr("Store unreachable: %1 kept here").arg(sharedStore->waiting()));
    storeLabel->setToolTip(tr("The store %1 cannot be reached (%2). Snapshots are kept on this computer and go "
                              "over when it answers again.")
                               .arg(sharedStore->address().text(), sharedStore->lastError()));
}

void MainWindow::showUnsaved()
{
    unsavedLabel->setVisible(device->isOpen() && device->hasUnsavedChanges());
}

void MainWindow::sltRefused(const QString& request)
{
    // The link stays up; the unit only turned this one line down.
    sltStatusMessage(tr("The unit refused \"%1\".").arg(request));
}

void MainWindow::sltStatusMessage(const QString& text)
{
    statusBar()->showMessage(text, 10000);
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

// Closing stops whatever runs on the link; a configuration half-written is
// worth a question, since the unit then holds a mixture of old and new, and
// so are edits that would be lost.
void MainWindow::closeEvent(QCloseEvent* event)
{
    QString risk;
    if (device->isWritingConfiguration()) {
        risk = tr("A configuration is being written to the unit. Closing now stops it and leaves the unit "
                  "with only part of it. Close anyway?");
    } else if (tabTemperature && tabTemperature->hasUnsavedEdits()) {
        risk = tr("The temperature table has changes that are not saved in the unit. Close anyway?");
    }
    if (closeConfirmed || risk.isEmpty()) {
        // A configuration half written is not one to store.
        if (!unsavedAnswered && !device->isWritingConfiguration() && device->isOpen()
            && device->hasUnsavedChanges()) {
            event->ignore();
            askToSaveBeforeClosing();
            return;
        }
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    Notice::confirm(this, tr("Quit"), risk, tr("Close Anyway"), [this] {
        closeConfirmed = true;
        close();
    });
}

void MainWindow::askToSaveBeforeClosing()
{
    if (closeAfterSave)
        return;
    auto* question = new QMessageBox(QMessageBox::Warning, tr("Quit"),
                                     tr("The unit holds changes that are not saved in it. It forgets them when it "
                                        "is switched off. Save them in the unit before closing?"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setDefaultButton(QMessageBox::Save);
    connect(question, &QMessageBox::finished, this, [this, question] {
        const QMessageBox::StandardButton choice = question->standardButton(question->clickedButton());
        if (choice == QMessageBox::Discard) {
            unsavedAnswered = true;
            close();
        } else if (choice == QMessageBox::Save) {
            closeAfterSave = true;
            closeConfirmed = false;
            statusBar()->showMessage(tr("Saving in the unit; the window closes when it has stored its settings."));
            tabCalibration->saveSettings();
        } else {
            // Cancelled: a later close asks everything again.
            closeConfirmed = false;
        }
    });
    Notice::closeWhenLinkDrops(question, device);
    question->open();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12)
        login();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::login()
{
    if ((loginDialog && loginDialog->isVisible()) || checkingLogin)
        return;
    // Each wrong password in a row doubles the wait before the next try, so
    // that guessing takes long.
    const qint64 wait = failedLogins > 0 ? loginWait(failedLogins) - lastFailedLogin.elapsed() : 0;
    if (wait > 0) {
        const int seconds = int((wait + 999) / 1000);
        Notice::show(this, QMessageBox::Warning, tr("Login"),
                     tr("Wrong password. Please wait %n second(s) before the next try.", nullptr, seconds));
        return;
    }
    loginDialog = new QInputDialog(this);
    loginDialog->setAttribute(Qt::WA_DeleteOnClose);
    loginDialog->setWindowTitle(tr("Login"));
    loginDialog->setLabelText(tr("Password:"));
    loginDialog->setTextEchoMode(QLineEdit::Password);
    connect(loginDialog, &QInputDialog::textValueSelected, this, &MainWindow::sltPasswordEntered);
    loginDialog->open();
}

qint64 MainWindow::loginWait(int failures)
{
    return 1000LL << qMin(failures - 1, 6);
}

void MainWindow::sltPasswordEntered(const QString& text)
{
    // A digest of 600,000 rounds takes a second or more to check, two for a
    // wrong password: checked beside the event loop, so that the window
    // stays alive and the link keeps polling meanwhile.
    checkingLogin = true;
    setCursor(Qt::BusyCursor);
    auto level = std::make_shared<Access::Level>(Access::None);
    QThread* check = QThread::create([text, level] { *level = PasswordHash::accessLevel(text); });
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    connect(check, &QThread::finished, this, [this, level] { applyLogin(*level); });
    check->start();
}

void MainWindow::applyLogin(Access::Level level)
{
    checkingLogin = false;
    unsetCursor();
    if (level == Access::None) {
        ++failedLogins;
        lastFailedLogin.start();
        Notice::show(this, QMessageBox::Warning, tr("Login"), tr("Wrong password."));
    } else {
        createTabs(level == Access::Service);
        failedLogins = 0;
        device->setAccessLevel(level);
        tabCalibration->setServiceMode(true);
    }
    emit sigLoginChecked(level);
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
    for (Tab* page : {static_cast<Tab*>(tabParameter), static_cast<Tab*>(tabTerminal),
                      static_cast<Tab*>(tabTemperature)})
        connect(page, &Tab::sigStatusMessage, this, &MainWindow::sltStatusMessage);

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

    createTrendView();
    auto* trendButton = new QToolButton;
    trendButton->setObjectName(QStringLiteral("trendButton"));
    trendButton->setDefaultAction(trendDock->toggleViewAction());
    tabWidget->setCornerWidget(trendButton, Qt::TopRightCorner);

    setCentralWidget(tabWidget);
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::sltCurrentTabChanged);
}

void MainWindow::createTrendView()
{
    if (trendDock)
        return;
    trendView = new TrendView(device, tabCalibration->distanceCurve());
    connect(trendView, &TrendView::sigStatusMessage, this, &MainWindow::sltStatusMessage);
    statusBar()->addPermanentWidget(trendView->recordingIndicator());
    trendDock = new QDockWidget(tr("Trend"), this);
    trendDock->setObjectName(QStringLiteral("trendDock"));
    trendDock->setWidget(trendView);
    // Hidden before it joins the window, which would otherwise show it.
    trendDock->hide();
    addDockWidget(Qt::BottomDockWidgetArea, trendDock);
    QAction* toggle = trendDock->toggleViewAction();
    toggle->setToolTip(tr("Live values over time, their statistics and a recording (Ctrl+T)"));
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    addAction(toggle);
    // One reader of a value on the line: the calibration page shows the
    // trend's readings of the channels the trend reads, and its plot's
    // operating point follows them.
    connect(trendView, &TrendView::sigChannelsRead, tabCalibration, &TabCalibration::setFedChannels);
    connect(trendView, &TrendView::sigReading, tabCalibration, &TabCalibration::showReading);
    // The dock's own visibility, not the action's check mark, which a
    // screen reader can toggle alone; and once the event loop runs again,
    // since floating the dock hides and shows it at once, which is no
    // closing.
    connect(
        trendDock, &QDockWidget::visibilityChanged, this,
        [this] {
            const bool open = !trendDock->isHidden();
            trendView->setOpen(open);
            if (open && !trendDockSized && !trendDock->isFloating()) {
                trendDockSized = true;
                // The dock would take what its chart and table ask for and
                // squeeze the characteristic plot flat; a third of the
                // window leaves both room. The user's own size stays.
                const int share = qMax(height() / 3, trendDock->minimumSizeHint().height());
                resizeDocks({trendDock}, {share}, Qt::Vertical);
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::sltCurrentTabChanged(int tab)
{
    for (int i = 0; i < tabWidget->count(); ++i) {
        if (auto* page = qobject_cast<Tab*>(tabWidget->widget(i)))
            page->setActive(i == tab);
    }
}
