#ifndef PARAMETERGETRUN_H
#define PARAMETERGETRUN_H

#include "runs/requestrun.h"
#include "unit/parameterinfo.h"

#include <QVector>

#include <optional>

class CmdPar;
class CmdPinfo;
class CmdVersion;

// Reads only the parameters asked for, confirmed: the firmware version
// first, then each number until two readings agree, never the same request
// twice in a row (another number or the version goes between), so that an
// answer sent twice cannot confirm itself. Values the unit measures change
// from one reading to the next and count at the first. Then each number's
// description, read once: it only names a value read twice alike; one the
// unit refuses leaves the value without a name. A number whose value the
// unit refuses is one it does not have, and the run fails.
class ParameterGetRun : public RequestRun
{
    Q_OBJECT

public:
    // A number asked for twice is read as one.
    ParameterGetRun(Device* device, const QVector<int>& numbers, QObject* parent = nullptr);

    void start();
    // The version as read first; empty until then.
    QString firmware() const { return version; }
    // Valid once the run has succeeded: the value read twice alike, or the
    // latest reading of a measured one.
    int value(int number) const;
    // Null when the unit refused to describe the number.
    const ParameterInfo* description(int number) const;

signals:
    // A reading of this number's value goes out.
    void sigReading(int number);
    // Its description's request goes out.
    void sigDescribing(int number);

private:
    struct Item
    {
        int number = 0;
        QVector<int> readings;
        bool settled = false;
        int value = 0;
        std::optional<ParameterInfo> info;
    };

    void sltVersion(const QString& text);
    void sltValue(int number, int value);
    void sltDescription(ParameterInfo& info);
    void refused(const QString& line) override;
    void readNext();
    void readValue(int at);
    void describe(int at);
    void reportProgress();
    const Item* find(int number) const;

    CmdVersion* versionCommand;
    CmdPar* valueCommand;
    CmdPinfo* descriptionCommand;
    QVector<Item> items;
    QString version;
    bool versionRead = false;
    // The item asked for last, and whether its value was the last request.
    int index = 0;
    bool valueLast = false;
    bool describing = false;
};

#endif
