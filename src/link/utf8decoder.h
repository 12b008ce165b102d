#ifndef UTF8DECODER_H
#define UTF8DECODER_H

#include <QByteArray>
#include <QString>

// Turns the bytes that arrive from the unit into text as they come. The
// text does not depend on where the reads split the bytes: a character
// whose bytes are split over two reads comes whole with the second, and a
// byte sequence that is no UTF-8 becomes the same U+FFFD as in one read. A
// byte-order mark is dropped at the start of an opening only.
//
// Qt 5's QTextDecoder and Qt 6's QStringDecoder part here: after a
// sequence cut short at the end of a read, Qt 6.4 drops the next read's
// first byte (an ACK, say) with it. Both builds decode through
// QString::fromUtf8 of whole characters instead, which they do alike.
class Utf8Decoder
{
public:
    QString decode(const char* bytes, int count);
    // Forgets a character begun in earlier bytes, as at a new opening.
    void reset();

private:
    // The bytes of a character that the last read cut short.
    QByteArray pending;
    bool started = false;
};

#endif
