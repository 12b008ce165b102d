#include "tabs/tabterminal.h"

#include "commands/cmdany.h"
#include "controls/historylineedit.h"
#include "device/device.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TabTerminal::TabTerminal(Device* device, QWidget* parent)
    : Tab(device, parent)
    , command(new CmdAny(device))
{
    connect(command, &CmdAny::sigResponse, this, &TabTerminal::sltResponse);
    connect(device, &Device::sigAbandonedMessage, this, &TabTerminal::sltResponse);
    connect(device, &Device::sigRawDataRead, this, &TabTerminal::sltRawDataRead);
    connect(device, &Device::sigRawDataWritten, this, &TabTerminal::sltRawDataWrittem);
    connect(device, &Device::sigRefused, this, &TabTerminal::sltRefused);

    output = new QTextEdit;
    output->setObjectName(QStringLiteral("output"));
    output->setAccessibleName(tr("Log of the serial line"));
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    output->setFont(font);

    auto* prompt = new QLabel;
    input = new HistoryLineEdit(100);
    input->setObjectName(QStringLiteral("input"));
    input->setAccessibleName(tr("Command to send"));
    auto* sendButton = new QPushButton;
    sendButton->setObjectName(QStringLiteral("sendButton"));
    auto* clearButton = new QPushButton;
    clearButton->setObjectName(QStringLiteral("clearButton"));
    connect(input, &QLineEdit::returnPressed, this, &TabTerminal::sltSend);
    connect(sendButton, &QPushButton::clicked, this, &TabTerminal::sltSend);
    connect(clearButton, &QPushButton::clicked, output, &QTextEdit::clear);

    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(input);
    row->addWidget(sendButton);
    row->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output);
    layout->addLayout(row);

    prompt->setText(tr("Command:"));
    sendButton->setText(tr("Send"));
    clearButton->setText(tr("Clear"));
}

void TabTerminal::setActive(bool active)
{
    Tab::setActive(active);
    // The page is there to type into.
    if (active)
        input->setFocus();
}

void TabTerminal::sltSend()
{
    const QString text = input->text();
    if (text.isEmpty())
        return;
    command->send(QStringLiteral("%1\n").arg(text));
    input->clear();
}

void TabTerminal::sltResponse(const QString&)
{
    // What the unit sent is already in the log, line by line.
}

void TabTerminal::sltRawDataWrittem(const QString& data)
{
    const QString line = data.trimmed();
    input->addToHistory(line);
    log(QStringLiteral("< ") + line);
}

void TabTerminal::sltRawDataRead(const QString& data)
{
    log(QStringLiteral("> ") + data.trimmed());
}

void TabTerminal::sltRefused(const QString& request)
{
    log(QStringLiteral("! ") + tr("The unit refused \"%1\"; the link stays open.").arg(request));
}

void TabTerminal::log(QString text)
{
    text.replace(QChar(0x06), QStringLiteral("[ACK]"));
    text.replace(QChar(0x15), QStringLiteral("[NAK]"));
    text.append(QLatin1Char('\n'));

    QTextCursor cursor = output->textCursor();
    cursor.movePosition(QTextCursor::End);
    output->setTextCursor(cursor);
    output->insertPlainText(text);
    output->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}
