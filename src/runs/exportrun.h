#ifndef EXPORTRUN_H
#define EXPORTRUN_H

#include "runs/readrun.h"

#include <memory>

class QSaveFile;

// Reads the unit's configuration into a file (Device::exportConfiguration).
// The file is opened first, so that an unwritable place is known before the
// unit is read, and it is committed only when it is complete: a failed run
// leaves any earlier file as it was.
class ExportRun : public ReadRun
{
    Q_OBJECT

public:
    // `confirmed` reads everything a second time once the export's own
    // requests are answered.
    ExportRun(Device* device, const QString& fileName, bool confirmed, QObject* parent = nullptr);
    ~ExportRun() override;

protected:
    void begin() override;
    void stopWork() override;
    QString haltText(Result result, const QString& line) const override;
    void readingDone() override;

private:
    QString fileName;
    std::unique_ptr<QSaveFile> file;
};

#endif
