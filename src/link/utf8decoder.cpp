#include "link/utf8decoder.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>

struct Utf8Decoder::State
{
    QStringDecoder decoder{QStringDecoder::Utf8};
};

QString Utf8Decoder::decode(const char* bytes, int count)
{
    return state->decoder.decode(QByteArrayView(bytes, count));
}

void Utf8Decoder::reset()
{
    state->decoder.resetState();
}
#else
#include <QTextCodec>

struct Utf8Decoder::State
{
    std::unique_ptr<QTextDecoder> decoder{QTextCodec::codecForName("UTF-8")->makeDecoder()};
};

QString Utf8Decoder::decode(const char* bytes, int count)
{
    return state->decoder->toUnicode(bytes, count);
}

void Utf8Decoder::reset()
{
    state->decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
}
#endif

Utf8Decoder::Utf8Decoder()
    : state(std::make_unique<State>())
{
}

Utf8Decoder::~Utf8Decoder() = default;
