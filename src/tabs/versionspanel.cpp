/*
 * Shows the program's compiled-in version beside the firmware version the unit reports. The
 * firmware label is filled later, when the version command's signal delivers the text after
 * refresh() asks for it, and clear() empties it again when the unit goes away.
 */
#include "tabs/versionspanel.h"

#include "commands/cmdversion.h"
#include "version.h"

#include <QGridLayout>
#include <QLabel>

VersionsPanel::VersionsPanel(Device* device, QWidget* parent)
    : QGroupBox(tr("Versions"), parent)
{
    versionCommand = new CmdVersion(device);
    firmwareLabel = new QLabel;
    firmwareLabel->setObjectName(QStringLiteral("firmwareLabel"));
    // The label takes the read text directly, so no slot of this panel handles the answer, and a
    // later read simply replaces the shown text.
    connect(versionCommand, &CmdVersion::sigVersnRead, firmwareLabel, &QLabel::setText);
    setFixedWidth(280);

    auto* layout = new QGridLayout(this);
    auto* softwareName = new QLabel(tr("Software:"));
    softwareName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(softwareName, 0, 0);
    auto* softwareLabel = new QLabel(QStringLiteral(ULVARIS_VERSION));
    softwareLabel->setObjectName(QStringLiteral("softwareLabel"));
    layout->addWidget(softwareLabel, 0, 1);
    auto* firmwareName = new QLabel(tr("Firmware:"));
    firmwareName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(firmwareName, 1, 0);
    layout->addWidget(firmwareLabel, 1, 1);
    layout->setColumnMinimumWidth(1, 170);
}

void VersionsPanel::refresh()
{
    versionCommand->read();
}

void VersionsPanel::clear()
{
    firmwareLabel->clear();
}
