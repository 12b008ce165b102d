#ifndef DIALOGS_H
#define DIALOGS_H

#include <QString>

#include <functional>

class QWidget;

// Answers the next modal dialog once it is shown: `handle` gets the dialog
// (a QInputDialog, QMessageBox, ...) and must accept or reject it.
void whenModalShown(std::function<void(QWidget* dialog)> handle);

// Types a text into the next QInputDialog and accepts it.
void answerNextInput(const QString& text);
void cancelNextInput();
// Closes the next message box and records its title and text.
void closeNextMessageBox(QString* title = nullptr, QString* text = nullptr);

#endif
