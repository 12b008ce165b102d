#include "tabs/tabparameter.h"

#include "commands/cmdany.h"
#include "controls/parameterdelegate.h"
#include "models/parametermodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TabParameter::TabParameter(Device* device)
    : Tab(device)
    , resetCommand(new CmdAny(device))
{
    connect(resetCommand, &CmdAny::sigResponse, this, &TabParameter::sltResetDone);
    saveCommand = new CmdAny(device);
    connect(saveCommand, &CmdAny::sigResponse, this, [this] { reportSave(saveCommand->failed()); });

    model = new ParameterModel(device);
    view = new QTableView;
    view->setObjectName(QStringLiteral("view"));
    view->setAccessibleName(tr("Parameters of the unit"));
    view->setModel(model);
    view->setItemDelegateForColumn(ParameterModel::valueColumn,
                                   new ParameterDelegate(ParameterModel::minimumColumn,
                                                         ParameterModel::maximumColumn, view));
    // The names take the width that the numbers leave.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->horizontalHeader()->setMinimumSectionSize(60);
    view->verticalHeader()->setDefaultSectionSize(20);

    auto* resetButton = new QPushButton(tr("Reset"));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    connect(resetButton, &QPushButton::clicked, this, &TabParameter::sltReset);
    auto* reloadButton = new QPushButton(tr("Reload"));
    reloadButton->setObjectName(QStringLiteral("reloadButton"));
    connect(reloadButton, &QPushButton::clicked, this, &TabParameter::sltReload);
    auto* saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton, &QPushButton::clicked, this, &TabParameter::sltSave);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(reloadButton);
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addLayout(buttons);
}

void TabParameter::refresh()
{
    model->reload();
}

void TabParameter::sltReload()
{
    model->reload();
}

void TabParameter::sltSave()
{
    saveCommand->send(QStringLiteral("SAVE 1\n"));
}

void TabParameter::sltReset()
{
    confirmFactoryReset([this] { resetCommand->send(QStringLiteral("DEFLT\n")); });
}

void TabParameter::sltResetDone()
{
    model->reload();
}
