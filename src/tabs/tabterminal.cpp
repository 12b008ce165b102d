/*
 * Shows the serial traffic of the device as a coloured log, and sends typed lines to the unit
 * through this page's own CmdAny. The device's raw read and written signals feed log(), which
 * keeps each line as an Entry in a bounded deque and passes it to append(); append() renders the
 * line with render() under the current check boxes and colours it by direction. Toggling time
 * stamps or hex, or a palette change, calls rerender(), which rebuilds the whole view from the
 * kept entries, so the entries rather than the view are the record. ownExchange is set when this
 * page's own request is written and cleared by the answer or an abandoned message, and it decides
 * which lines pass the own-traffic filter. Find searches the view's text, so it matches the log as
 * it is currently rendered.
 */
#include "tabs/tabterminal.h"

#include "commands/cmdany.h"
#include "controls/historylineedit.h"
#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "link/device.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

TabTerminal::TabTerminal(Device* device, QWidget* parent)
    : Tab(device, parent)
    , command(new CmdAny(device))
{
    connect(command, &CmdAny::sigResponse, this, &TabTerminal::sltResponse);
    // An abandoned message ends an own exchange just as the command's own response does, so reads
    // after it are filtered again.
    connect(device, &Device::sigAbandonedMessage, this, &TabTerminal::sltResponse);
    connect(device, &Device::sigRawDataRead, this, &TabTerminal::sltRawDataRead);
    connect(device, &Device::sigRawDataWritten, this, &TabTerminal::sltRawDataWrittem);
    connect(device, &Device::sigRefused, this, &TabTerminal::sltRefused);

    output = new QPlainTextEdit;
    output->setObjectName(QStringLiteral("output"));
    output->setAccessibleName(tr("Log of the serial line"));
    output->setReadOnly(true);
    // A log is never undone; the undo stack would keep every line twice.
    output->setUndoRedoEnabled(false);
    // The view's block limit matches the deque limit in log(), so the view and the kept entries
    // drop their oldest lines together.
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
    connect(clearButton, &QPushButton::clicked, this, &TabTerminal::clearLog);
    auto* saveButton = new QPushButton(tr("Save Log..."));
    saveButton->setObjectName(QStringLiteral("saveLogButton"));
    saveButton->setToolTip(tr("Saves the log as it is shown, as text or as hex bytes."));
    connect(saveButton, &QPushButton::clicked, this, &TabTerminal::sltSaveLog);
    timeStampBox = new QCheckBox(tr("Time stamps"));
    timeStampBox->setObjectName(QStringLiteral("timeStampBox"));
    // Both toggles change how every kept line reads, so they rebuild the view. The own-traffic box
    // has no connection: it filters only lines logged after it changes.
    connect(timeStampBox, &QCheckBox::toggled, this, &TabTerminal::rerender);
    ownTrafficBox = new QCheckBox(tr("Only this page's requests"));
    ownTrafficBox->setObjectName(QStringLiteral("ownTrafficBox"));
    ownTrafficBox->setToolTip(tr("Hides the values that the other pages poll."));
    hexBox = new QCheckBox(tr("Hex"));
    hexBox->setObjectName(QStringLiteral("hexBox"));
    hexBox->setToolTip(tr("Shows each line as the bytes it holds, control bytes included."));
    connect(hexBox, &QCheckBox::toggled, this, &TabTerminal::rerender);
    auto* options = new QHBoxLayout;
    options->addWidget(timeStampBox);
    options->addWidget(ownTrafficBox);
    options->addWidget(hexBox);
    options->addStretch();
    options->addWidget(saveButton);

    // Which way a line went, in the colours of the log's lines.
    writtenLegend = new QLabel(tr("< to the unit"));
    writtenLegend->setObjectName(QStringLiteral("writtenLegend"));
    readLegend = new QLabel(tr("> from the unit"));
    readLegend->setObjectName(QStringLiteral("readLegend"));
    for (QLabel* legend : {writtenLegend, readLegend})
        legend->setFont(font);

    findField = new QLineEdit;
    findField->setObjectName(QStringLiteral("findField"));
    findField->setPlaceholderText(tr("Find in the log"));
    findField->setAccessibleName(tr("Find in the log"));
    findField->setClearButtonEnabled(true);
    // Room for a line's worth of search, not the width of the page.
    findField->setMaximumWidth(findField->fontMetrics().averageCharWidth() * 40);
    findField->setToolTip(tr("Ctrl+F; Return or F3 finds the next, Shift+F3 the previous"));
    connect(findField, &QLineEdit::returnPressed, this, [this] { find(false); });
    // Typing looks again from where the last hit began, so the hit grows
    // with the text rather than jumping on.
    connect(findField, &QLineEdit::textEdited, this, [this] {
        QTextCursor cursor = output->textCursor();
        // Collapsing to the start of the current hit makes the search test that same place first.
        // For example, with "AC" found at 10, typing "K" searches "ACK" from 10, not from 12.
        cursor.setPosition(cursor.selectionStart());
        output->setTextCursor(cursor);
        find(false);
    });
    auto* previousButton = new QToolButton;
    previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    previousButton->setArrowType(Qt::UpArrow);
    previousButton->setToolTip(tr("Find previous (Shift+F3)"));
    previousButton->setAccessibleName(tr("Find previous"));
    connect(previousButton, &QToolButton::clicked, this, [this] { find(true); });
    auto* nextButton = new QToolButton;
    nextButton->setObjectName(QStringLiteral("findNextButton"));
    nextButton->setArrowType(Qt::DownArrow);
    nextButton->setToolTip(tr("Find next (F3)"));
    nextButton->setAccessibleName(tr("Find next"));
    connect(nextButton, &QToolButton::clicked, this, [this] { find(false); });
    findStatus = new QLabel;
    findStatus->setObjectName(QStringLiteral("findStatus"));
    const auto shortcut = [this](const QKeySequence& keys) {
        // WidgetWithChildrenShortcut limits these keys to this page and its children, so Ctrl+F
        // and F3 act only while the focus is inside the terminal.
        return new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    };
    connect(shortcut(QKeySequence::Find), &QShortcut::activated, this, [this] {
        findField->setFocus(Qt::ShortcutFocusReason);
        findField->selectAll();
    });
    connect(shortcut(QKeySequence(Qt::Key_F3)), &QShortcut::activated, this, [this] { find(false); });
    connect(shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3)), &QShortcut::activated, this, [this] { find(true); });

    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(writtenLegend);
    legendRow->addSpacing(16);
    legendRow->addWidget(readLegend);
    legendRow->addStretch();
    legendRow->addWidget(findStatus);
    legendRow->addWidget(findField);
    legendRow->addWidget(previousButton);
    legendRow->addWidget(nextButton);

    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(input);
    row->addWidget(sendButton);
    row->addWidget(clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(legendRow);
    layout->addWidget(output);
    layout->addLayout(row);

    prompt->setText(tr("Command:"));
    sendButton->setText(tr("Send"));
    clearButton->setText(tr("Clear"));
    // The legends are coloured once here; later palette changes reach them through changeEvent.
    applyColors();
}

void TabTerminal::setActive(bool active)
{
    Tab::setActive(active);
    // The page is there to type into.
    if (active)
        input->setFocus();
}

QString TabTerminal::hexBytes(const QString& line)
{
    // Each UTF-8 byte becomes two hex digits, with pairs separated by single spaces. A non-ASCII
    // character gives several pairs, and an empty line gives an empty string.
    const QByteArray bytes = line.toUtf8();
    QString hex;
    hex.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        if (!hex.isEmpty())
            hex += QLatin1Char(' ');
        hex += QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

// Blue and orange stay apart for most kinds of colour blindness; each is
// dark enough on a light base and light enough on a dark one to be read.
QColor TabTerminal::writtenColor(const QColor& base)
{
    // A lightness below 128 counts as a dark base, which gets the lighter of the two shades.
    return base.lightness() < 128 ? QColor(0x8a, 0xb4, 0xf8) : QColor(0x0b, 0x57, 0xd0);
}

QColor TabTerminal::readColor(const QColor& base)
{
    return base.lightness() < 128 ? QColor(0xf6, 0xae, 0x5b) : QColor(0xa3, 0x4e, 0x00);
}

void TabTerminal::changeEvent(QEvent* event)
{
    Tab::changeEvent(event);
    // Palettes change while the page is being built, before its log is.
    if (event->type() == QEvent::PaletteChange && findStatus) {
        applyColors();
        rerender();
    }
}

void TabTerminal::applyColors()
{
    const auto colour = [](QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    // The legend stands on the window's colour, not the log's.
    const QColor window = palette().color(QPalette::Window);
    colour(writtenLegend, writtenColor(window));
    colour(readLegend, readColor(window));
}

void TabTerminal::sltSend()
{
    const QString text = input->text();
    // An empty input sends nothing. Otherwise the text goes out with one line feed appended, and
    // the field is emptied for the next command.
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
    // Every written line enters the input's history with its line end trimmed, including requests
    // that other pages poll.
    input->addToHistory(data.trimmed());
    // With the box unchecked, every line is logged. With it checked, only this page's request and
    // the reads that follow it until its answer are logged.
    if (ownExchange || !ownTrafficBox->isChecked())
        log(Kind::Written, data);
}

void TabTerminal::sltRawDataRead(const QString& data)
{
    if (ownExchange || !ownTrafficBox->isChecked())
        log(Kind::Read, data);
}

void TabTerminal::sltRefused(const QString& request)
{
    // Notes get no direction colour and are shown with a "! " prefix, never as hex.
    log(Kind::Note, tr("The unit refused \"%1\"; the link stays open.").arg(request));
}

void TabTerminal::sltSaveLog()
{
    // open() does not block, so the file is written from the fileSelected handler after this slot
    // has returned.
    auto* dialog = new SaveFileDialog(this, tr("Save Log"), {tr("Text files (*.txt *.log)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& name) {
        if (!saveLog(name))
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
    });
    dialog->open();
}

bool TabTerminal::saveLog(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The view's text is saved, not the entries, so time stamps, hex and the own-traffic filter
    // appear as shown. The appended line feed ends the last line.
    const QByteArray text = (output->toPlainText() + QLatin1Char('\n')).toUtf8();
    // A short write counts as a failure and skips commit, so the temporary file is discarded
    // instead of replacing the target.
    return file.write(text) == text.size() && file.commit();
}

void TabTerminal::log(Kind kind, const QString& data)
{
    entries.push_back({QTime::currentTime(), kind, data});
    // Dropping the front once the size exceeds maxLogLines keeps at most that many entries, the
    // same count the view holds.
    if (entries.size() > static_cast<size_t>(maxLogLines))
        entries.pop_front();
    append(entries.back());
}

QString TabTerminal::render(const Entry& entry) const
{
    QString shown;
    // Reserves three characters per character in hex mode, plus room for the time stamp and the
    // direction mark.
    shown.reserve(entry.data.size() * (hexBox->isChecked() ? 3 : 1) + 16);
    if (timeStampBox->isChecked())
        shown += entry.time.toString(QStringLiteral("HH:mm:ss.zzz "));
    // Notes return before the direction mark, so they are never hex-encoded or escaped.
    if (entry.kind == Kind::Note)
        return shown + QStringLiteral("! ") + entry.data;
    shown += entry.kind == Kind::Written ? QLatin1String("< ") : QLatin1String("> ");
    // The bytes as they are, the line end of a request and a stray carriage
    // return included; as text, what the line says.
    if (hexBox->isChecked())
        return shown + hexBytes(entry.data);
    // Every byte is shown: the two protocol bytes by name, other control
    // characters as escapes.
    for (const QChar c : entry.data.trimmed()) {
        if (c == QChar(0x06))
            shown += QLatin1String("[ACK]");
        else if (c == QChar(0x15))
            shown += QLatin1String("[NAK]");
        else if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void TabTerminal::append(const Entry& entry)
{
    QScrollBar* scrollBar = output->verticalScrollBar();
    // A reader who scrolled back, or is looking at a hit, keeps the place.
    const bool following = scrollBar->value() == scrollBar->maximum();
    QTextCharFormat format;
    const QColor base = output->palette().color(QPalette::Base);
    if (entry.kind == Kind::Written)
        format.setForeground(writtenColor(base));
    else if (entry.kind == Kind::Read)
        format.setForeground(readColor(base));
    QTextCursor cursor(output->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block. The first entry fills that block, with the format
    // set on it, instead of opening a second one, so no blank first line appears.
    if (!output->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), format);
    else
        cursor.setBlockCharFormat(format);
    cursor.insertText(render(entry), format);
    if (following)
        scrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
}

void TabTerminal::rerender()
{
    // Clearing the mark and the find status first stops an old hit from pointing into text that is
    // about to be replaced.
    output->setExtraSelections({});
    findStatus->clear();
    output->clear();
    QTextCursor cursor(output->document());
    // The appends run inside one edit block of the document, so they count as a single change.
    cursor.beginEditBlock();
    for (const Entry& entry : entries)
        append(entry);
    cursor.endEditBlock();
    // After a rebuild the view always goes to the end, since the old scroll position no longer
    // matches the new text.
    output->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}

void TabTerminal::clearLog()
{
    // Both the entries and the view are emptied, so a later rerender does not bring back the
    // cleared lines.
    entries.clear();
    output->setExtraSelections({});
    findStatus->clear();
    output->clear();
}

// Searches the view from its cursor, forward or backward, and wraps once to the other end when
// nothing is found in that direction. The hit becomes the view's cursor, so the next call
// continues past it; for example, a forward search after a hit spanning 10 to 13 starts at 13.
void TabTerminal::find(bool backward)
{
    const QString text = findField->text();
    if (text.isEmpty()) {
        output->setExtraSelections({});
        findStatus->clear();
        return;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument* document = output->document();
    QTextCursor hit = document->find(text, output->textCursor(), flags);
    bool wrapped = false;
    // Nothing was found in this direction, so one more search runs from the start, or from the end
    // when searching backward. wrapped records that the hit came from this second search.
    if (hit.isNull()) {
        QTextCursor from(document);
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        hit = document->find(text, from, flags);
        wrapped = !hit.isNull();
    }
    // Not even the wrapped search found the text, so it is not anywhere in the view.
    if (hit.isNull()) {
        output->setExtraSelections({});
        findStatus->setText(tr("Not found"));
        return;
    }
    output->setTextCursor(hit);
    output->ensureCursorVisible();
    // The log's own selection turns grey while the find field has the
    // focus; the hit stays marked in the active colours.
    QTextEdit::ExtraSelection mark;
    mark.cursor = hit;
    mark.format.setBackground(output->palette().color(QPalette::Active, QPalette::Highlight));
    mark.format.setForeground(output->palette().color(QPalette::Active, QPalette::HighlightedText));
    output->setExtraSelections({mark});
    findStatus->setText(wrapped ? (backward ? tr("Continued from the end") : tr("Continued from the start"))
                                : QString());
}
