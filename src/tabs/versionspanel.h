#ifndef VERSIONSPANEL_H
#define VERSIONSPANEL_H

#include <QGroupBox>

class CmdVersion;
class Device;
class QLabel;

// This program's version beside the unit's firmware version.
class VersionsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit VersionsPanel(Device* device, QWidget* parent = nullptr);

    // Reads the firmware version from the unit.
    void refresh();
    // Forgets the firmware version of a unit no longer connected.
    void clear();

private:
    CmdVersion* versionCommand = nullptr;
    QLabel* firmwareLabel = nullptr;
};

#endif
