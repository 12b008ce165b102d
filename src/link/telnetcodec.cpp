/*
 * Splits a Telnet stream into the unit's bytes and the server's commands with a byte-by-byte state
 * machine. Its state lasts from one decode() call to the next, so a command cut between two pieces
 * resumes where it stopped. reset() clears that state for a new connection. A subnegotiation
 * collects in sub and is handed over only when it ends. The static builders work the other way:
 * they produce IAC triples and COM-PORT-OPTION subnegotiations whose values have every 0xFF
 * doubled.
 */
#include "link/telnetcodec.h"

void TelnetCodec::decode(const QByteArray& bytes, QByteArray* payload, QVector<Command>* commands)
{
    const char* data = bytes.constData();
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const quint8 byte = quint8(data[i]);
        switch (state) {
        case State::Data: {
            // The unit's bytes up to the next IAC go over in one piece.
            int end = i;
            // Finds the run up to the next IAC so that it can be appended in one call.
            while (end < size && quint8(data[end]) != Iac)
                ++end;
            payload->append(data + i, end - i);
            if (end < size)
                state = State::Command;
            // end + 1 steps over the IAC. At the end of the piece this passes size, and the loop
            // ends.
            i = end + 1;
            // Skips the ++i below, since i is already set.
            continue;
        }
        case State::Command:
            // IAC IAC is a literal 0xFF byte from the unit.
            if (byte == Iac) {
                payload->append(char(Iac));
                state = State::Data;
            } else if (byte >= Will && byte <= Dont) {
                verb = byte;
                state = State::Option;
            } else if (byte == Sb) {
                state = State::SubOption;
            } else {
                // SE outside a subnegotiation has nothing to end.
                if (byte != Se)
                    commands->append({byte, 0, QByteArray()});
                state = State::Data;
            }
            break;
        case State::Option:
            // Example: IAC DO 44 gives Command{Do, 44, empty}.
            commands->append({verb, byte, QByteArray()});
            state = State::Data;
            break;
        case State::SubOption:
            sub = Command{Sb, byte, QByteArray()};
            state = State::SubData;
            break;
        case State::SubData:
            if (byte == Iac) {
                state = State::SubIac;
            } else {
                // Bytes past maxSubnegotiation are still read and dropped, so the stream stays in
                // step until the SE.
                if (sub.data.size() < maxSubnegotiation)
                    sub.data.append(char(byte));
            }
            break;
        case State::SubIac:
            if (byte == Iac) {
                if (sub.data.size() < maxSubnegotiation)
                    sub.data.append(char(Iac));
                state = State::SubData;
            } else if (byte == Se) {
                endSubnegotiation(commands);
                state = State::Data;
            } else {
                // A server that forgot the SE: what was received counts,
                // and the byte is the command that follows the IAC.
                endSubnegotiation(commands);
                state = State::Command;
                // Without ++i, the same byte is read again in the Command state.
                continue;
            }
            break;
        }
        ++i;
    }
}

void TelnetCodec::endSubnegotiation(QVector<Command>* commands)
{
    commands->append(sub);
    sub = Command();
}

void TelnetCodec::reset()
{
    state = State::Data;
    verb = 0;
    // Clears a half-gathered subnegotiation, so that none of it leaks into the next connection.
    sub = Command();
}

QByteArray TelnetCodec::escape(const QByteArray& data)
{
    // Data without a 0xFF comes back as given.
    if (!data.contains(char(Iac)))
        return data;
    QByteArray result;
    // Leaves room for a few doubled bytes; more simply grow the array.
    result.reserve(data.size() + 8);
    for (const char c : data) {
        result.append(c);
        if (quint8(c) == Iac)
            result.append(c);
    }
    return result;
}

QByteArray TelnetCodec::negotiation(Code code, quint8 option)
{
    QByteArray result;
    // Example: negotiation(Do, ComPortOption) gives FF FD 2C.
    result.append(char(Iac)).append(char(code)).append(char(option));
    return result;
}

QByteArray TelnetCodec::comPortCommand(quint8 command, const QByteArray& value)
{
    QByteArray result;
    // The header bytes go out as they are; only the value is escaped.
    result.append(char(Iac)).append(char(Sb)).append(char(ComPortOption)).append(char(command));
    result.append(escape(value));
    result.append(char(Iac)).append(char(Se));
    return result;
}

QByteArray TelnetCodec::setBaudRate(quint32 baud)
{
    QByteArray value(4, Qt::Uninitialized);
    // Most significant byte first: 9600 gives 00 00 25 80.
    value[0] = char(baud >> 24);
    value[1] = char(baud >> 16);
    value[2] = char(baud >> 8);
    value[3] = char(baud);
    return comPortCommand(SetBaudRate, value);
}

QByteArray TelnetCodec::setDataSize(quint8 bits)
{
    // Each one-byte setter wraps its byte the same way, and comPortCommand() doubles the byte when
    // it is 0xFF.
    return comPortCommand(SetDataSize, QByteArray(1, char(bits)));
}

QByteArray TelnetCodec::setParity(quint8 parity)
{
    return comPortCommand(SetParity, QByteArray(1, char(parity)));
}

QByteArray TelnetCodec::setStopSize(quint8 stopBits)
{
    return comPortCommand(SetStopSize, QByteArray(1, char(stopBits)));
}

QByteArray TelnetCodec::setControl(quint8 control)
{
    return comPortCommand(SetControl, QByteArray(1, char(control)));
}

QByteArray TelnetCodec::purgeData(quint8 which)
{
    return comPortCommand(PurgeData, QByteArray(1, char(which)));
}
