#ifndef SENSORMODEL_H
#define SENSORMODEL_H

#include <QAbstractListModel>
#include <QStringList>

class CmdCinfo;
class CmdCinfoCount;
class Device;

// The names of the characteristic curves stored in the unit, row r being
// curve r, filled by a chain of requests: the count, then one name after
// another.
class SensorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    SensorModel(Device* device, QObject* parent = nullptr);

    void reload();
    bool isLoading() const { return loading; }
    // Also names curves the list does not hold, so that any curve number can
    // be labelled.
    QString sensorName(int i) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private slots:
    void sltConnectionChanged(bool connected);
    void sltCinfoCountRead(int curves);
    void sltCinfoRead(const QString& name);

private:
    Device* device;
    QStringList names;
    bool loading = false;
    int count = 0;
    int next = 0;
    CmdCinfoCount* countCommand;
    CmdCinfo* nameCommand;
};

#endif
