/*
 * Declares the parameter page: a filtered, searchable table of the unit's parameters, with Reload,
 * Save, Reset and Copy Rows, and the save and reset commands it owns.
 */
#ifndef TABPARAMETER_H
#define TABPARAMETER_H

#include "tabs/tab.h"

class CmdAny;
class ParameterFilterModel;
class ParameterModel;
class QTableView;

// Every parameter of the unit in an editable table.
class TabParameter : public Tab
{
    Q_OBJECT

public:
    explicit TabParameter(Device* device);

    void refresh() override;

private slots:
    void sltReload();
    void sltSave();
    void sltReset();
    void sltResetDone();
    void sltCopyRows();

private:
    CmdAny* resetCommand;
    CmdAny* saveCommand;
    ParameterModel* model;
    ParameterFilterModel* filter;
    QTableView* view;
};

#endif
