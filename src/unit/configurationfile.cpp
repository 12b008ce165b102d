#include "unit/configurationfile.h"

#include <QDomDocument>
#include <QSaveFile>
#include <QTextStream>

namespace ConfigurationFile {

bool save(QSaveFile& file, const QDomDocument& document)
{
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(stream, 1);
    stream.flush();
    // An uncommitted save file is discarded, leaving any old file as it was.
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
