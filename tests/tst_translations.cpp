/*
 * Checks the Qt Linguist catalogues in ULVARIS_TS_DIR and the Translations loader. readCatalogue
 * turns a catalogue into messages; one test demands that each be translated with matching
 * placeholders, and another compares the message keys with a fresh lupdate run on a copy. The
 * locale tests construct Translations, which installs catalogues for its lifetime, and read texts
 * from a MainWindow built while it lives or after it is gone.
 */
#include "app/mainwindow.h"
#include "app/translations.h"

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// type holds the translation element's type attribute, e.g. "unfinished", and is empty when the
// attribute is absent.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type;
};

// Returns an empty list when the file cannot be opened or parsed, which the callers then report as
// a failure; a message without a translation element gives an empty translation and type.
QList<Message> readCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument document;
    if (!document.setContent(&file))
        return {};
    QList<Message> messages;
    for (QDomElement context = document.documentElement().firstChildElement(QStringLiteral("context"));
         !context.isNull(); context = context.nextSiblingElement(QStringLiteral("context"))) {
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement message = context.firstChildElement(QStringLiteral("message"));
             !message.isNull(); message = message.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
            messages.append({name, message.firstChildElement(QStringLiteral("source")).text(),
                             translation.text(), translation.attribute(QStringLiteral("type"))});
        }
    }
    return messages;
}

// Sorting makes reordered placeholders match, e.g. "%2 of %1" and "%1 von %2" both give [%1, %2];
// a repeated placeholder is listed once for each use.
QStringList placeholders(const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d+")).globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured());
    found.sort();
    return found;
}

// Keys ignore the translation, so only which texts exist is compared, and messages sharing a
// context and source collapse into one key.
QSet<QString> keys(const QList<Message>& messages)
{
    QSet<QString> result;
    for (const Message& message : messages)
        result.insert(message.context + QLatin1String(": ") + message.source);
    return result;
}

QStringList catalogues()
{
    const QDir folder(QStringLiteral(ULVARIS_TS_DIR));
    QStringList paths;
    // Only .ts files directly in the folder are listed, not those in subfolders.
    for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
        paths.append(folder.filePath(name));
    return paths;
}
}

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Without catalogues the data-driven tests would have no rows and pass without checking
        // anything.
        QVERIFY(!catalogues().isEmpty());
    }

    void everyTextTranslated_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : catalogues())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }

    void everyTextTranslated()
    {
        QFETCH(QString, path);
        const QList<Message> messages = readCatalogue(path);
        QVERIFY2(!messages.isEmpty(), qPrintable(path));
        QStringList faults;
        for (const Message& m : messages) {
            const QString where = m.context + QLatin1String(": \"") + m.source + QLatin1Char('"');
            // Any type attribute, such as unfinished or obsolete, counts as untranslated, and
            // placeholders are compared only for finished translations.
            if (!m.type.isEmpty() || m.translation.isEmpty())
                faults.append(where + QLatin1String(" is not translated"));
            else if (placeholders(m.source) != placeholders(m.translation))
                faults.append(where + QLatin1String(" has other placeholders than its translation"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A text added to or changed in the code must reach the catalogues.
    void cataloguesMatchTheCode_data() { everyTextTranslated_data(); }

    void cataloguesMatchTheCode()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // lupdate runs on a copy so the committed catalogue is left unchanged.
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        QVERIFY(QFile::copy(path, copy));
        QProcess lupdate;
        // -no-obsolete drops messages no longer in the sources from the copy, so they show up
        // below as gone from the code.
        lupdate.start(QStringLiteral(ULVARIS_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"),
                       QStringLiteral(ULVARIS_SOURCE_DIR "/src"), QStringLiteral("-ts"), copy});
        // A failure to start lupdate also makes waitForFinished return false, so the test fails
        // here rather than hanging.
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);

        const QSet<QString> committed = keys(readCatalogue(path));
        const QSet<QString> current = keys(readCatalogue(copy));
        QStringList differences;
        // Set differences are taken both ways and sorted, so the failure lists every mismatch in a
        // stable order.
        for (const QString& key : current - committed)
            differences.append(QLatin1String("new in the code: ") + key);
        for (const QString& key : committed - current)
            differences.append(QLatin1String("gone from the code: ") + key);
        differences.sort();
        QVERIFY2(differences.isEmpty(),
                 qPrintable(QLatin1String("run the target translations-update, then translate:\n")
                            + differences.join(QLatin1Char('\n'))));
    }

    void germanLocale()
    {
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        // The application catalogue must be installed first; value(0) yields an empty string on an
        // empty list, so the comparison fails instead of crashing.
        QCOMPARE(translations.installed().value(0), QStringLiteral("ulvaris"));
        // Qt's own texts: the buttons of the standard dialogs.
        QVERIFY(translations.installed().contains(QStringLiteral("qtbase")));
        // The QPlatformTheme context in qtbase holds the button texts of Qt's standard dialogs.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

        MainWindow window;
        // The link state inside the title stays English.
        QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Konfigurator [Getrennt]"));
        auto* connect = window.findChild<QPushButton*>(QStringLiteral("connectButton"));
        QVERIFY(connect);
        QCOMPARE(connect->text(), QStringLiteral("Verbinden"));
    }

    void localeWithoutCatalogueKeepsEnglish()
    {
        {
            const Translations translations(QLocale(QLocale::English, QLocale::UnitedStates));
            // Without an English catalogue, the application catalogue is not installed and the
            // source texts show.
            QVERIFY(!translations.installed().contains(QStringLiteral("ulvaris")));
            MainWindow window;
            QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Configurator [Disconnected]"));
        }
        {
            // A German catalogue removed with its owner leaves English behind.
            {
                // The inner scope destroys the German Translations before the window is built, so
                // its catalogue must be removed again by then.
                const Translations german{QLocale(QLocale::German)};
                QVERIFY(german.installed().contains(QStringLiteral("ulvaris")));
            }
            MainWindow window;
            QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Configurator [Disconnected]"));
        }
    }

    void systemLocaleByDefault()
    {
        // The default locale is set only around the construction and then restored to C, so later
        // tests see no German default.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        const Translations translations;
        QLocale::setDefault(QLocale::c());
        // German for Austria must still install the application catalogue.
        QVERIFY(translations.installed().contains(QStringLiteral("ulvaris")));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
