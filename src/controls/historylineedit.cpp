/*
 * Keeps the entered lines, newest at index 0, and a browsing position into them. Return stores the
 * text and ends browsing; Up and Down move the position and replace the text.
 */
#include "controls/historylineedit.h"

#include <QKeyEvent>

HistoryLineEdit::HistoryLineEdit(int maximumSize, QWidget* parent)
    : QLineEdit(parent)
    , maximumSize(maximumSize)
{
}

void HistoryLineEdit::addToHistory(const QString& text)
{
    // A line equal to the newest entry is not stored twice; older duplicates stay.
    if (!history.isEmpty() && history.first() == text)
        return;
    if (history.size() >= maximumSize)
        history.removeLast();
    history.prepend(text);
}

void HistoryLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        addToHistory(text());
        position = -1;
        break;
    case Qt::Key_Up:
        // Up from -1 shows entry 0; at the oldest entry it stays put.
        if (position < history.size() - 1)
            showEntry(position + 1);
        return;
    case Qt::Key_Down:
        // Down from entry 0, or while not browsing, ends browsing and empties the box.
        if (position < 1) {
            position = -1;
            clear();
        } else {
            showEntry(position - 1);
        }
        return;
    default:
        // Any edit ends browsing, so the next Up starts at the newest entry.
        position = -1;
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void HistoryLineEdit::showEntry(int index)
{
    position = index;
    setText(history.at(index));
}
