/*
 * Tests TelnetCodec's escaping, its stateful decoder and its frame builders. Each decode test
 * feeds a fresh codec the wire bytes in pieces, so the state kept between decode calls must carry
 * half-read commands and split doubled IACs across each cut. Decoded data and commands are
 * appended to the two out-parameters and compared with the expected row. The builder tests compare
 * hex dumps of built frames with literal byte lists.
 */
#include "link/telnetcodec.h"

#include <QtTest>

// Registering Command lets QVector<Command> serve as a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(TelnetCodec::Command)

namespace {

using Commands = QVector<TelnetCodec::Command>;

// Each int is truncated to one char, so tables can mix characters, command codes and 0xff freely;
// 0xff becomes the byte 255.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// Short alias so the byte tables stay readable.
const int iac = TelnetCodec::Iac;

// Renders commands for failure messages as "code option [hex data]", e.g. {Will, 3, {}} gives "251
// 3 []".
QString describe(const Commands& commands)
{
    QStringList parts;
    for (const auto& command : commands)
        parts.append(QStringLiteral("%1 %2 [%3]").arg(command.code).arg(command.option).arg(QString::fromLatin1(command.data.toHex(' '))));
    return parts.join(QStringLiteral(", "));
}

}

// The Telnet layer of RFC 2217 device servers, without a socket.
class TestTelnetCodec : public QObject
{
    Q_OBJECT

private slots:
    void payloadSurvivesEscaping_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("plain line") << QByteArray("PAR 3\n");
        QTest::newRow("one 0xff") << bytes({'A', 0xff, 'B'});
        QTest::newRow("only 0xff") << bytes({0xff, 0xff, 0xff});
        // Unescaped, these bytes would read as IAC SB and IAC WILL 44; escaping must double both
        // 0xff so that no command is decoded.
        QTest::newRow("0xff then a command's code") << bytes({0xff, TelnetCodec::Sb, 0xff, TelnetCodec::Will, 44});
        QTest::newRow("empty") << QByteArray();
    }

    void payloadSurvivesEscaping()
    {
        QFETCH(QByteArray, payload);
        const QByteArray wire = TelnetCodec::escape(payload);
        // Only 0xff is doubled, so the wire grows by one byte per 0xff: {'A', 0xff, 'B'} becomes 4
        // bytes, three 0xff become 6.
        QCOMPARE(wire.size(), payload.size() + payload.count(char(0xff)));
        // Cut at every byte, so that a doubled IAC is split too.
        for (int cut = 0; cut <= wire.size(); ++cut) {
            // A new codec for every cut keeps state left by one cut from reaching the next; cuts 0
            // and wire.size() give an empty first or second piece.
            TelnetCodec codec;
            QByteArray received;
            Commands commands;
            codec.decode(wire.left(cut), &received, &commands);
            codec.decode(wire.mid(cut), &received, &commands);
            QCOMPARE(received, payload);
            // An escaped payload must decode to data only, never to a command.
            QVERIFY2(commands.isEmpty(), qPrintable(describe(commands)));
        }
    }

    void streamSplitAnywhere_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<Commands>("commands");

        // DO, WILL and DONT each take one option byte and carry no data, while the data bytes
        // between them join into one payload.
        QTest::newRow("negotiation between data")
            << bytes({'a', iac, TelnetCodec::Do, 44, 'b', iac, TelnetCodec::Will, 3, iac, TelnetCodec::Dont, 1})
            << QByteArray("ab")
            << Commands{{TelnetCodec::Do, 44, {}}, {TelnetCodec::Will, 3, {}}, {TelnetCodec::Dont, 1, {}}};
        // 9600 = 0x2580, the server's answer to SET-BAUDRATE.
        QTest::newRow("baud rate answer")
            << bytes({'x', iac, TelnetCodec::Sb, 44, 101, 0, 0, 0x25, 0x80, iac, TelnetCodec::Se, 'y'})
            << QByteArray("xy") << Commands{{TelnetCodec::Sb, 44, bytes({101, 0, 0, 0x25, 0x80})}};
        // Inside a subnegotiation, IAC IAC is one 0xff data byte: of the five IACs, two pairs give
        // 0xff 0xff and the fifth starts the closing IAC SE.
        QTest::newRow("doubled IAC inside a value")
            << bytes({iac, TelnetCodec::Sb, 44, 101, 0, 0, iac, iac, iac, iac, iac, TelnetCodec::Se})
            << QByteArray() << Commands{{TelnetCodec::Sb, 44, bytes({101, 0, 0, 0xff, 0xff})}};
        // IAC IAC outside a subnegotiation is a data 0xff, NOP is recorded with option 0, and an
        // IAC SE with no open subnegotiation yields no command while the data around it is kept.
        QTest::newRow("escaped data and commands without option")
            << bytes({iac, iac, iac, TelnetCodec::Nop, '1', iac, TelnetCodec::Se, '2'})
            << bytes({0xff, '1', '2'}) << Commands{{TelnetCodec::Nop, 0, {}}};
        // A negotiation arriving inside a subnegotiation ends it: the collected 105 1 is emitted
        // as the SB command, then WILL 0 follows and 'z' is data.
        QTest::newRow("subnegotiation that lacks its SE")
            << bytes({iac, TelnetCodec::Sb, 44, 105, 1, iac, TelnetCodec::Will, 0, 'z'})
            << QByteArray("z") << Commands{{TelnetCodec::Sb, 44, bytes({105, 1})}, {TelnetCodec::Will, 0, {}}};
        // 500 'n' bytes overflow the limit, so the expected data is 106 followed by
        // maxSubnegotiation - 1 'n', which is maxSubnegotiation bytes in all; the rest is dropped,
        // and 'k' after the SE is still data.
        QByteArray endless = bytes({iac, TelnetCodec::Sb, 44, 106});
        endless.append(QByteArray(500, 'n'));
        endless.append(bytes({iac, TelnetCodec::Se, 'k'}));
        QTest::newRow("overlong subnegotiation keeps its beginning")
            << endless << QByteArray("k")
            << Commands{{TelnetCodec::Sb, 44, bytes({106}) + QByteArray(TelnetCodec::maxSubnegotiation - 1, 'n')}};
    }

    void streamSplitAnywhere()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, payload);
        QFETCH(Commands, commands);
        // In two pieces cut at every byte, then one byte at a time.
        for (int cut = 0; cut <= stream.size() + 1; ++cut) {
            TelnetCodec codec;
            QByteArray received;
            Commands decoded;
            if (cut <= stream.size()) {
                codec.decode(stream.left(cut), &received, &decoded);
                codec.decode(stream.mid(cut), &received, &decoded);
            } else {
                for (const char c : stream)
                    codec.decode(QByteArray(1, c), &received, &decoded);
            }
            QCOMPARE(received, payload);
            // The message names the cut so a failure points to the split that broke decoding.
            QVERIFY2(decoded == commands, qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(describe(decoded))));
        }
    }

    void resetForgetsACutCommand()
    {
        TelnetCodec codec;
        QByteArray received;
        Commands commands;
        // The stream stops inside IAC SB 44, leaving the codec waiting for subnegotiation data.
        codec.decode(bytes({'a', iac, TelnetCodec::Sb, 44}), &received, &commands);
        // Without the reset, "bc" would be swallowed as subnegotiation data; 'a', decoded before
        // the cut, stays in the payload.
        codec.reset();
        codec.decode(QByteArray("bc"), &received, &commands);
        QCOMPARE(received, QByteArray("abc"));
        QVERIFY(commands.isEmpty());
    }

    void builders_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        const int sb = TelnetCodec::Sb;
        const int se = TelnetCodec::Se;
        // Expected bytes use numeric codes: WILL is 251, DO 253, and the options are COM-PORT 44,
        // BINARY 0 and SUPPRESS-GO-AHEAD 3.
        QTest::newRow("WILL COM-PORT-OPTION")
            << TelnetCodec::negotiation(TelnetCodec::Will, TelnetCodec::ComPortOption) << bytes({iac, 251, 44});
        QTest::newRow("DO BINARY") << TelnetCodec::negotiation(TelnetCodec::Do, TelnetCodec::Binary)
                                   << bytes({iac, 253, 0});
        QTest::newRow("DO SUPPRESS-GO-AHEAD")
            << TelnetCodec::negotiation(TelnetCodec::Do, TelnetCodec::SuppressGoAhead) << bytes({iac, 253, 3});
        // 9600 is sent as four big-endian bytes, 00 00 25 80, after subcommand 1, framed by IAC SB
        // 44 and IAC SE.
        QTest::newRow("SET-BAUDRATE 9600") << TelnetCodec::setBaudRate(9600)
                                           << bytes({iac, sb, 44, 1, 0, 0, 0x25, 0x80, iac, se});
        // 0x00ff00ff is 00 ff 00 ff big-endian; each ff in the value is doubled, while the closing
        // IAC SE keeps its single IAC.
        QTest::newRow("SET-BAUDRATE with 0xff in its value")
            << TelnetCodec::setBaudRate(0x00ff00ff) << bytes({iac, sb, 44, 1, 0, iac, iac, 0, iac, iac, iac, se});
        // Subcommands 2, 3, 4, 5 and 12 each carry a single value byte.
        QTest::newRow("SET-DATASIZE 8") << TelnetCodec::setDataSize(8) << bytes({iac, sb, 44, 2, 8, iac, se});
        QTest::newRow("SET-PARITY NONE") << TelnetCodec::setParity(TelnetCodec::ParityNone)
                                         << bytes({iac, sb, 44, 3, 1, iac, se});
        QTest::newRow("SET-STOPSIZE 1") << TelnetCodec::setStopSize(TelnetCodec::OneStopBit)
                                        << bytes({iac, sb, 44, 4, 1, iac, se});
        QTest::newRow("SET-CONTROL no flow control")
            << TelnetCodec::setControl(TelnetCodec::NoFlowControl) << bytes({iac, sb, 44, 5, 1, iac, se});
        QTest::newRow("PURGE-DATA received")
            << TelnetCodec::purgeData(TelnetCodec::PurgeReceived) << bytes({iac, sb, 44, 12, 1, iac, se});
    }

    void builders()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        // Comparing hex strings makes a failure print both frames byte by byte.
        QCOMPARE(built.toHex(' '), expected.toHex(' '));
    }
};

QTEST_MAIN(TestTelnetCodec)
#include "tst_telnetcodec.moc"
