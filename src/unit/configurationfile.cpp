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
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 streams write UTF-8 unless told otherwise; Qt 5 writes the
    // locale's encoding, and the document escapes what that cannot hold.
    stream.setCodec("UTF-8");
#endif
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
