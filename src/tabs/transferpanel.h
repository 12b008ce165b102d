#ifndef TRANSFERPANEL_H
#define TRANSFERPANEL_H

#include "link/device.h"

#include <QGroupBox>

class Comparison;
class Curve;
class ImportSession;
class QProgressBar;
class QPushButton;
class Snapshots;

// Export, import with its review, and the history of snapshots with their
// restore; the progress bar follows whichever transfer runs. The results of
// the transfers started here are shown here.
class TransferPanel : public QGroupBox
{
    Q_OBJECT

public:
    // `snapshots` keeps the unit before an import or a restore writes;
    // `curve` shows distances in millimetres, as the page does.
    TransferPanel(Device* device, Snapshots* snapshots, Curve* curve, QWidget* parent = nullptr);

    // The curve that converts distances to millimetres, null while the page
    // shows another curve than the one the unit measures with.
    void setScale(Curve* curve);

private:
    static QString fileFilter();
    void sltExport();
    void sltImport();
    void sltHistory();
    // A session for the next import or restore; null while one is under
    // way (its review is open).
    ImportSession* newSession();
    void sltReview(const Comparison& comparison);
    void sltMessage(Device::MessageLevel level, const QString& title, const QString& text);
    void sltRunning(bool running);
    void sltProgress(int done, int total);

    Device* device;
    Snapshots* snapshots;
    Curve* curve;
    ImportSession* importSession = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* historyButton = nullptr;
    QProgressBar* transferProgress = nullptr;
};

#endif
