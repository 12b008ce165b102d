#ifndef DIALOGS_H
#define DIALOGS_H

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// Hands each modal dialog shown from now on to `handle` until it returns
// true, meaning it took the dialog and accepted or rejected it.
void whenModalShown(std::function<bool(QWidget* dialog)> handle);

// The next input dialog: type a text or number and accept, or cancel.
void answerNextInput(const QString& text);
void answerNextInt(int value);
void cancelNextInput();
// The next file dialog: choose `path` and accept.
void answerNextFileDialog(const QString& path);
// Closes the next message box and records its title and text.
void closeNextMessageBox(QString* title = nullptr, QString* text = nullptr);
// Answers a question that offers an action and Cancel: the action when
// `confirm`, Cancel otherwise.
void answerQuestion(QMessageBox* question, bool confirm = true);

#endif
