#ifndef HISTORYLINEEDIT_H
#define HISTORYLINEEDIT_H

#include <QLineEdit>
#include <QStringList>

class QKeyEvent;

// A line input that remembers the lines entered, newest first, and steps
// through them with the Up and Down keys.
class HistoryLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    // `maximumSize` (at least 1) is the most entries kept.
    explicit HistoryLineEdit(int maximumSize, QWidget* parent = nullptr);

    void addToHistory(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEntry(int index);

    int maximumSize;
    // Entry now shown; -1 while the user is not browsing.
    int position = -1;
    QStringList history;
};

#endif
