#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>

class Device;
class QTabWidget;
class TabCalibration;
class TabParameter;
class TabTemperature;
class TabTerminal;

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
    static QRect centredGeometry(const QSize& frame, const QSize& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void sltCurrentTabChanged(int tab);
    void sltConnectionChanged(bool connected);
    void sltRefused(const QString& request);

private:
    void login();
    void createTabs(bool all);

    Device* device = nullptr;
    QTabWidget* tabWidget = nullptr;
    TabCalibration* tabCalibration = nullptr;
    TabParameter* tabParameter = nullptr;
    TabTerminal* tabTerminal = nullptr;
    TabTemperature* tabTemperature = nullptr;
};

#endif
