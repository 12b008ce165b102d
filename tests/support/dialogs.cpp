#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

void whenModalShown(std::function<bool(QWidget*)> handle)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !handle(dialog))
            return;
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

namespace {
void answerInput(const std::function<void(QInputDialog*)>& fill)
{
    whenModalShown([fill](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        if (!dialog)
            return false;
        fill(dialog);
        dialog->accept();
        return true;
    });
}
}

void answerNextInput(const QString& text)
{
    answerInput([text](QInputDialog* dialog) { dialog->setTextValue(text); });
}

void answerNextInt(int value)
{
    answerInput([value](QInputDialog* dialog) { dialog->setIntValue(value); });
}

void cancelNextInput()
{
    whenModalShown([](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    });
}

void closeNextMessageBox(QString* title, QString* text)
{
    whenModalShown([title, text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return false;
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        box->accept();
        return true;
    });
}
