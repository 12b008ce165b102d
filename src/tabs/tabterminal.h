#ifndef TABTERMINAL_H
#define TABTERMINAL_H

#include "tabs/tab.h"

#include <QColor>
#include <QString>
#include <QTime>

#include <deque>

class CmdAny;
class HistoryLineEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// A plain log of the serial line, and an input for raw request lines.
class TabTerminal : public Tab
{
    Q_OBJECT

public:
    // The log keeps this many lines; older ones are dropped, so that a
    // terminal left open for a day does not grow without end.
    static constexpr int maxLogLines = 20000;

    explicit TabTerminal(Device* device, QWidget* parent = nullptr);

    void setActive(bool active) override;
    // Writes the log as it is shown (as text or as hex bytes); false when
    // the file cannot be written.
    bool saveLog(const QString& fileName) const;
    // The UTF-8 bytes of a line as upper-case hex pairs: "06 50 41 0D".
    static QString hexBytes(const QString& line);
    // The colours of what goes to the unit and what comes from it, for a
    // palette's base colour: dark on a light base, light on a dark one.
    static QColor writtenColor(const QColor& base);
    static QColor readColor(const QColor& base);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void sltSend();
    void sltResponse(const QString& response);
    void sltRawDataWrittem(const QString& data);
    void sltRawDataRead(const QString& data);
    void sltRefused(const QString& request);
    void sltSaveLog();

private:
    enum class Kind { Written, Read, Note };
    // A line as it came, so that the log can be shown again another way.
    struct Entry
    {
        QTime time;
        Kind kind;
        QString data;
    };

    void log(Kind kind, const QString& data);
    QString render(const Entry& entry) const;
    void append(const Entry& entry);
    // Shows the kept lines again, after the view or the palette changed.
    void rerender();
    void clearLog();
    void applyColors();
    void find(bool backward);
    void showFindResult(bool found);

    CmdAny* command = nullptr;
    QPlainTextEdit* output = nullptr;
    HistoryLineEdit* input = nullptr;
    QCheckBox* timeStampBox = nullptr;
    QCheckBox* ownTrafficBox = nullptr;
    QCheckBox* hexBox = nullptr;
    QLabel* writtenLegend = nullptr;
    QLabel* readLegend = nullptr;
    QLineEdit* findField = nullptr;
    QLabel* findStatus = nullptr;
    std::deque<Entry> entries;
    // Between the writing of this page's own request and its answer.
    bool ownExchange = false;
};

#endif
