#ifndef UNITREADER_H
#define UNITREADER_H

#include "link/commandgroup.h"
#include "runs/straypolicy.h"
#include "unit/configuration.h"
#include "unit/parameterinfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class CmdAny;
class CmdPar;
class CmdPinfo;
class CmdVersion;
class Command;
class Device;

// Reads a unit's whole configuration as a chain of requests: the user
// curve, the temperature curve, then the descriptions from 0 up to the first
// number that is not exported. A whole reading also asks for the firmware
// version first and for the unit's own offsets after the walk, which an
// export leaves out. An answer becomes data only once it fits
// what was asked: a description for the number asked or a higher one, a
// curve line of the curve answer's shape with as many points as it says, a
// temperature curve of pairs. Anything else is taken for a late answer to an
// earlier request or one damaged on the way, and asked for again.
//
// The line has no checksum, so a digit changed into another digit reads as
// a valid answer. A confirmed reading therefore reads again what others rely
// on: every setting by its value request and its description once more,
// each curve line and the firmware version once more, and every number that
// the walk did not get as asked. Where two readings disagree it reads until
// two agree; the result holds only what was read twice alike.
class UnitReader : public QObject
{
    Q_OBJECT

public:
    UnitReader(Device* device, QObject* parent);

    // `whole` asks for the firmware version, which identifies the unit, and
    // the unit's own offsets; `confirm` reads what the result holds a second
    // time.
    void start(bool whole, bool confirm);
    // Forgets the reading; answers still on their way are ignored.
    void stop();
    bool isRunning() const { return running; }
    bool owns(const Command* command) const;
    const UnitConfiguration& result() const { return unit; }

signals:
    void sigProgress(int done, int total);
    // `error` says why the reading failed; empty when it succeeded.
    void sigFinished(bool ok, const QString& error);

private:
    enum class Ask {
        Version,
        UserCurve,
        TemperatureCurve,
        Description,
        Value,
        // A request between two equal ones, whose answer only keeps a
        // repeated answer from counting twice.
        Separator
    };

    struct Reading
    {
        QString text;
        int value = 0;
        // A value reading taken from a description rather than a value request.
        bool fromDescription = false;
        ParameterInfo info;
    };

    // Something to read again in the confirming step.
    struct Item
    {
        Ask ask = Ask::Version;
        int number = 0;
        QVector<Reading> readings;
    };

    void sltVersionRead(const QString& version);
    void sltLineRead(const QString& line);
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);

    void ask(Ask what, int number = 0);
    void resend();
    void reject();
    void counted();
    void walkNext(int number);
    void walkDescription(const ParameterInfo& info);
    void endWalk();
    void untrusted(int from, int to);
    void confirmNext();
    void confirmText(const QString& text);
    void confirmDescription(const ParameterInfo& info);
    void confirmValue(const Reading& reading);
    // Queues the second reading of a setting's value, when it has one.
    void checkValueLater(const ParameterInfo& info);
    static Reading descriptionReading(const ParameterInfo& info);
    // The item goes to the back of the queue for another reading, or the
    // reading fails when it has had enough of them.
    void readAgainLater(const QString& disagreement);
    void itemDone();
    void requeue(Item item);
    void addDescription(const ParameterInfo& info);
    void fail(const QString& error);
    QString requestFor(Ask what, int number) const;
    static bool needsValueCheck(const ParameterInfo& info);

    Device* device;
    CommandGroup commands;
    CmdVersion* versionCommand;
    CmdAny* lineCommand;
    CmdPinfo* pinfoCommand;
    CmdPar* valueCommand;

    bool running = false;
    bool confirming = false;
    bool confirm = false;
    bool whole = false;
    Ask current = Ask::Version;
    int currentNumber = 0;
    QString lastRequest;
    StrayPolicy strays;
    // A higher number that the walk was given once for the one it asks.
    int skipSeen = -1;
    int walkNumber = 0;
    int done = 0;
    int total = 0;
    UnitConfiguration unit;
    // Numbers below the end of the walk that it did not get as asked.
    QVector<int> doubtful;
    QList<Item> items;
};

#endif
