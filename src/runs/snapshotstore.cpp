/*
 * Writes unit configurations as timestamped files in one folder per unit, keeps at most kept of
 * them, and reads them back as entries. save builds the file name from the UTC time and the reason
 * key, writes the bytes atomically, prunes the oldest files, and then offers the same bytes to the
 * shared store when there is one. list and merged both sort newest first, and merged joins the
 * shared store's copies with the local files so that each snapshot appears once.
 */
#include "runs/snapshotstore.h"

#include "runs/logging.h"
#include "store/sharedstore.h"
#include "store/storedsnapshot.h"
#include "unit/configurationfile.h"
#include "unit/configurationreader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QDomDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The fields run from year down to millisecond with fixed widths, so names sort by time; parseName
// reads the same format back.
const QString timeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// The keys appear in file names and in the shared store's reason field; Unknown has no key, so
// reasonKey gives it "unknown".
const struct {
    SnapshotStore::Reason reason;
    const char* key;
} reasonKeys[] = {
    {SnapshotStore::Reason::Import, "import"},
    {SnapshotStore::Reason::Restore, "restore"},
    {SnapshotStore::Reason::Save, "save"},
    {SnapshotStore::Reason::FactoryReset, "factory-reset"},
    {SnapshotStore::Reason::CopyToUser, "copy-to-user"},
    {SnapshotStore::Reason::ParameterWrite, "parameter-write"},
    {SnapshotStore::Reason::TemperatureCurveClear, "temperature-curve-clear"},
};

QString reasonKey(SnapshotStore::Reason reason)
{
    for (const auto& entry : reasonKeys) {
        if (entry.reason == reason)
            return QLatin1String(entry.key);
    }
    return QStringLiteral("unknown");
}

// "<UTC time>_<reason>.xml", with "-<n>" before the extension when two
// snapshots fall into one millisecond.
bool parseName(const QString& fileName, QDateTime* time, SnapshotStore::Reason* reason)
{
    // The reason group takes only lowercase letters and hyphens, and it is lazy, so in a name
    // ending "_factory-reset-3.xml" the "-3" falls to the optional suffix and the reason reads
    // "factory-reset".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6}-\\d{3})_([a-z-]+?)(?:-\\d+)?\\.xml$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return false;
    *time = QDateTime::fromString(match.captured(1), timeFormat);
    // The name's fields are taken as they stand and then marked as UTC, matching save, which names
    // files from the UTC clock.
    time->setTimeSpec(Qt::UTC);
    // Digits that fit the pattern but form no real time, such as month 13, make the name count as
    // foreign.
    if (!time->isValid())
        return false;
    *reason = SnapshotStore::Reason::Unknown;
    for (const auto& entry : reasonKeys) {
        if (match.captured(2) == QLatin1String(entry.key))
            *reason = entry.reason;
    }
    return true;
}

// Keeps ASCII letters, digits, dots and hyphens and replaces everything else with an underscore,
// so "AB 12/3" becomes "AB_12_3"; the result is cut to 64 characters.
QString safe(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('.') || c == QLatin1Char('-');
        result.append(plain ? c : QLatin1Char('_'));
    }
    return result.left(64);
}

}

SnapshotStore::SnapshotStore(const QString& root)
    : rootPath(root)
    , sharedStore(SharedStore::current())
{
    // An empty root falls back to the application's writable data location.
    if (rootPath.isEmpty())
        rootPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/snapshots");
}

// For example, an empty serial and firmware " 1.2 beta " give "sn-unknown_fw-1.2_beta".
QString SnapshotStore::unitKey(const UnitConfiguration& unit)
{
    const QString serial = unit.serialNumber();
    const QString firmware = unit.firmware.trimmed();
    // The prefixes keep a unit-reported text from ever naming "." or "..".
    return QStringLiteral("sn-%1_fw-%2")
        .arg(serial.isEmpty() ? QStringLiteral("unknown") : safe(serial),
             firmware.isEmpty() ? QStringLiteral("unknown") : safe(firmware));
}

QString SnapshotStore::folder(const QString& unitKey) const
{
    return rootPath + QLatin1Char('/') + unitKey;
}

bool SnapshotStore::save(const UnitConfiguration& unit, Reason reason, QString* path, QString* error)
{
    const QString key = unitKey(unit);
    const QDir dir(folder(key));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir.path())) {
        *error = tr("Cannot create the folder %1.").arg(QDir::toNativeSeparators(dir.path()));
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A first snapshot in a millisecond is named "<time>_<reason>.xml". A second one finds that
    // taken and becomes "<time>_<reason>-1.xml", then "-2", and so on.
    const QString stem = now.toString(timeFormat) + QLatin1Char('_') + reasonKey(reason);
    QString name = stem + QStringLiteral(".xml");
    for (int n = 1; dir.exists(name); ++n)
        name = stem + QStringLiteral("-%1.xml").arg(n);
    *path = dir.filePath(name);

    // The bytes once, for the file and for the shared store alike.
    QBuffer buffer;
    // The document goes into memory first, so the file, the shared store's copy and its SHA-256
    // are all built from the same bytes.
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    ConfigurationFile::write(buffer, unit.snapshot().toDocument());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial snapshot behind.
    QSaveFile file(*path);
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit()) {
        *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(*path), file.errorString());
        qCWarning(lcSnapshots) << "snapshot not written" << *path << file.errorString();
        return false;
    }
    // Pruning happens only after the new file is committed, so that file counts among the kept
    // ones and a failed write removes nothing.
    prune(key);
    if (sharedStore) {
        StoredSnapshot shared;
        shared.serialNumber = unit.serialNumber();
        shared.firmware = unit.firmware.trimmed();
        shared.unit = key;
        shared.time = now;
        shared.reason = reasonKey(reason);
        shared.configuration = buffer.data();
        // The hash is taken over exactly the bytes that were written to the file.
        shared.sha256 = QString::fromLatin1(QCryptographicHash::hash(shared.configuration, QCryptographicHash::Sha256).toHex());
        QString why;
        // The file here is the snapshot the action relies on; the store's
        // copy is for the other stations, and its queue says when it
        // cannot take one.
        if (!sharedStore->keepSnapshot(shared, &why))
            qCWarning(lcSnapshots) << "snapshot not kept for the shared store:" << why;
    }
    // A refusal from the shared store is only logged; once the local file exists, save reports
    // success.
    return true;
}

QVector<SnapshotStore::Entry> SnapshotStore::list(const QString& unitKey) const
{
    QVector<Entry> entries;
    // Hidden files are listed too. Name order gives stable_sort a fixed starting order for entries
    // with equal times.
    const QFileInfoList files = QDir(folder(unitKey)).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        Entry entry;
        entry.path = file.absoluteFilePath();
        // A file put here by hand is listed with its file time; any valid
        // configuration can be compared and restored.
        if (!parseName(file.fileName(), &entry.time, &entry.reason))
            entry.time = file.lastModified().toUTC();
        ConfigurationReader reader;
        // An unreadable file is still listed, with error set and no configuration, so it can be
        // seen beside the rest.
        if (reader.readFile(entry.path)) {
            entry.configuration = reader.configuration();
            entry.sha256 = reader.sha256();
        } else {
            entry.error = reader.errorString();
        }
        entries.append(entry);
    }
    // The sort puts the greatest time first. Entries with equal times stay in name order.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.time > b.time; });
    return entries;
}

// The stored list may hold other units; only those whose unit field equals unitKey are taken.
QVector<SnapshotStore::Entry> SnapshotStore::merged(const QVector<Entry>& local,
                                                    const QVector<StoredSnapshot>& stored, const QString& unitKey)
{
    QVector<Entry> entries;
    // Each flag marks a local entry already matched to a stored snapshot, so that entry is not
    // appended a second time.
    QVector<bool> listed(local.size(), false);
    for (const StoredSnapshot& snapshot : stored) {
        if (snapshot.unit != unitKey)
            continue;
        Entry entry;
        entry.time = snapshot.time;
        entry.station = snapshot.station;
        entry.storeUid = snapshot.uid;
        // A reason text with no matching key leaves the entry's default, Unknown.
        for (const auto& known : reasonKeys) {
            if (snapshot.reason == QLatin1String(known.key))
                entry.reason = known.reason;
        }
        // The hash is computed again over the bytes that arrived and is then compared with the
        // hash the store recorded.
        entry.sha256 = QString::fromLatin1(QCryptographicHash::hash(snapshot.configuration, QCryptographicHash::Sha256).toHex());
        ConfigurationReader reader;
        // The line has no checksum, but the store's copy has one: what does
        // not match it is not what was taken.
        if (entry.sha256 != snapshot.sha256)
            entry.error = tr("The store's copy does not match its SHA-256.");
        else if (reader.read(snapshot.configuration))
            entry.configuration = reader.configuration();
        else
            entry.error = reader.errorString();
        // A local entry with the same hash and the same time is the same snapshot. It lends its
        // path to the store's entry and is marked as listed.
        for (int i = 0; i < local.size(); ++i) {
            if (!listed.at(i) && local.at(i).sha256 == entry.sha256 && local.at(i).time == entry.time) {
                listed[i] = true;
                entry.path = local.at(i).path;
            }
        }
        entries.append(entry);
    }
    // Local files that reached no stored entry are added as this station's own, with an empty
    // station.
    for (int i = 0; i < local.size(); ++i) {
        if (!listed.at(i))
            entries.append(local.at(i));
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.time > b.time; });
    return entries;
}

void SnapshotStore::prune(const QString& unitKey) const
{
    // Only files of this store's own naming are removed; anything else that
    // someone put there is left alone.
    QStringList names;
    // Unlike list, hidden files are not considered here.
    const QStringList files = QDir(folder(unitKey)).entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QDateTime time;
        Reason reason;
        if (parseName(name, &time, &reason))
            names.append(name);
    }
    // Names begin with the time, so their order is the order of taking.
    for (int i = 0; i + kept < names.size(); ++i)
        QFile::remove(folder(unitKey) + QLatin1Char('/') + names.at(i));
}

QString SnapshotStore::reasonText(Reason reason)
{
    // Every Reason has a case; Unknown falls through to the shared text after the switch.
    switch (reason) {
    case Reason::Import:
        return tr("Before import");
    case Reason::Restore:
        return tr("Before restore");
    case Reason::Save:
        return tr("Before save");
    case Reason::FactoryReset:
        return tr("Before factory reset");
    case Reason::CopyToUser:
        return tr("Before copy to user curve");
    case Reason::ParameterWrite:
        return tr("Before parameter write");
    case Reason::TemperatureCurveClear:
        return tr("Before clearing the temperature curve");
    case Reason::Unknown:
        break;
    }
    return tr("Unknown");
}
