/*
 * Feeds chunks of bytes through one Utf8Decoder and compares the joined QStrings with the expected
 * text. Each data row is checked three ways: as given, joined into one read, and split into single
 * bytes. The result therefore cannot depend on where reads break. The rows cover multi-byte
 * characters split across reads, invalid or cut sequences turned into U+FFFD, a zero byte, and a
 * byte order mark that is dropped only at the very start.
 */
#include "link/utf8decoder.h"

#include <QtTest>

// The text of the bytes from the unit, however the reads split them.
class TestUtf8Decoder : public QObject
{
    Q_OBJECT

private:
    // One decoder serves every read, so bytes left incomplete at the end of one read are finished
    // by the next.
    static QString decoded(const QList<QByteArray>& reads)
    {
        Utf8Decoder decoder;
        QString text;
        for (const QByteArray& read : reads)
            text += decoder.decode(read.constData(), read.size());
        return text;
    }

    static QString bytewise(const QByteArray& bytes)
    {
        QList<QByteArray> reads;
        for (char byte : bytes)
            reads.append(QByteArray(1, byte));
        return decoded(reads);
    }

private slots:
    void textOfTheReads_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QString>("text");
        // Each rejected byte gives one of these: the cut sequence E2 82 in the next row yields
        // two, then the ACK and the line follow intact.
        const QString bad(QChar(0xFFFD));
        QTest::newRow("answer") << QList<QByteArray>{"\x06PAR 8, 20\r\n"} << QStringLiteral("\x06PAR 8, 20\r\n");
        QTest::newRow("degree sign split") << QList<QByteArray>{"25 \xC2", "\xB0" "C"} << QStringLiteral("25 °C");
        QTest::newRow("euro split twice") << QList<QByteArray>{"\xE2", "\x82", "\xAC"} << QStringLiteral("€");
        QTest::newRow("four bytes split") << QList<QByteArray>{"\xF0\x9F", "\x98\x80!"}
                                          << QString::fromUcs4(U"\U0001F600!");
        // Qt 6.4's own decoder lost the ACK after a cut sequence.
        QTest::newRow("cut sequence, then an ACK")
            << QList<QByteArray>{"\xE2\x82", "\x06PAR 1, 5\r\n"} << bad + bad + QStringLiteral("\x06PAR 1, 5\r\n");
        // Three bytes of a four-byte sequence are cut short by 'A', so three replacement
        // characters sit between "x" and "AB\n".
        QTest::newRow("cut sequence, then a line")
            << QList<QByteArray>{"x\xF0\x9F\x98", "AB\n"} << QStringLiteral("x") + bad + bad + bad + QStringLiteral("AB\n");
        QTest::newRow("no UTF-8 byte") << QList<QByteArray>{"ab\xFF" "cd"} << QStringLiteral("ab") + bad + QStringLiteral("cd");
        QTest::newRow("lone continuation byte") << QList<QByteArray>{"\x80\n"} << bad + QStringLiteral("\n");
        // Invalid sequences are rejected byte by byte: two replacement characters here, three for
        // the encoded surrogate.
        QTest::newRow("overlong zero") << QList<QByteArray>{"\xC0\x80"} << bad + bad;
        QTest::newRow("encoded surrogate") << QList<QByteArray>{"\xED\xA0\x80"} << bad + bad + bad;
        QTest::newRow("zero byte") << QList<QByteArray>{QByteArray("PAR\0 1\n", 7)}
                                   << QString::fromLatin1("PAR\0 1\n", 7);
        QTest::newRow("mark at the start") << QList<QByteArray>{"\xEF\xBB\xBF" "A"} << QStringLiteral("A");
        QTest::newRow("mark split at the start") << QList<QByteArray>{"\xEF\xBB", "\xBF" "A"} << QStringLiteral("A");
        // Only a mark at the start of the stream is dropped; later it stays as U+FEFF.
        QTest::newRow("mark later")
            << QList<QByteArray>{"A", "\xEF\xBB\xBF" "B"} << QStringLiteral("A") + QChar(0xFEFF) + QStringLiteral("B");
        // Bytes still pending at the end produce nothing, since the decoder is never told the
        // input has ended.
        QTest::newRow("unfinished at the end") << QList<QByteArray>{"ok", "\xE2\x82"} << QStringLiteral("ok");
    }

    void textOfTheReads()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QString, text);
        QCOMPARE(decoded(reads), text);
        // The same bytes in one read, and in reads of one byte each.
        QCOMPARE(decoded({reads.join()}), text);
        QCOMPARE(bytewise(reads.join()), text);
    }

    // An opening starts afresh: what the last one left unfinished is gone,
    // and a mark at its start is dropped again.
    void resetStartsAfresh()
    {
        Utf8Decoder decoder;
        QCOMPARE(decoder.decode("A\xE2\x82", 3), QStringLiteral("A"));
        decoder.reset();
        QCOMPARE(decoder.decode("\xEF\xBB\xBF" "B", 4), QStringLiteral("B"));
        // After reset() the pending E2 82 is gone, so AC stands alone as a continuation byte and
        // is rejected instead of completing a character.
        QCOMPARE(decoder.decode("\xAC", 1), QString(QChar(0xFFFD)));
    }
};

QTEST_MAIN(TestUtf8Decoder)
#include "tst_utf8decoder.moc"
