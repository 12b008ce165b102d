#ifndef IDENTITYRUN_H
#define IDENTITYRUN_H

#include "runs/requestrun.h"
#include "unit/configuration.h"

#include <QStringList>
#include <QVector>

#include <optional>

class CmdPar;
class CmdVersion;

// Who the unit is, without its whole configuration: the firmware version,
// the serial number and the configured sensor (the curve it measures with),
// and where asked the output configuration. Each is confirmed as the whole
// confirmed reading (UnitReader) confirms it: read until two readings
// agree, three once any two differed (the same damage twice is not rare on
// a short line), and three always for the firmware version, a text of few
// digits; StrayPolicy::maxReadings at most. The items are read in turns, so
// that the same request never goes out twice in a row (a request of another
// item, or the version, goes between), and an answer sent twice cannot
// confirm itself. A number whose value the unit refuses is one it does not
// have, as the whole reading would have found no description for it.
class IdentityRun : public RequestRun
{
    Q_OBJECT

public:
    // `withOutput` adds the output configuration (Par::OutputConfig).
    explicit IdentityRun(Device* device, bool withOutput = false, QObject* parent = nullptr);

    void start();
    // Valid once the run has succeeded.
    QString firmware() const;
    // The value read alike; empty when the unit has no such parameter or it
    // was not asked for.
    std::optional<int> value(int number) const;
    // The identity in the shape of the whole reading: the firmware and, for
    // each number the unit has, a description that holds its number and
    // value and nothing else. What SnapshotStore::unitKey and the record
    // read from a whole reading (serialNumber(), firmware, the sensor's and
    // the output's values) come out the same; it is no configuration to
    // export, compare or keep as a snapshot.
    UnitConfiguration unit() const;

private:
    // The firmware version, or a parameter's value by number.
    struct Item
    {
        // -1 for the version.
        int number = -1;
        QStringList readings;
        bool settled = false;
        // The unit refused the number: it has no such parameter.
        bool absent = false;
        QString agreed;
    };

    static constexpr int version = -1;
    // Stands between two readings of the one item left: its answer only
    // keeps a repeated answer from counting twice.
    static constexpr int separator = -2;

    void sltVersion(const QString& text);
    void sltValue(int number, int value);
    void refused(const QString& line) override;
    void askNext();
    void ask(int at);
    void askSeparator();
    void take(const QString& reading);
    // Whether the item's readings name one of them by the confirmed
    // reading's rule.
    static std::optional<QString> agreement(const Item& item);
    void reportProgress();
    const Item* find(int number) const;

    CmdVersion* versionCommand;
    CmdPar* valueCommand;
    QVector<Item> items;
    // The item asked last (an index into items), or the separator; -1
    // before the first request.
    int asked = -1;
    int last = -1;
};

#endif
