/*
 * Drives modal dialogs from inside a test by checking the active modal widget every 10 ms and
 * handing it to a callback until the callback takes it. The answer and cancel helpers wrap that
 * poller with a type check, so they wait past other modal widgets until a dialog of their kind
 * appears. They are set up before the code that opens the dialog, because exec() does not return
 * to the caller until the dialog is closed. answerQuestion instead clicks a button on a box the
 * caller already holds.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

void whenModalShown(std::function<bool(QWidget*)> handle)
{
    // The timer has no parent and deletes itself once the handler takes a dialog; until then it
    // keeps polling.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        QWidget* dialog = QApplication::activeModalWidget();
        // With no modal widget, or one the handler declines, the timer keeps running for the next
        // tick.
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
        // A modal widget of another type is left alone, and polling continues.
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

void answerNextFileDialog(const QString& path)
{
    whenModalShown([path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return false;
        // While its name field has the focus the dialog leaves the field to
        // the user and ignores selectFile(), and when the focus arrives after
        // showing depends on the machine's load.
        if (QWidget* focus = dialog->focusWidget())
            focus->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        // Reports success only once the dialog has really closed; if it is still open, the next
        // tick selects and accepts again.
        return !dialog->isVisible();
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
        // Title and text are copied before accepting, while the box is still shown.
        box->accept();
        return true;
    });
}

void answerQuestion(QMessageBox* question, bool confirm)
{
    for (QAbstractButton* button : question->buttons()) {
        // Compares each button's role with `confirm`: confirming clicks the first DestructiveRole
        // button, otherwise the first button with any other role; nothing is clicked when no
        // button fits.
        if ((question->buttonRole(button) == QMessageBox::DestructiveRole) == confirm) {
            button->click();
            return;
        }
    }
}
