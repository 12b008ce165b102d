#include "tabs/tabterminal.h"

#include "commands/cmdany.h"
#include "controls/historylineedit.h"
#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "link/device.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTime>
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

    output = new QPlainTextEdit;
    output->setObjectName(QStringLiteral("output"));
    output->setAccessibleName(tr("Log of the serial line"));
    output->setReadOnly(true);
    output->setMaximumBlockCount(maxLogLines);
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
    connect(clearButton, &QPushButton::clicked, output, &QPlainTextEdit::clear);
    auto* saveButton = new QPushButton(tr("Save Log..."));
    saveButton->setObjectName(QStringLiteral("saveLogButton"));
    connect(saveButton, &QPushButton::clicked, this, &TabTerminal::sltSaveLog);
    timeStampBox = new QCheckBox(tr("Time stamps"));
    timeStampBox->setObjectName(QStringLiteral("timeStampBox"));
    ownTrafficBox = new QCheckBox(tr("Only this page's requests"));
    ownTrafficBox->setObjectName(QStringLiteral("ownTrafficBox"));
    ownTrafficBox->setToolTip(tr("Hides the values that the other pages poll."));
    auto* options = new QHBoxLayout;
    options->addWidget(timeStampBox);
    options->addWidget(ownTrafficBox);
    options->addStretch();
    options->addWidget(saveButton);

    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(input);
    row->addWidget(sendButton);
    row->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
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
    ownExchange = false;
}

void TabTerminal::sltRawDataWrittem(const QString& data)
{
    // One request is on the line at a time, so what is read until the
    // answer belongs to the request just written.
    ownExchange = command->isBusy() && data == command->request();
    const QString line = data.trimmed();
    input->addToHistory(line);
    if (ownExchange || !ownTrafficBox->isChecked())
        log(QStringLiteral("< ") + line);
}

void TabTerminal::sltRawDataRead(const QString& data)
{
    if (ownExchange || !ownTrafficBox->isChecked())
        log(QStringLiteral("> ") + data.trimmed());
}

void TabTerminal::sltRefused(const QString& request)
{
    log(QStringLiteral("! ") + tr("The unit refused \"%1\"; the link stays open.").arg(request));
}

void TabTerminal::sltSaveLog()
{
    auto* dialog = new SaveFileDialog(this, tr("Save Log"), {tr("Text files (*.txt *.log)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& name) {
        if (!saveLog(name))
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
    });
    dialog->open();
}

bool TabTerminal::saveLog(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray text = (output->toPlainText() + QLatin1Char('\n')).toUtf8();
    return file.write(text) == text.size() && file.commit();
}

void TabTerminal::log(QString text)
{
    QString shown;
    shown.reserve(text.size() + 16);
    if (timeStampBox->isChecked())
        shown += QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz "));
    // Every byte is shown: the two protocol bytes by name, other control
    // characters as escapes.
    for (const QChar c : qAsConst(text)) {
        if (c == QChar(0x06))
            shown += QLatin1String("[ACK]");
        else if (c == QChar(0x15))
            shown += QLatin1String("[NAK]");
        else if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    output->appendPlainText(shown);
    output->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}
