#ifndef TELNETCODEC_H
#define TELNETCODEC_H

#include <QByteArray>
#include <QVector>

// The Telnet layer of a device server that speaks RFC 2217: what goes out
// escaped, and a received stream taken apart into the unit's bytes and the
// server's commands. It holds no socket; the stream may come in pieces of
// any size, cut anywhere, even inside a command.
class TelnetCodec
{
public:
    enum Code : quint8 {
        Se = 240,
        Nop = 241,
        Sb = 250,
        Will = 251,
        Wont = 252,
        Do = 253,
        Dont = 254,
        Iac = 255
    };

    enum Option : quint8 {
        Binary = 0,
        Echo = 1,
        SuppressGoAhead = 3,
        ComPortOption = 44
    };

    // What the client sends inside SB COM-PORT-OPTION; the server answers
    // with the same code plus serverOffset.
    enum ComPortCommand : quint8 {
        SetBaudRate = 1,
        SetDataSize = 2,
        SetParity = 3,
        SetStopSize = 4,
        SetControl = 5,
        PurgeData = 12
    };
    static constexpr quint8 serverOffset = 100;

    enum : quint8 {
        ParityNone = 1,
        OneStopBit = 1,
        NoFlowControl = 1,
        // PURGE-DATA: what the server received from the unit and has not
        // sent on yet.
        PurgeReceived = 1
    };

    struct Command
    {
        // Will, Wont, Do, Dont, Sb, or a command without option (Nop and
        // the like).
        quint8 code = Nop;
        quint8 option = 0;
        // The subnegotiation's bytes after the option, unescaped.
        QByteArray data;

        bool operator==(const Command& other) const
        {
            return code == other.code && option == other.option && data == other.data;
        }
    };

    // A subnegotiation longer than this is not one the program asked for;
    // only its beginning is kept, so a server that never ends one cannot
    // fill the memory.
    static constexpr int maxSubnegotiation = 64;

    // Takes the next piece of the stream: the unit's bytes are appended to
    // `payload` and the complete commands to `commands`. A command cut at
    // the end of the piece is completed by the next one.
    void decode(const QByteArray& bytes, QByteArray* payload, QVector<Command>* commands);
    // Forgets a command begun in an earlier piece, for a new connection.
    void reset();

    // Data as it goes onto the connection: every 0xFF doubled.
    static QByteArray escape(const QByteArray& data);
    static QByteArray negotiation(Code code, quint8 option);
    // IAC SB COM-PORT-OPTION command value IAC SE, with 0xFF in the value
    // doubled.
    static QByteArray comPortCommand(quint8 command, const QByteArray& value);
    static QByteArray setBaudRate(quint32 baud);
    static QByteArray setDataSize(quint8 bits);
    static QByteArray setParity(quint8 parity);
    static QByteArray setStopSize(quint8 stopBits);
    static QByteArray setControl(quint8 control);
    static QByteArray purgeData(quint8 which);

private:
    enum class State {
        Data,
        // After IAC.
        Command,
        // After IAC WILL, WONT, DO or DONT: the option follows.
        Option,
        // After IAC SB: the option follows.
        SubOption,
        SubData,
        // IAC inside a subnegotiation.
        SubIac
    };

    void endSubnegotiation(QVector<Command>* commands);

    State state = State::Data;
    quint8 verb = 0;
    Command sub;
};

#endif
