#include "controls/linkstatuslabel.h"

#include "link/device.h"

#include <QLocale>
#include <QTimer>

LinkStatusLabel::LinkStatusLabel(Device* device, QWidget* parent)
    : QLabel(parent)
    , device(device)
    , timer(new QTimer(this))
{
    setObjectName(QStringLiteral("linkStatusLabel"));
    // The text is the reading, so it stays the accessible name (a label
    // without a name of its own gives its text); what it is about is told
    // beside it.
    setAccessibleDescription(tr("State of the link"));
    // Once a second is enough for a person to read, and keeps the cost of
    // repainting the status bar out of the polling figures.
    timer->setInterval(1000);
    setTextFormat(Qt::PlainText);
    connect(timer, &QTimer::timeout, this, &LinkStatusLabel::sltUpdate);
    connect(device, &Device::sigConnectionChanged, this, &LinkStatusLabel::sltConnectionChanged);
    sltConnectionChanged(device->isOpen());
}

void LinkStatusLabel::sltConnectionChanged(bool connected)
{
    answersAtUpdate = 0;
    sinceUpdate.start();
    if (connected)
        timer->start();
    else
        timer->stop();
    sltUpdate();
}

void LinkStatusLabel::sltUpdate()
{
    const Device::LinkStatistics& counts = device->statistics();
    if (!device->isOpen()) {
        // The trouble that ended the link is what the user wants to see
        // then (a give-up closes it): the counts stay until the next connect.
        setText(device->portName().isEmpty()
                    ? tr("Not connected")
                    : tr("%1: not connected | repeated %2, NAK %3, refused %4, timed out %5")
                          .arg(device->portName())
                          .arg(counts.retransmissions)
                          .arg(counts.naks)
                          .arg(counts.refusals)
                          .arg(counts.timeouts));
        return;
    }
    const qint64 elapsed = sinceUpdate.restart();
    const double rate = elapsed > 0 ? (counts.answers - answersAtUpdate) * 1000.0 / elapsed : 0.0;
    answersAtUpdate = counts.answers;
    const QString roundTrip = counts.lastRoundTripMs < 0 ? QStringLiteral("-")
                                                         : QString::number(counts.lastRoundTripMs);
    const QString text = tr("%1: %2 requests/s, %3 ms | repeated %4, NAK %5, refused %6, timed out %7")
                .arg(device->portName())
                .arg(locale().toString(rate, 'f', 1))
                .arg(roundTrip)
                .arg(counts.retransmissions)
                .arg(counts.naks)
                .arg(counts.refusals)
                .arg(counts.timeouts);
    if (text == this->text())
        return;
    // Grows only, so that changing figures do not lay out the bar anew.
    setMinimumWidth(qMax(minimumWidth(), fontMetrics().horizontalAdvance(text) + 8));
    setText(text);
}
