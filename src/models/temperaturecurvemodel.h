#ifndef TEMPERATURECURVEMODEL_H
#define TEMPERATURECURVEMODEL_H

#include "commands/cmdtcs.h"

#include <QAbstractTableModel>

class Device;

// The unit's temperature compensation curve as an editable table of
// oscillator signal and temperature coefficient. Edits stay local until
// save(); every answer of the unit replaces all rows.
class TemperatureCurveModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TemperatureCurveModel(Device* device, QObject* parent = nullptr);

    void load();
    void save();
    void clear();
    // Edited since the unit's last answer.
    bool isModified() const { return modified; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private slots:
    void sltCurveRead(const TemperatureCurve& curve);

private:
    // Rows (0, 0) beyond the unit's pairs are empty slots for new points;
    // saving leaves them out.
    static constexpr int minimumRows = 8;

    Device* device;
    CmdTcs* command;
    TemperatureCurve rows;
    bool modified = false;
};

#endif
