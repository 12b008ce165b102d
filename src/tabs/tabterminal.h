#ifndef TABTERMINAL_H
#define TABTERMINAL_H

#include "tabs/tab.h"

class CmdAny;
class HistoryLineEdit;
class QCheckBox;
class QPlainTextEdit;

// A plain log of the serial line, and an input for raw request lines.
class TabTerminal : public Tab
{
    Q_OBJECT

public:
    // The log keeps this many lines; older ones are dropped, so that a
    // terminal left open for a day does not grow without end.
    static constexpr int maxLogLines = 20000;

    explicit TabTerminal(Device* device, QWidget* parent = nullptr);

    void setActive(bool active) override;
    // Writes the log as it is shown; false when the file cannot be written.
    bool saveLog(const QString& fileName) const;

private slots:
    void sltSend();
    void sltResponse(const QString& response);
    void sltRawDataWrittem(const QString& data);
    void sltRawDataRead(const QString& data);
    void sltRefused(const QString& request);
    void sltSaveLog();

private:
    void log(QString text);

    CmdAny* command;
    QPlainTextEdit* output;
    HistoryLineEdit* input;
    QCheckBox* timeStampBox;
    QCheckBox* ownTrafficBox;
    // Between the writing of this page's own request and its answer.
    bool ownExchange = false;
};

#endif
