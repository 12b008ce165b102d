#ifndef NOTICE_H
#define NOTICE_H

#include <QMessageBox>

class QWidget;

namespace Notice {

// A message box with one OK button, shown with open() rather than exec():
// a nested event loop would stop the answer in progress and with it all
// traffic on the line. The box deletes itself when closed.
QMessageBox* show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

}

#endif
