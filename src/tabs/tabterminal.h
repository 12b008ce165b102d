#ifndef TABTERMINAL_H
#define TABTERMINAL_H

#include "app/tab.h"

class CmdAny;
class HistoryLineEdit;
class QTextEdit;

// A plain log of the serial line, and an input for raw request lines.
class TabTerminal : public Tab
{
    Q_OBJECT

public:
    explicit TabTerminal(Device* device, QWidget* parent = nullptr);

    void setActive(bool active) override;

private slots:
    void sltSend();
    void sltResponse(const QString& response);
    void sltRawDataWrittem(const QString& data);
    void sltRawDataRead(const QString& data);
    void sltRefused(const QString& request);

private:
    void log(QString text);

    CmdAny* command;
    QTextEdit* output;
    HistoryLineEdit* input;
};

#endif
