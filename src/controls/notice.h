#ifndef NOTICE_H
#define NOTICE_H

#include <QMessageBox>

#include <functional>

class Device;
class QDialog;
class QWidget;

namespace Notice {

// A message box with one OK button, shown with open() rather than exec():
// a nested event loop would stop the answer in progress and with it all
// traffic on the line. The box deletes itself when closed.
QMessageBox* show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// Asks before something that cannot be undone: `accepted` runs only when the
// user presses the button named `action`; Cancel is the default.
QMessageBox* confirm(QWidget* parent, const QString& title, const QString& text, const QString& action,
                     std::function<void()> accepted);

// Cancels `dialog` when the link drops: what it asks about belongs to the
// unit that was connected, and the port may hold another one when it comes
// back.
void closeWhenLinkDrops(QDialog* dialog, Device* device);

}

#endif
