#include "device.h"
#include "fakeunit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString curveLine = QStringLiteral("DIPC 0,\"User\",32768,120,15,10,310,2,0,0,65535,65535");
const QString tcsLine = QStringLiteral("TCS 0,10,32768,5,65535,-3");

// A unit whose writable parameters are 1 and 5. It answers every request
// unless told to fall silent at one, or to have the link closed there.
class ScriptedUnit
{
public:
    enum Trouble {
        None,
        CloseLink,
        Silent
    };

    QByteArray answer(const QString& request)
    {
        if (request == troubleAt && trouble != None) {
            if (trouble == CloseLink)
                device->close();
            return {};
        }
        if (request == QLatin1String("DIPC 0"))
            return FakeUnit::ok(curveLine);
        if (request == QLatin1String("TCS"))
            return FakeUnit::ok(tcsLine);
        if (request.startsWith(QLatin1String("PINFO ")))
            return FakeUnit::ok(description(request.mid(6).toInt()));
        // A write is answered with the value now in force; any other line is
        // echoed, as the unit does for the curve and temperature-curve lines.
        return FakeUnit::ok(request);
    }

    Device* device = nullptr;
    Trouble trouble = None;
    QString troubleAt;

private:
    static QString description(int number)
    {
        const bool writable = number == 1 || number == 5;
        QString name = QStringLiteral("P%1").arg(number);
        int value = number * 100;
        if (number == 1) {
            name = QStringLiteral("Offset");
            value = -12;
        } else if (number == 5) {
            name = QStringLiteral("A<B & C");
            value = 2147483647;
        }
        return QStringLiteral("PINFO %1,\"%2\",\"%3\",-100,65535,%4")
            .arg(number)
            .arg(name, writable ? QStringLiteral("RW") : QStringLiteral("R"))
            .arg(value);
    }
};

QByteArray configuration(const QByteArray& parameters, const QByteArray& commands, const QByteArray& root = "ulvaris")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + parameters + commands + "</" + root + ">\n";
}

const QByteArray twoParameters = "<parameters>"
                                 "<parameter><number>1</number><name>Offset</name><value>-12</value></parameter>"
                                 "<parameter><number>5</number><value>7</value></parameter>"
                                 "</parameters>";
const QByteArray twoCommands = "<commands><command>DIPC 0,\"User\",1,2,3,4,5,0</command><command>TCS 0,0</command></commands>";

QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    default:
        return QStringLiteral("other");
    }
}

}

// Export and import of the whole configuration against a scripted unit.
class TestConfiguration : public QObject
{
    Q_OBJECT

private:
    void openAnswered(Device& device, FakeUnit& unit)
    {
        unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 3, 0")));
        QSignalSpy configured(&device, &Device::sigConfigurationChanged);
        QVERIFY(device.open(unit.portName()));
        QVERIFY(configured.wait(2000));
        unit.clearRequests();
    }

    // Records the run's start and end and every message box, in order.
    void observe(Device& device, QStringList* events)
    {
        device.setMessageHandler([events](QMessageBox::Icon icon, const QString& title, const QString& text) {
            events->append(QStringLiteral("%1 %2: %3").arg(iconName(icon), title, text));
        });
        connect(&device, &Device::sigImportExportRunning, this, [events](bool running) {
            events->append(running ? QStringLiteral("running") : QStringLiteral("ended"));
        });
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList exportRequests()
    {
        QStringList requests{QStringLiteral("DIPC 0"), QStringLiteral("TCS")};
        for (int number = 0; number <= 33; ++number) {
            if (number != 20 && number != 27)
                requests.append(QStringLiteral("PINFO %1").arg(number));
        }
        return requests;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void exportWritesWritableParametersAndCurveLines()
    {
        FakeUnit unit;
        Device device;
        ScriptedUnit script;
        unit.setHandler([&script](const QString& request) { return script.answer(request); });
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QSignalSpy progress(&device, &Device::sigImportExportProgress);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));

        device.exportConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"),
                QStringLiteral("information Export: Configuration successfully exported.")}));
        QCOMPARE(unit.requests(), exportRequests());
        QCOMPARE(readFile(path),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ulvaris>\n"
                       " <parameters>\n"
                       "  <parameter>\n"
                       "   <number>1</number>\n"
                       "   <name>Offset</name>\n"
                       "   <value>-12</value>\n"
                       "  </parameter>\n"
                       "  <parameter>\n"
                       "   <number>5</number>\n"
                       "   <name>A&lt;B &amp; C</name>\n"
                       "   <value>2147483647</value>\n"
                       "  </parameter>\n"
                       " </parameters>\n"
                       " <commands>\n"
                       "  <command>DIPC 0,\"User\",32768,120,15,10,310,2,0,0,65535,65535</command>\n"
                       "  <command>TCS 0,10,32768,5,65535,-3</command>\n"
                       " </commands>\n"
                       "</ulvaris>\n"));

        // One step per answered request, ending with all of them done.
        QCOMPARE(progress.count(), unit.requests().size() + 1);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QCOMPARE(progress.last().at(0).toInt(), unit.requests().size());
        QCOMPARE(progress.last().at(1).toInt(), unit.requests().size());
    }

    void exportToUnwritablePlaceWritesNothing()
    {
        FakeUnit unit;
        Device device;
        ScriptedUnit script;
        unit.setHandler([&script](const QString& request) { return script.answer(request); });
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/unit.xml"));

        device.exportConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"),
                QStringLiteral("critical Error: Error while opening file %1").arg(path)}));
        QVERIFY(!QFile::exists(path));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void importSendsParametersThenCommands()
    {
        FakeUnit unit;
        Device device;
        ScriptedUnit script;
        unit.setHandler([&script](const QString& request) { return script.answer(request); });
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QSignalSpy progress(&device, &Device::sigImportExportProgress);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        // Any root name; "name" is optional; a value that is no number is 0.
        writeFile(path,
            configuration("<parameters>"
                          "<parameter><number>1</number><name>Offset</name><value>-12</value></parameter>"
                          "<parameter><number>5</number><value>7</value></parameter>"
                          "<parameter><value>abc</value><number>8</number></parameter>"
                          "</parameters>",
                twoCommands, "settings"));

        device.importConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);

        QCOMPARE(unit.requests(),
            (QStringList{QStringLiteral("PAR 1, -12"), QStringLiteral("PAR 5, 7"), QStringLiteral("PAR 8, 0"),
                QStringLiteral("DIPC 0,\"User\",1,2,3,4,5,0"), QStringLiteral("TCS 0,0")}));
        QCOMPARE(events,
            (QStringList{QStringLiteral("running"),
                QStringLiteral("information Import: Configuration successfully imported."),
                QStringLiteral("ended")}));
        QCOMPARE(progress.last().at(0).toInt(), unit.requests().size());
        QCOMPARE(progress.last().at(1).toInt(), unit.requests().size());
    }

    void exportedFileImportsBack()
    {
        FakeUnit unit;
        Device device;
        ScriptedUnit script;
        unit.setHandler([&script](const QString& request) { return script.answer(request); });
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));

        device.exportConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);
        unit.clearRequests();
        device.importConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 6, 10000);

        QCOMPARE(events.at(4), QStringLiteral("information Import: Configuration successfully imported."));
        QCOMPARE(unit.requests(),
            (QStringList{QStringLiteral("PAR 1, -12"), QStringLiteral("PAR 5, 2147483647"), curveLine, tcsLine}));
    }

    // Every file that cannot be imported from start to end is refused before
    // anything reaches the unit.
    void unusableFileSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray noFile;
        QTest::newRow("no file") << noFile;
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("not well-formed") << QByteArray("<ulvaris><parameters></ulvaris>");
        QTest::newRow("undeclared entity") << configuration(twoParameters, twoCommands).replace("Offset", "&x;");
        QTest::newRow("no parameters") << configuration("", twoCommands);
        QTest::newRow("empty parameters") << configuration("<parameters/>", twoCommands);
        QTest::newRow("no commands") << configuration(twoParameters, "");
        QTest::newRow("empty commands") << configuration(twoParameters, "<commands></commands>");
        QTest::newRow("wrong tag among parameters")
            << configuration(QByteArray(twoParameters).replace("</parameters>", "<param><number>2</number><value>1</value></param></parameters>"),
                   twoCommands);
        QTest::newRow("comment among parameters")
            << configuration(QByteArray(twoParameters).replace("</parameters>", "<!-- later --></parameters>"), twoCommands);
        QTest::newRow("parameter without number")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", ""), twoCommands);
        QTest::newRow("parameter without value")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>", ""), twoCommands);
        QTest::newRow("wrong tag among commands")
            << configuration(twoParameters, QByteArray(twoCommands).replace("<command>TCS 0,0</command>", "<cmd>TCS 0,0</cmd>"));
        QTest::newRow("command with a line feed")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0\nSAVE 1"));
        QTest::newRow("command with an encoded line feed")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0&#10;DEFLT"));
        QTest::newRow("command with a carriage return")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0&#13;DEFLT"));
        QTest::newRow("document type")
            << configuration(twoParameters, twoCommands).replace("<ulvaris>", "<!DOCTYPE ulvaris>\n<ulvaris>");
        QTest::newRow("entities expanding without bound")
            << configuration(twoParameters, twoCommands)
                   .replace("<ulvaris>",
                       "<!DOCTYPE ulvaris [\n"
                       " <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                       " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                       " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                       " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                       " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                       " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
                       " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
                       " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
                       "]>\n<ulvaris>")
                   .replace("Offset", "&h;");
        QTest::newRow("larger than any configuration")
            << configuration(twoParameters, twoCommands).append("<!--" + QByteArray(1024 * 1024, 'x') + "-->\n");
    }

    void unusableFileSendsNothing()
    {
        QFETCH(QByteArray, content);
        FakeUnit unit;
        Device device;
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        if (!content.isNull())
            writeFile(path, content);

        device.importConfiguration(path);

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"),
                QStringLiteral("critical XML error: Error while processing input data.")}));
        QCOMPARE(written.count(), 0);
        QCOMPARE(device.queueLength(), 0);
    }

    // A run that can no longer finish ends, says so, and leaves the device
    // able to run again.
    void interruptedRunEnds_data()
    {
        QTest::addColumn<bool>("isExport");
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("troubleAt");
        QTest::newRow("export, link closed at a description")
            << true << int(ScriptedUnit::CloseLink) << QStringLiteral("PINFO 10");
        QTest::newRow("export, link closed at a curve line")
            << true << int(ScriptedUnit::CloseLink) << QStringLiteral("TCS");
        QTest::newRow("export, description given up")
            << true << int(ScriptedUnit::Silent) << QStringLiteral("PINFO 10");
        QTest::newRow("import, link closed at a parameter")
            << false << int(ScriptedUnit::CloseLink) << QStringLiteral("PAR 5, 7");
        QTest::newRow("import, link closed at the last command")
            << false << int(ScriptedUnit::CloseLink) << QStringLiteral("TCS 0,0");
        QTest::newRow("import, parameter given up")
            << false << int(ScriptedUnit::Silent) << QStringLiteral("PAR 5, 7");
    }

    void interruptedRunEnds()
    {
        QFETCH(bool, isExport);
        QFETCH(int, trouble);
        QFETCH(QString, troubleAt);
        FakeUnit unit;
        Device device;
        ScriptedUnit script;
        script.device = &device;
        script.trouble = ScriptedUnit::Trouble(trouble);
        script.troubleAt = troubleAt;
        unit.setHandler([&script](const QString& request) { return script.answer(request); });
        openAnswered(device, unit);
        QStringList events;
        observe(device, &events);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        const QByteArray before = isExport ? QByteArray("an earlier export\n") : configuration(twoParameters, twoCommands);
        writeFile(path, before);
        const QString title = isExport ? QStringLiteral("Export") : QStringLiteral("Import");

        auto run = [&] {
            if (isExport)
                device.exportConfiguration(path);
            else
                device.importConfiguration(path);
        };
        run();
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);

        QCOMPARE(events.at(0), QStringLiteral("running"));
        QCOMPARE(events.at(1), QStringLiteral("ended"));
        QVERIFY2(events.at(2).startsWith(QStringLiteral("critical %1: ").arg(title)), qPrintable(events.at(2)));
        QCOMPARE(readFile(path), before);
        // Nothing of the run follows the troubled request.
        const QStringList requests = unit.requests();
        QVERIFY(requests.contains(troubleAt));
        for (const QString& request : requests.mid(requests.indexOf(troubleAt)))
            QCOMPARE(request, troubleAt);

        script.trouble = ScriptedUnit::None;
        if (!device.isOpen())
            openAnswered(device, unit);
        events.clear();
        run();
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);
        QVERIFY2(events.contains(QStringLiteral("information %1: Configuration successfully %2.")
                                     .arg(title, isExport ? QStringLiteral("exported") : QStringLiteral("imported"))),
            qPrintable(events.join(QLatin1Char('\n'))));
    }

    void runOnClosedLinkEndsAtOnce_data()
    {
        QTest::addColumn<bool>("isExport");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }

    void runOnClosedLinkEndsAtOnce()
    {
        QFETCH(bool, isExport);
        Device device;
        QStringList events;
        observe(device, &events);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        if (isExport) {
            device.exportConfiguration(path);
        } else {
            writeFile(path, configuration(twoParameters, twoCommands));
            device.importConfiguration(path);
        }

        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(1), QStringLiteral("ended"));
        QVERIFY(events.at(2).startsWith(isExport ? QStringLiteral("critical Export: ") : QStringLiteral("critical Import: ")));
        QCOMPARE(QFile::exists(path), !isExport);
    }
};

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
