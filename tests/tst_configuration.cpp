/*
 * Runs Device's configuration export and import against FakeUnit, a simulated unit on the device's
 * link, and checks that ConfigurationReader refuses any file it cannot take whole. Every run opens
 * the device with openObserved. It first gives the unit two writable settings, then records
 * everything the device signals in one ordered list: run state, result, messages, timeouts,
 * refusals and a lost link. Tests wait for the message that ends each run, then compare that list,
 * the unit's requests and the file on disk. Data-driven cases cover malformed and oversized files,
 * and trouble at one request line followed by a second run that shows the device recovers.
 */
#include "fakeunit.h"
#include "link/device.h"
#include "unit/configurationreader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The lines that the curves set in playTwoSettings export as; importing that export sends them
// back unchanged.
const QString curveLine = QStringLiteral("DIPC 0,\"User\",32768,120,15,10,310,2,0,0,65535,65535");
const QString tcsLine = QStringLiteral("TCS 0,10,32768,5,65535,-3");

// A unit whose only writable parameters are 1 ("Offset", -12) and 5
// ("A<B & C", beyond its maximum), with a user curve and a temperature curve
// of its own, so that an export has little to write and shows every kind of
// line.
void playTwoSettings(UnitState& state)
{
    // Every parameter starts read-only, so only the two made writable below appear in an export.
    // Each entry gives a name, writability, a range of -100 to 65535 and a value.
    for (SimParameter& parameter : state.parameters)
        parameter.writable = false;
    state.parameters[1] = {QStringLiteral("Offset"), true, -100, 65535, -12};
    // The name holds XML's special characters, and 2147483647, the largest 32-bit int, lies beyond
    // the maximum of 65535. The export writes the name escaped and the value as it stands.
    state.parameters[5] = {QStringLiteral("A<B & C"), true, -100, 65535, 2147483647};
    // Parameter 5 is the DAC output, which takes writes in its test mode only.
    state.parameters[Par::DacTest].value = 1;
    // These two curves export as curveLine and tcsLine above.
    state.curves[0] = {QStringLiteral("User"), 32768, 120, 15, 10, 310, {QPoint(0, 0), QPoint(65535, 65535)}};
    state.temperatureCurve = {{0, 10}, {32768, 5}, {65535, -3}};
}

// Trouble the unit makes at one request line of a run.
enum Trouble {
    None,
    Refuse,
    Silent,
    Unplug,
    CloseLink
};

void makeTrouble(FakeUnit& unit, Trouble trouble, const QString& line)
{
    switch (trouble) {
    case None:
        break;
    case Refuse:
        unit.refuse(line);
        break;
    case Silent:
        unit.ignore(line);
        break;
    case Unplug:
        unit.hangUpAt(line);
        break;
    case CloseLink:
        unit.closeAt(line);
        break;
    }
}

QByteArray configuration(const QByteArray& parameters, const QByteArray& commands, const QByteArray& root = "ulvaris")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + parameters + commands + "</" + root + ">\n";
}

// Both parameters sit on one line, and parameter 5 has no name, which the reader accepts.
const QByteArray twoParameters = "<parameters>"
                                 "<parameter><number>1</number><name>Offset</name><value>-12</value></parameter>"
                                 "<parameter><number>5</number><value>7</value></parameter>"
                                 "</parameters>";
// One user curve line and one temperature curve line, the only two kinds of command the reader
// takes.
const QByteArray twoCommands = "<commands><command>DIPC 0,\"User\",1,2,3,4,5,0</command><command>TCS 0,0</command></commands>";

// The last message of a run that succeeds. Every refused file ends with unreadable, whatever the
// reader's detailed reason.
const QString exported = QStringLiteral("information Export: Configuration successfully exported.");
const QString imported = QStringLiteral("information Import: Configuration successfully imported.");
const QString unreadable = QStringLiteral("critical XML error: Error while processing input data.");

}

// Export and import of the whole configuration against a fake unit.
class TestConfiguration : public QObject
{
    Q_OBJECT

private:
    // Opens the device on a unit of two settings; what the device tells
    // from then on goes to `events`.
    bool openObserved(FakeUnit& unit, Device& device, QStringList* events)
    {
        // The state is edited before opening, so the device meets the two-setting unit from its
        // first request. Observing starts after the open, so events hold only what the runs cause.
        unit.editState(playTwoSettings);
        if (!unit.open(device))
            return false;
        observe(device, events);
        return true;
    }

    // Records, in order, what the device tells about a run and its link.
    void observe(Device& device, QStringList* events)
    {
        // Each signal becomes one string, so a test compares the whole order of events in one
        // QCOMPARE. The connections use this object as context, so they end when it or the device
        // is destroyed.
        connect(&device, &Device::sigMessage, this,
            [events](Device::MessageLevel level, const QString& title, const QString& text) {
                const bool information = level == Device::MessageLevel::Information;
                events->append(QStringLiteral("%1 %2: %3")
                                   .arg(information ? QStringLiteral("information") : QStringLiteral("critical"),
                                       title, text));
            });
        connect(&device, &Device::sigImportExportRunning, this, [events](bool running) {
            events->append(running ? QStringLiteral("running") : QStringLiteral("ended"));
        });
        connect(&device, &Device::sigImportExportFinished, this, [events](Device::TransferResult result) {
            // QVariant turns the result into its enumerator's name, as in "finished Succeeded".
            events->append(QStringLiteral("finished %1").arg(QVariant::fromValue(result).toString()));
        });
        connect(&device, &Device::sigTimeout, this, [events](int left) {
            events->append(QStringLiteral("timeout %1").arg(left));
        });
        connect(&device, &Device::sigRefused, this, [events](const QString& line) {
            events->append(QStringLiteral("refused %1").arg(line));
        });
        connect(&device, &Device::sigConnectionLost, this, [events] { events->append(QStringLiteral("lost")); });
    }

    static int messageCount(const QStringList& events)
    {
        // Counts only sigMessage events, recognised by their level prefix; a run is over once its
        // single message has arrived.
        int count = 0;
        for (const QString& event : events)
            count += event.startsWith(QLatin1String("information ")) || event.startsWith(QLatin1String("critical "));
        return count;
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Checks that the whole content was written, so each case reads exactly the bytes it
        // describes.
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList exportRequests()
    {
        // The export asks for the user curve, then the temperature curve, then PINFO for
        // parameters 0 to 33 except 20 and 27: 2 + 32 = 34 requests in this order.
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
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        // The first argument counts answered requests and the second the total, as the checks at
        // the end read them.
        QSignalSpy progress(&device, &Device::sigImportExportProgress);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));

        device.exportConfiguration(path);
        // Waits up to 10 seconds for the run's message; by then events hold the whole run.
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(events), 1, 10000);

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished Succeeded"),
                exported}));
        QCOMPARE(unit.requests(), exportRequests());
        // Only the two writable parameters are written, with their names escaped (&lt;, &amp;),
        // one space of indentation per level and a newline after each element.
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
        // Progress starts at 0 before any answer, so 34 requests give 35 signals, the last
        // reporting 34 of 34.
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QCOMPARE(progress.last().at(0).toInt(), unit.requests().size());
        QCOMPARE(progress.last().at(1).toInt(), unit.requests().size());
    }

    // Known before the unit is read, so a technician does not wait through
    // a whole export to learn that the folder is read-only.
    void exportToUnwritablePlaceAsksNothing()
    {
        FakeUnit unit;
        Device device;
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        QTemporaryDir dir;
        // The folder "missing" does not exist, so the file cannot be opened and the run ends with
        // FileError.
        const QString path = dir.filePath(QStringLiteral("missing/unit.xml"));

        device.exportConfiguration(path);

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished FileError"),
                QStringLiteral("critical Error: Error while opening file %1").arg(path)}));
        // No byte reached the link, the device is idle again, and the temporary folder is still
        // empty.
        QCOMPARE(written.count(), 0);
        QVERIFY(!device.isTransferRunning());
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void importSendsParametersThenCommands()
    {
        FakeUnit unit;
        Device device;
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        QSignalSpy progress(&device, &Device::sigImportExportProgress);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        // Any root name; "name" is optional; blanks around a number are fine.
        writeFile(path,
            configuration("<parameters>"
                          "<parameter><number>1</number><name>Offset</name><value>-12</value></parameter>"
                          "<parameter><number>5</number><value>7</value></parameter>"
                          "<parameter><value> 3 </value><number>8</number></parameter>"
                          "</parameters>",
                twoCommands, "settings"));

        device.importConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(events), 1, 10000);

        // Parameters go first, in file order, as "PAR <number>, <value>", with the blanks trimmed
        // from " 3 ". The command lines follow as they stand. Parameter 8 is sent although
        // playTwoSettings left it read-only.
        QCOMPARE(unit.requests(),
            (QStringList{QStringLiteral("PAR 1, -12"), QStringLiteral("PAR 5, 7"), QStringLiteral("PAR 8, 3"),
                QStringLiteral("DIPC 0,\"User\",1,2,3,4,5,0"), QStringLiteral("TCS 0,0")}));
        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished Succeeded"),
                imported}));
        // Progress ends with all five requests answered.
        QCOMPARE(progress.last().at(0).toInt(), unit.requests().size());
        QCOMPARE(progress.last().at(1).toInt(), unit.requests().size());
    }

    void exportedFileImportsBack()
    {
        FakeUnit unit;
        Device device;
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));

        device.exportConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(events), 1, 10000);
        // Clears the export's requests so only the import's are compared. events keeps both runs,
        // hence the wait for a second message.
        unit.clearRequests();
        device.importConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(messageCount(events), 2, 10000);

        QCOMPARE(events.last(), imported);
        // The import sends back what the export wrote: both parameters, including 2147483647
        // beyond the unit's maximum, and the two curve lines exactly.
        QCOMPARE(unit.requests(),
            (QStringList{QStringLiteral("PAR 1, -12"), QStringLiteral("PAR 5, 2147483647"), curveLine, tcsLine}));
    }

    // Every file that cannot be imported from start to end is refused before
    // anything reaches the unit.
    void unusableFileSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // What the reader says of it, in part.
        QTest::addColumn<QString>("reason");
        // A null array means no file is written at all. The empty array of the next case is
        // written as a file of 0 bytes; unusableFileSendsNothing tells the two apart with isNull.
        const QByteArray noFile;
        QTest::newRow("no file") << noFile << QStringLiteral("cannot be opened");
        QTest::newRow("empty file") << QByteArray("") << QStringLiteral("is empty");
        // The root closes while parameters is still open.
        QTest::newRow("not well-formed") << QByteArray("<ulvaris><parameters></ulvaris>") << QStringLiteral("line 1: is not well-formed XML");
        QTest::newRow("undeclared entity") << configuration(twoParameters, twoCommands).replace("Offset", "&x;") << QStringLiteral("line 3: is not well-formed XML");
        QTest::newRow("no parameters") << configuration("", twoCommands) << QStringLiteral("line 2: has no \"parameters\" element");
        QTest::newRow("empty parameters") << configuration("<parameters/>", twoCommands) << QStringLiteral("line 3: has no parameters");
        QTest::newRow("no commands") << configuration(twoParameters, "") << QStringLiteral("line 2: has no \"commands\" element");
        QTest::newRow("empty commands") << configuration(twoParameters, "<commands></commands>") << QStringLiteral("line 3: has no command lines");
        // Anything but parameter elements inside parameters is refused, a comment included.
        QTest::newRow("wrong tag among parameters")
            << configuration(QByteArray(twoParameters).replace("</parameters>", "<param><number>2</number><value>1</value></param></parameters>"),
                   twoCommands) << QStringLiteral("other than a \"parameter\"");
        QTest::newRow("comment among parameters")
            << configuration(QByteArray(twoParameters).replace("</parameters>", "<!-- later --></parameters>"), twoCommands) << QStringLiteral("other than a \"parameter\"");
        QTest::newRow("parameter without number")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", ""), twoCommands) << QStringLiteral("without a number");
        QTest::newRow("parameter without value")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>", ""), twoCommands) << QStringLiteral("without a value");
        // A typo would otherwise write parameter 0, or 0 into a parameter.
        QTest::newRow("number that is no number")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", "<number>5a</number>"), twoCommands) << QStringLiteral("number that is no integer");
        QTest::newRow("empty number")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", "<number/>"), twoCommands) << QStringLiteral("number that is no integer");
        // Values must be 32-bit integers: letters, a decimal point and 2147483648, one above the
        // largest 32-bit int, are all refused.
        QTest::newRow("value that is no number")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>", "<value>abc</value>"), twoCommands) << QStringLiteral("value for parameter 5 that is no 32-bit integer");
        QTest::newRow("value with a decimal point")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>", "<value>7.5</value>"), twoCommands) << QStringLiteral("value for parameter 5");
        QTest::newRow("value beyond 32 bits")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>", "<value>2147483648</value>"), twoCommands) << QStringLiteral("value for parameter 5");
        QTest::newRow("wrong tag among commands")
            << configuration(twoParameters, QByteArray(twoCommands).replace("<command>TCS 0,0</command>", "<cmd>TCS 0,0</cmd>")) << QStringLiteral("other than a \"command\"");
        // A line break inside a command, written plainly or as &#10; or &#13;, would add a second
        // line after the curve line. The reader refuses the whole command as not a curve line.
        QTest::newRow("command with a line feed")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0\nSAVE 1")) << QStringLiteral("neither a user curve nor a temperature curve");
        QTest::newRow("command with an encoded line feed")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0&#10;DEFLT")) << QStringLiteral("neither a user curve nor a temperature curve");
        QTest::newRow("command with a carriage return")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0&#13;DEFLT")) << QStringLiteral("neither a user curve nor a temperature curve");
        // Any document type declaration is refused; the nested entity definitions below are
        // refused for the declaration itself, with the same reason.
        QTest::newRow("document type")
            << configuration(twoParameters, twoCommands).replace("<ulvaris>", "<!DOCTYPE ulvaris>\n<ulvaris>") << QStringLiteral("line 2: has a document type declaration");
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
                   .replace("Offset", "&h;") << QStringLiteral("has a document type declaration");
        // The comment alone holds 1048576 bytes, so the whole file is above the limit.
        QTest::newRow("larger than any configuration")
            << configuration(twoParameters, twoCommands).append("<!--" + QByteArray(1024 * 1024, 'x') + "-->\n") << QStringLiteral("is larger than 1048576 bytes");
            QTest::newRow("parameter twice")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", "<number>1</number>"), twoCommands)
            << QStringLiteral("line 3: sets parameter 1 a second time (first on line 3)");
        // A file's lines reach the unit as they stand: only the curve lines
        // an export writes are taken, never a reset or the unit's own
        // offsets behind the review's back.
        QTest::newRow("reset among commands")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "DEFLT"))
            << QStringLiteral("command line \"DEFLT\", which is neither");
        // A write to parameter 20 as a command line is refused like any line that is not one of
        // the two curve kinds.
        QTest::newRow("offset write among commands")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "PAR 20, 1999"))
            << QStringLiteral("neither a user curve nor a temperature curve");
        QTest::newRow("empty command")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", ""))
            << QStringLiteral("command line \"\", which is neither");
        // Only the user curve line "DIPC 0" is taken; another curve number is refused.
        QTest::newRow("curve other than the user curve")
            << configuration(twoParameters, QByteArray(twoCommands).replace("DIPC 0,", "DIPC 1,"))
            << QStringLiteral("neither a user curve nor a temperature curve");
        // The line claims 2 pairs but only three numbers follow. A temperature curve with an odd
        // number of values, in the next case, is refused the same way.
        QTest::newRow("curve with fewer pairs than its count")
            << configuration(twoParameters, QByteArray(twoCommands).replace(",5,0<", ",5,2, 0,0,10<"))
            << QStringLiteral("neither a user curve nor a temperature curve");
        QTest::newRow("temperature curve with half a pair")
            << configuration(twoParameters, QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0,5"))
            << QStringLiteral("neither a user curve nor a temperature curve");
        // Each of these once crashed, froze or flooded the program.
        QTest::newRow("nested 25,000 deep")
            << configuration(twoParameters, twoCommands)
                   .replace("</ulvaris>", QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000) + "</ulvaris>")
            << QStringLiteral("line 3: nests elements deeper than 16 levels");
        // Root, parameters, parameter and 14 nested a elements make 17 levels, one past the limit
        // of 16. The case with 13 in readsFileWithinLimits reaches exactly 16.
        QTest::newRow("nested one level too deep")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>",
                   "<value>7</value>" + QByteArray("<a>").repeated(14) + QByteArray("</a>").repeated(14)),
                   twoCommands)
            << QStringLiteral("nests elements deeper than 16 levels");
        // 5000 extra elements, and in the next case 34791 command elements, exceed the limit of
        // 4096 elements.
        QTest::newRow("more elements than any configuration")
            << configuration(twoParameters, twoCommands).replace("</ulvaris>", QByteArray("<a/>").repeated(5000) + "</ulvaris>")
            << QStringLiteral("holds more than 4096 elements");
        QTest::newRow("thousands of command lines")
            << configuration(twoParameters,
                   "<commands>" + QByteArray("<command>TCS 0,0</command>\n").repeated(34791) + "</commands>")
            << QStringLiteral("holds more than 4096 elements");
        // 21 kB is 21504 bytes of name text, above 16384; the 15 kB name in readsFileWithinLimits
        // (15360 bytes) stays under it.
        QTest::newRow("name of 21 kB")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>",
                                 "<number>5</number><name>" + QByteArray(21 * 1024, 'x') + "</name>"),
                   twoCommands)
            << QStringLiteral("line 3: holds a tag or text longer than 16384 bytes");
        QTest::newRow("60,000 attributes")
            << configuration(twoParameters, twoCommands)
                   .replace("<ulvaris>", "<ulvaris" + [] {
                       QByteArray attributes;
                       for (int i = 0; i < 60000; ++i)
                           attributes += " a" + QByteArray::number(i) + "=\"\"";
                       return attributes;
                   }() + ">")
            << QStringLiteral("line 2: holds a tag or text longer than 16384 bytes");
    }

    void unusableFileSendsNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        FakeUnit unit;
        Device device;
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        // Only null content skips writing, so "no file" has no file while "empty file" has one of
        // 0 bytes.
        if (!content.isNull())
            writeFile(path, content);

        device.importConfiguration(path);

        // Every unusable file ends the same way for the user; the detailed reason is checked on a
        // separate reader below.
        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished InvalidFile"),
                unreadable}));
        // Nothing was written to the link and nothing waits in the device's queue.
        QCOMPARE(written.count(), 0);
        QCOMPARE(device.queueLength(), 0);
        // A fresh reader on the same file must fail too, with a reason that contains the expected
        // fragment; the full reason is printed on failure.
        ConfigurationReader reader;
        QVERIFY(!reader.readFile(path));
        QVERIFY2(reader.errorString().contains(reason), qPrintable(reader.errorString()));
    }

    // Files an export could have written, or a person edited, up to the
    // reader's limits: read whole and as they stand.
    void readsFileWithinLimits_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One user curve line of 100 value pairs: the first numbers run from 0 to 59400 in steps
        // of 600, the second from 65535 down to 6135. "curve across pieces" places it behind a
        // 3800-byte comment so that it crosses the first 4 kB piece. That comment's dashes become
        // "- " because XML forbids "--" inside a comment.
        const QByteArray longCurve = [] {
            QByteArray line = "DIPC 0,\"User\",1,2,3,4,5,100, ";
            for (int i = 0; i < 100; ++i)
                line += QByteArray::number(i * 600) + "," + QByteArray::number(65535 - i * 600) + (i < 99 ? "," : "");
            return line;
        }();
        QTest::newRow("as exported") << configuration(twoParameters, twoCommands);
        // 13 nested a elements beside value bring the depth to 16, the limit itself.
        QTest::newRow("nested to the limit")
            << configuration(QByteArray(twoParameters).replace("<value>7</value>",
                   "<value>7</value>" + QByteArray("<a>").repeated(13) + QByteArray("</a>").repeated(13)),
                   twoCommands);
        QTest::newRow("name of 15 kB")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>",
                                 "<number>5</number><name>" + QByteArray(15 * 1024, 'x') + "</name>"),
                   twoCommands);
        // A carriage return before each newline changes nothing that is read.
        QTest::newRow("windows line ends") << configuration(twoParameters, twoCommands).replace("\n", "\r\n");
        // The number comes in a CDATA section and the quotes as &quot;, so the text reaches the
        // reader in several pieces that must be joined.
        QTest::newRow("text in pieces")
            << configuration(QByteArray(twoParameters).replace("<number>5</number>", "<number><![CDATA[5]]></number>"),
                   QByteArray(twoCommands).replace("TCS 0,0", "TCS 0,0").replace("\"User\"", "&quot;User&quot;"));
        // The reader takes the file in pieces of 4 kB; a line that spans
        // two of them is still one line.
        QTest::newRow("curve across pieces")
            << configuration(twoParameters,
                   "<!--" + QByteArray(3800, '-').replace("--", "- ") + "-->"
                       + QByteArray(twoCommands).replace("DIPC 0,\"User\",1,2,3,4,5,0", longCurve));
    }

    void readsFileWithinLimits()
    {
        QFETCH(QByteArray, content);
        ConfigurationReader reader;
        // Every case holds the same two parameters and two commands, however they are written; the
        // reason is printed if reading fails.
        QVERIFY2(reader.read(content), qPrintable(reader.errorString()));
        const Configuration& read = reader.configuration();
        QCOMPARE(read.parameters.size(), 2);
        QCOMPARE(read.parameters.at(0).number, 1);
        QCOMPARE(read.parameters.at(0).name, QStringLiteral("Offset"));
        QCOMPARE(read.parameters.at(0).value, -12);
        QCOMPARE(read.parameters.at(1).number, 5);
        QCOMPARE(read.parameters.at(1).value, 7);
        QCOMPARE(read.commands.size(), 2);
        QVERIFY(read.commands.at(0).startsWith(QLatin1String("DIPC 0,\"User\",1,2,3,4,5,")));
        // Takes the raw text of the first command element, 9 being the length of "<command>". The
        // user curve, long or short, must then come back character for character once &quot; is
        // undone.
        const QByteArray curve = content.mid(content.indexOf("<command>") + 9);
        QCOMPARE(read.commands.at(0).toUtf8(), curve.left(curve.indexOf("</command>")).replace("&quot;", "\""));
        QCOMPARE(read.commands.at(1), QStringLiteral("TCS 0,0"));
    }

    // What the user is told when the unit answers a line of a run, refuses
    // it five times, stays silent, is unplugged, or is disconnected there;
    // at the first, a middle and the last line.
    void troubleAtOneLine_data()
    {
        QTest::addColumn<bool>("isExport");
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("troubleAt");
        QTest::addColumn<QStringList>("expected");

        const struct {
            const char* name;
            Trouble trouble;
        } troubles[] = {
            {"answers", None},
            {"refuses", Refuse},
            {"silent", Silent},
            {"unplugged", Unplug},
            {"disconnected", CloseLink},
        };
        const struct {
            bool isExport;
            const char* where;
            QString line;
        } lines[] = {
            {true, "first", QStringLiteral("DIPC 0")},
            {true, "middle", QStringLiteral("PINFO 10")},
            {true, "last", QStringLiteral("PINFO 33")},
            {false, "first", QStringLiteral("PAR 1, -12")},
            {false, "middle", QStringLiteral("DIPC 0,\"User\",1,2,3,4,5,0")},
            {false, "last", QStringLiteral("TCS 0,0")},
        };
        // Five kinds of trouble at each of six lines give 30 rows, named like "export, middle
        // line, silent".
        for (const auto& line : lines) {
            const QString run = line.isExport ? QStringLiteral("export") : QStringLiteral("import");
            const QString title = line.isExport ? QStringLiteral("Export") : QStringLiteral("Import");
            const QString cutOff = line.isExport
                ? QStringLiteral("critical Export: The export was cut off: the link was closed or the unit stopped "
                                 "answering. No file was written.")
                : QStringLiteral("critical Import: The import was cut off: the link was closed or the unit stopped "
                                 "answering. The unit may hold part of the configuration.");
            const QString refused = line.isExport
                ? QStringLiteral("critical Export: The unit refused \"%1\". The export was stopped; no file was written.")
                : QStringLiteral("critical Import: The unit refused \"%1\". The import was stopped; the unit may "
                                 "hold part of the configuration.");
            for (const auto& t : troubles) {
                QStringList expected{QStringLiteral("running"), QStringLiteral("ended")};
                switch (t.trouble) {
                case None:
                    expected << QStringLiteral("finished Succeeded") << (line.isExport ? exported : imported);
                    break;
                case Refuse:
                    // A refusal is signalled with the line itself, then the run ends as Refused.
                    expected << QStringLiteral("refused %1").arg(line.line) << QStringLiteral("finished Refused")
                             << refused.arg(line.line);
                    break;
                case Silent:
                    // Nothing of the run is queued behind the given-up line.
                    expected << QStringLiteral("timeout 0") << QStringLiteral("finished CutOff") << cutOff;
                    break;
                case Unplug:
                    // Unplugging is reported as a lost link; a closed link gives no such signal.
                    expected << QStringLiteral("lost") << QStringLiteral("finished CutOff") << cutOff;
                    break;
                case CloseLink:
                    expected << QStringLiteral("finished CutOff") << cutOff;
                    break;
                }
                QTest::addRow("%s, %s line, %s", qPrintable(run), line.where, t.name)
                    << line.isExport << int(t.trouble) << line.line << expected;
            }
        }
    }

    void troubleAtOneLine()
    {
        QFETCH(bool, isExport);
        QFETCH(int, trouble);
        QFETCH(QString, troubleAt);
        QFETCH(QStringList, expected);
        FakeUnit unit;
        Device device;
        // Short, so that the silent unit is given up soon; long enough that a
        // loaded machine never misses an answer.
        device.setTimeoutInterval(200);
        // The trouble is armed before the device opens, so it is in place even for the run's first
        // request.
        makeTrouble(unit, Trouble(trouble), troubleAt);
        QStringList events;
        QVERIFY(openObserved(unit, device, &events));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        // A failed export must leave the earlier text untouched; an import needs a valid file of
        // four requests.
        const QByteArray before = isExport ? QByteArray("an earlier export\n") : configuration(twoParameters, twoCommands);
        writeFile(path, before);

        // The spy starts here, so the wait ends on the run's own message.
        QSignalSpy messages(&device, &Device::sigMessage);
        if (isExport)
            device.exportConfiguration(path);
        else
            device.importConfiguration(path);
        QVERIFY(messages.wait(10000));

        QCOMPARE(events, expected);
        QVERIFY(!device.isTransferRunning());
        const QStringList requests = unit.requests();
        QVERIFY(requests.contains(troubleAt));
        // The requests from the troubled line onward.
        const QStringList fromTrouble = requests.mid(requests.indexOf(troubleAt));
        if (trouble == None) {
            QCOMPARE(requests, runRequests(isExport));
            // An export that succeeded replaced the earlier text; for an import the check holds
            // through !isExport alone.
            QVERIFY(readFile(path) != before || !isExport);
            // A second message or a stray request would come before those of
            // the next run.
            runAgain(device, isExport, path, &events);
            QCOMPARE(events, expected + ranAgain(isExport));
            QCOMPARE(unit.requests(), requests + runRequests(isExport));
            return;
        }
        // Nothing of the run follows the troubled line but its repetitions.
        const int transmissions = trouble == Refuse || trouble == Silent ? 5 : 1;
        // A refused or unanswered line goes out five times, and an unplugged or closed one once.
        // For example, a silent "PINFO 10" ends the requests with five "PINFO 10" and no "PINFO
        // 11".
        QCOMPARE(fromTrouble, QStringList(QVector<QString>(transmissions, troubleAt).toList()));
        // The file on disk is still the one written before the run.
        QCOMPARE(readFile(path), before);
        // No half-written file is left beside it either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("unit.xml")});
        // A refusal keeps the link; so does a give-up until a page closes it.
        QCOMPARE(device.isOpen(), trouble == Refuse || trouble == Silent);

        // The device can run again, on the link it kept or on a new one. A
        // second message of the troubled run, or a stray request on the link
        // it kept, would come before those of the next run; a closed link
        // has handed the unit all it wrote by then.
        unit.answerNormally(troubleAt);
        // A second unit with the same settings serves the run when the first link was closed.
        FakeUnit other;
        other.editState(playTwoSettings);
        const bool kept = device.isOpen();
        if (!kept)
            QVERIFY(other.open(device));
        runAgain(device, isExport, path, &events);
        QCOMPARE(events, expected + ranAgain(isExport));
        // On a kept link the old unit sees the full second run appended; on a new link it sees
        // nothing more.
        QCOMPARE(unit.requests(), kept ? requests + runRequests(isExport) : requests);
    }

    void runOnClosedLinkSendsNothing_data()
    {
        QTest::addColumn<bool>("isExport");
        QTest::addColumn<QString>("message");
        QTest::newRow("export")
            << true
            << QStringLiteral("critical Export: No unit is connected. Nothing was read and no file was written.");
        QTest::newRow("import") << false << QStringLiteral("critical Import: No unit is connected. Nothing was sent.");
    }

    void runOnClosedLinkSendsNothing()
    {
        QFETCH(bool, isExport);
        QFETCH(QString, message);
        Device device;
        QStringList events;
        // The device is never opened, so both runs end as NotConnected with a message naming what
        // did not happen.
        observe(device, &events);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        if (isExport) {
            device.exportConfiguration(path);
        } else {
            writeFile(path, configuration(twoParameters, twoCommands));
            device.importConfiguration(path);
        }

        QCOMPARE(events,
            (QStringList{QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished NotConnected"),
                message}));
        // An export creates no file, while the import's file, written by the test, remains.
        QCOMPARE(QFile::exists(path), !isExport);
    }

private:
    // Runs once more and waits for its message; what the device tells goes
    // on into `events`.
    void runAgain(Device& device, bool isExport, const QString& path, QStringList* events)
    {
        // The spy exists before the run starts, so a message sent at once is not missed.
        QSignalSpy messages(&device, &Device::sigMessage);
        if (isExport)
            device.exportConfiguration(path);
        else
            device.importConfiguration(path);
        QVERIFY(messages.wait(10000));
        // The run's last event must be its success message.
        QCOMPARE(events->last(), isExport ? exported : imported);
    }

    // What a run that succeeds tells.
    static QStringList ranAgain(bool isExport)
    {
        // The four events a successful run adds, in order.
        return {QStringLiteral("running"), QStringLiteral("ended"), QStringLiteral("finished Succeeded"),
                isExport ? exported : imported};
    }

    // The requests of a run on a unit of two settings that answers them all.
    static QStringList runRequests(bool isExport)
    {
        // The import file holds two parameters and two commands, so a full import is these four
        // requests in file order.
        return isExport ? exportRequests()
                        : QStringList{QStringLiteral("PAR 1, -12"), QStringLiteral("PAR 5, 7"),
                                      QStringLiteral("DIPC 0,\"User\",1,2,3,4,5,0"), QStringLiteral("TCS 0,0")};
    }
};

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
