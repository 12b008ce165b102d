#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "access/accesslevel.h"

#include <QElapsedTimer>
#include <QInputDialog>
#include <QMainWindow>
#include <QPointer>

class Device;
class QDockWidget;
class QLabel;
class QTabWidget;
class SharedStore;
class TabCalibration;
class TabParameter;
class TabTemperature;
class TabTerminal;
class TrendView;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Device* linkDevice() const { return device; }
    QTabWidget* tabs() const { return tabWidget; }
    TabCalibration* calibrationPage() const { return tabCalibration; }

    // Places a window of the given frame size in the middle of a screen.
    // Where a frame of this size stands centred in the screen's free area.
    static QRect centredGeometry(const QSize& frame, const QRect& available);
    // Shrinks the first size to the free area where needed and centres the
    // window in it; called once the window is shown and has its frame.
    void fitToScreen(const QRect& available);

signals:
    // A password typed into the login has been checked; `level` is what it
    // opened (Access::None for a wrong one).
    void sigLoginChecked(int level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void sltCurrentTabChanged(int tab);
    void sltConnectionChanged(bool connected);
    void sltRefused(const QString& request);
    void sltStatusMessage(const QString& text);
    void sltPasswordEntered(const QString& text);

private:
    void login();
    void applyLogin(Access::Level level);
    // How long the n-th wrong password in a row locks the login.
    static qint64 loginWait(int failures);
    void createTabs(bool all);
    // Made at the first login, and kept with its recording through later ones.
    void createTrendView();
    void showUnsaved();
    void openSharedStore();
    void showStoreState();
    // Asks whether the changes the unit has not stored are to be saved before
    // the window closes.
    void askToSaveBeforeClosing();

    Device* device = nullptr;
    QTabWidget* tabWidget = nullptr;
    TabCalibration* tabCalibration = nullptr;
    TabParameter* tabParameter = nullptr;
    TabTerminal* tabTerminal = nullptr;
    TabTemperature* tabTemperature = nullptr;
    QDockWidget* trendDock = nullptr;
    TrendView* trendView = nullptr;
    // The dock got its first height; later openings keep the user's.
    bool trendDockSized = false;
    QPointer<QInputDialog> loginDialog;
    int failedLogins = 0;
    // A password is being checked; another login waits for the answer.
    bool checkingLogin = false;
    QElapsedTimer lastFailedLogin;
    bool closeConfirmed = false;
    QLabel* unsavedLabel = nullptr;
    // Where the site shares records and snapshots, if it does.
    SharedStore* sharedStore = nullptr;
    QLabel* storeLabel = nullptr;
    QString storeError;
    // The user chose what becomes of the unit's unsaved changes on closing.
    bool unsavedAnswered = false;
    // A save asked for on closing is under way; the window closes when the
    // unit has stored its settings.
    bool closeAfterSave = false;
};

#endif
