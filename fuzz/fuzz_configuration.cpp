// A configuration file as a user might pick for import: read, checked, and
// replayed by the device, whose link is closed so the run stops at its first
// request.

#include "fuzzsupport.h"
#include "link/device.h"
#include "unit/configurationfile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <unistd.h>

namespace {

struct Setup
{
    Setup()
        : fileName(QStringLiteral("/tmp/ulvaris-fuzz-import-%1.xml").arg(::getpid()))
    {
    }

    QString fileName;
    Device device;
};

Setup* setup = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialise();
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(setup->fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    QDomDocument document;
    if (ConfigurationFile::read(setup->fileName, &document) && ConfigurationFile::isImportable(document)) {
        // What the import sends, element by element.
        const QDomElement root = document.documentElement();
        QDomElement element = root.firstChildElement(QStringLiteral("parameters")).firstChildElement();
        for (; !element.isNull(); element = element.nextSiblingElement()) {
            ConfigurationFile::number(element);
            ConfigurationFile::value(element);
        }
        element = root.firstChildElement(QStringLiteral("commands")).firstChildElement();
        for (; !element.isNull(); element = element.nextSiblingElement())
            ConfigurationFile::commandText(element);
    }
    setup->device.importConfiguration(setup->fileName);
    return 0;
}
