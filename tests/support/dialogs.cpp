#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

void whenModalShown(std::function<void(QWidget*)> handle)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        handle(dialog);
    });
    poll->start();
}

void answerNextInput(const QString& text)
{
    whenModalShown([text](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
}

void cancelNextInput()
{
    whenModalShown([](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    });
}

void closeNextMessageBox(QString* title, QString* text)
{
    whenModalShown([title, text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (title)
            *title = widget->windowTitle();
        if (text && box)
            *text = box->text();
        if (box)
            box->accept();
        else
            widget->close();
    });
}
