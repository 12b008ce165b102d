#ifndef UTF8DECODER_H
#define UTF8DECODER_H

#include <QString>

#include <memory>

// Turns the bytes that arrive from the unit into text as they come: a
// character whose bytes are split over two reads comes whole with the
// second, a byte sequence that is no UTF-8 becomes U+FFFD, and a byte-order
// mark at the start of an opening is dropped. Qt 5 and Qt 6 decode with
// classes of their own (QTextDecoder, QStringDecoder) that give the same
// text; this is the one place that tells them apart.
class Utf8Decoder
{
public:
    Utf8Decoder();
    ~Utf8Decoder();
    Utf8Decoder(const Utf8Decoder&) = delete;
    Utf8Decoder& operator=(const Utf8Decoder&) = delete;

    QString decode(const char* bytes, int count);
    // Forgets a character begun in earlier bytes, as at a new opening.
    void reset();

private:
    struct State;
    std::unique_ptr<State> state;
};

#endif
