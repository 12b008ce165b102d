/*
 * Builds message boxes that do not block and delete themselves on close, and ties a dialog to the
 * link so that it is rejected when the connection drops.
 */
#include "controls/notice.h"

#include "link/device.h"

#include <QPushButton>

namespace Notice {

QMessageBox* show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

QMessageBox* confirm(QWidget* parent, const QString& title, const QString& text, const QString& action,
                     std::function<void()> accepted)
{
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Only a click on this button runs accepted; Cancel, Escape or closing the box does not.
    QPushButton* confirmButton = box->addButton(action, QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [confirmButton, accepted](QAbstractButton* button) {
        if (button == confirmButton)
            accepted();
    });
    box->open();
    return box;
}

void closeWhenLinkDrops(QDialog* dialog, Device* device)
{
    // The dialog is the connection's context, so the lambda is disconnected once the dialog is
    // deleted.
    QObject::connect(device, &Device::sigConnectionChanged, dialog, [dialog](bool connected) {
        if (!connected)
            dialog->reject();
    });
}

}
