#ifndef PARAMETERMODEL_H
#define PARAMETERMODEL_H

#include "unit/parameterinfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class CmdPar;
class CmdParCount;
class CmdPinfo;
class Device;

// All of the unit's parameters, one row each (row r is parameter r), filled by
// a chain of requests: the count, then one description after another. Edits
// of the value column are written to the unit; the cell shows what the unit
// answers, not what was typed.
class ParameterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int minimumColumn = 2;
    static constexpr int maximumColumn = 3;
    static constexpr int valueColumn = 4;

    explicit ParameterModel(Device* device);

    void reload();
    bool isLoading() const { return loading; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private slots:
    void sltParCountRead(int count);
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);
    void sltConnectionChanged(bool connected);

private:
    static constexpr int columns = 5;

    int parameterCount = 0;
    bool loading = false;
    Device* device;
    CmdParCount* countCommand;
    CmdPinfo* infoCommand;
    CmdPar* valueCommand;
    QList<ParameterInfo> rows;
    QStringList headers;
};

#endif
