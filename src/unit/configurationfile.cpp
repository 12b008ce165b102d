#include "unit/configurationfile.h"

#include "unit/configurationreader.h"

#include <QDomDocument>
#include <QSaveFile>
#include <QTextStream>

namespace ConfigurationFile {

std::optional<Configuration> read(const QString& fileName, QString* error)
{
    ConfigurationReader reader;
    const bool ok = reader.readFile(fileName);
    if (error)
        *error = reader.errorString();
    return ok ? std::optional<Configuration>(reader.configuration()) : std::nullopt;
}

bool write(QIODevice& device, const QDomDocument& document)
{
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(stream, 1);
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

bool save(QSaveFile& file, const QDomDocument& document)
{
    // An uncommitted save file is discarded, leaving any old file as it was.
    if (!write(file, document)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
