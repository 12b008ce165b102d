/*
 * Shows the unit's parameters in a table, with a filter model between the table and the parameter
 * model that the search field and the writable-only box narrow. Reload, the page's refresh and
 * every reset answer read the model again. Save and Reset first keep a snapshot through the base
 * page and then send their command, and the save's answer goes to reportSave. Copy Rows and the
 * copy key put the selected rows, as the filter orders them, on the clipboard.
 */
#include "tabs/tabparameter.h"

#include "commands/cmdany.h"
#include "controls/parameterdelegate.h"
#include "models/parameterfiltermodel.h"
#include "models/parametermodel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

TabParameter::TabParameter(Device* device)
    : Tab(device)
    , resetCommand(new CmdAny(device))
{
    // The table is read again on every reset answer, so it never goes on showing values from
    // before the reset.
    connect(resetCommand, &CmdAny::sigResponse, this, &TabParameter::sltResetDone);
    saveCommand = new CmdAny(device);
    connect(saveCommand, &CmdAny::sigResponse, this, [this] { reportSave(saveCommand->failed()); });

    model = new ParameterModel(device);
    filter = new ParameterFilterModel(this);
    filter->setSourceModel(model);
    view = new QTableView;
    view->setObjectName(QStringLiteral("view"));
    view->setAccessibleName(tr("Parameters of the unit"));
    view->setModel(filter);
    // The delegate is told which columns hold each row's minimum and maximum.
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
    followUnsaved(saveButton);

    auto* searchField = new QLineEdit;
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setPlaceholderText(tr("Search by number or name"));
    searchField->setAccessibleName(tr("Search by number or name"));
    searchField->setClearButtonEnabled(true);
    connect(searchField, &QLineEdit::textChanged, filter, &ParameterFilterModel::setSearchText);
    auto* writableBox = new QCheckBox(tr("Writable only"));
    writableBox->setObjectName(QStringLiteral("writableBox"));
    connect(writableBox, &QCheckBox::toggled, filter, &ParameterFilterModel::setWritableOnly);
    auto* copyButton = new QPushButton(tr("Copy Rows"));
    copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton, &QPushButton::clicked, this, &TabParameter::sltCopyRows);
    // With WidgetShortcut the copy key works only while the table itself has focus.
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &TabParameter::sltCopyRows);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchField, 1);
    searchRow->addWidget(writableBox);
    searchRow->addWidget(copyButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(reloadButton);
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(view);
    layout->addLayout(buttons);
}

void TabParameter::refresh()
{
    model->reload();
}

void TabParameter::sltCopyRows()
{
    // selectedIndexes gives one index per selected cell, so a row with several selected cells
    // would appear several times; each row is kept once.
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    // Sorted so the text follows the table from top to bottom, whatever order the cells were
    // selected in; the numbers are the filter's rows, and the filter turns them into text.
    std::sort(rows.begin(), rows.end());
    const QString text = filter->rowsAsText(rows);
    // An empty text leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TabParameter::sltReload()
{
    model->reload();
}

void TabParameter::sltSave()
{
    // The snapshot comes first; if it cannot be taken, the command is never sent.
    afterSnapshot(SnapshotStore::Reason::Save, [this] { saveCommand->send(QStringLiteral("SAVE 1\n")); });
}

void TabParameter::sltReset()
{
    // Two gates stand before the reset: the user's confirmation, then a snapshot of the settings
    // as they are.
    confirmFactoryReset([this] {
        afterSnapshot(SnapshotStore::Reason::FactoryReset,
                      [this] { resetCommand->send(QStringLiteral("DEFLT\n")); });
    });
}

void TabParameter::sltResetDone()
{
    model->reload();
}
