#ifndef LINKSTATUSLABEL_H
#define LINKSTATUSLABEL_H

#include <QElapsedTimer>
#include <QLabel>

class Device;
class QTimer;

// The health of the link at a glance, for the status bar: port, state,
// requests per second, the last round trip and the trouble counted since
// connecting, which stays readable after the link drops. Updated once a
// second while connected, from counters the link keeps anyway. The text is
// the label's accessible name, so that a screen reader reads it.
class LinkStatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkStatusLabel(Device* device, QWidget* parent = nullptr);

public slots:
    void sltUpdate();

private slots:
    void sltConnectionChanged(bool connected);

private:
    Device* device;
    QTimer* timer;
    QElapsedTimer sinceUpdate;
    qint64 answersAtUpdate = 0;
};

#endif
