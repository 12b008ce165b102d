#include "link/utf8decoder.h"

namespace {

// The bytes at the end of `data` that start a character without finishing
// it: a lead byte and fewer continuation bytes than it announces.
int unfinishedTail(const char* data, int size)
{
    for (int back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

const char byteOrderMark[] = "\xEF\xBB\xBF";

}

QString Utf8Decoder::decode(const char* bytes, int count)
{
    QByteArray joined;
    if (!pending.isEmpty()) {
        joined = pending + QByteArray(bytes, count);
        pending.clear();
        bytes = joined.constData();
        count = joined.size();
    }
    const int tail = unfinishedTail(bytes, count);
    if (tail > 0) {
        pending = QByteArray(bytes + count - tail, tail);
        count -= tail;
    }
    if (count == 0)
        return QString();

    // The whole count: QString::fromUtf8 of a QByteArray would stop at a
    // zero byte in Qt 5, and a zero byte is line noise like any other.
    // fromUtf8 drops a byte-order mark that starts its bytes, which only
    // the opening's first bytes may lose.
    if (!started) {
        started = true;
        return QString::fromUtf8(bytes, count);
    }
    QString marks;
    while (count >= 3 && qstrncmp(bytes, byteOrderMark, 3) == 0) {
        marks += QChar(0xFEFF);
        bytes += 3;
        count -= 3;
    }
    return marks.isEmpty() ? QString::fromUtf8(bytes, count) : marks + QString::fromUtf8(bytes, count);
}

void Utf8Decoder::reset()
{
    pending.clear();
    started = false;
}
