#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Qt's own catalogues for the modules whose texts the user sees: standard
// buttons and dialogs, and the serial port's error strings.
const char* const qtCatalogues[] = {"qtbase", "qtserialport"};
}

static void initResources()
{
    // The catalogues are compiled into the static library; a resource of a
    // static library is only registered when asked for.
    Q_INIT_RESOURCE(translations);
}

Translations::Translations(const QLocale& locale, QObject* parent)
    : QObject(parent)
{
    initResources();
    install(locale, QStringLiteral("ulvaris"), QStringLiteral(":/i18n"));
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    for (const char* name : qtCatalogues)
        install(locale, QLatin1String(name), qtFolder);
}

void Translations::install(const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(this);
    if (translator->load(locale, name, QStringLiteral("_"), folder)
        && QCoreApplication::installTranslator(translator)) {
        names.append(name);
    } else {
        delete translator;
    }
}
