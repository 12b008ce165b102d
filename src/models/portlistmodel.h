#ifndef PORTLISTMODEL_H
#define PORTLISTMODEL_H

#include <QStringList>
#include <QStringListModel>

// The names a port box lists, each shown with its adapter's description
// ("ttyUSB0 — FTDI FT232R USB UART (A50285BI)"). An editable box takes a
// row's edit text, and the user role, as the name alone: the name is what
// opens the port and what is remembered.
class PortListModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit PortListModel(QObject* parent = nullptr);

    // `descriptions` go with the first names, row by row; the rows after
    // them (or with an empty description) show the name alone.
    void setPorts(const QStringList& names, const QStringList& descriptions);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList descriptions;
};

#endif
