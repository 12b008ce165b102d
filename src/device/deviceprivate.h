#ifndef DEVICEPRIVATE_H
#define DEVICEPRIVATE_H

#include "device.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class CmdAny;
class CmdPar;
class CmdPinfo;
class Command;
class ParameterInfo;
class QSerialPort;
class QTextDecoder;

class DevicePrivate : public QObject
{
    Q_OBJECT

public:
    explicit DevicePrivate(Device* owner);
    ~DevicePrivate() override;

    bool open(const QString& portName);
    void close();
    void enqueue(Command* command);
    void setTimeoutEnabled(bool enabled);
    void exportConfiguration(const QString& name);
    void importConfiguration(const QString& name);
    void setMessageHandler(Device::MessageHandler handler);
    // Builds lines from one chunk of received bytes and dispatches them.
    // The port's reads come through here; the fuzzer feeds it directly.
    void receive(const QByteArray& bytes);

    // A line longer than this without a line end is noise, not an answer.
    static constexpr int maxLineLength = 256 * 1024;

    Device* q;
    int timeoutInterval = 1000;
    QSerialPort* port = nullptr;
    QString lineBuffer;
    QList<Command*> queue;
    bool timeoutEnabled = true;
    QTimer timer;
    int linkState = 0;
    int config = 0;
    int accessLevel = 0;
    CmdPar* outputModeCommand = nullptr;
    int attempts = 0;
    int maxAttempts = 5;

    // Configuration export and import; one run at a time, sharing the
    // document and the cursor.
    enum class Run {
        None,
        Export,
        Import
    };
    Run run = Run::None;
    QString fileName;
    QDomDocument document;
    QDomElement rootElement;
    QDomElement parametersElement;
    QDomElement commandsElement;
    QDomNode importCursor;
    int exportIndex = 0;
    const QStringList exportCommands{QStringLiteral("DIPC 0\n"), QStringLiteral("TCS\n")};
    CmdAny* exportAnyCommand = nullptr;
    CmdAny* importAnyCommand = nullptr;
    CmdPinfo* exportPinfoCommand = nullptr;
    CmdPar* importParCommand = nullptr;
    int requestsDone = 0;
    int requestsPlanned = 0;
    Device::MessageHandler messageHandler;

private slots:
    void sltReadyRead();
    void sltTimerTimeout();
    void sltOutputModeRead(int parameter, int value);
    void sltConnectionChanged(bool connected);
    void sltCmdAnyExportRead(const QString& value);
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);
    void sltCmdAnyImportRead(const QString& value);

private:
    void transmit(Command* command, bool retransmission);
    void processData(const QString& line);
    void clearQueue();

    bool processParameterElement(const QDomElement& element);
    bool processCommandElement(const QDomElement& element);
    void startRun(Run kind);
    void planRequests(int total);
    void countAnswer();
    void finishExport();
    void failImport();
    void cutOffIfClosed();
    // Ends a running export or import that can get no further answers.
    void cutOff();
    bool isTransferCommand(const Command* command) const;
    void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text);

    QTextDecoder* decoder = nullptr;
    // Counts queue clearings, so that a dispatch notices when the command it
    // handed a line to closed or reopened the link meanwhile.
    quint64 generation = 0;
};

#endif
