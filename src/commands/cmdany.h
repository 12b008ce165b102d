#ifndef CMDANY_H
#define CMDANY_H

#include "link/command.h"

// Sends any line and reports the first line that comes back, whatever it is.
class CmdAny : public Command
{
    Q_OBJECT

public:
    explicit CmdAny(Device* device);

    // The caller supplies the line feed.
    using Command::send;
    void send(const QString& text);

    // Whether the last sigResponse carried the failure text rather than
    // the unit's answer.
    bool failed() const { return lastFailed; }

    QRegularExpressionMatch match(const QString& line) const override;
    void take(const QString& line, const QRegularExpressionMatch& answer) override;
    void fail() override;

signals:
    void sigResponse(const QString& response);

private:
    bool lastFailed = false;
};

#endif
