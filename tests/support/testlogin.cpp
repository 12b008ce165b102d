#include "testlogin.h"

#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "link/settingskeys.h"

#include <QInputDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

const QString testServicePassword = QStringLiteral("service-secret");
const QString testSecondPassword = QStringLiteral("second-secret");

void installTestPasswords()
{
    QSettings settings;
    settings.clear();
    settings.setValue(SettingsKeys::servicePassword,
                      PasswordHash::make(testServicePassword, "salt-one", 1000));
    settings.setValue(SettingsKeys::calibrationPassword,
                      PasswordHash::make(testSecondPassword, "salt-two", 1000));
}

void login(MainWindow& window, const QString& password, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&window, Qt::Key_F12, modifiers);
    // The question waits without a loop of its own; none comes while a wrong
    // password still locks the login.
    for (QInputDialog* dialog : window.findChildren<QInputDialog*>()) {
        if (dialog->isVisible()) {
            // The password is checked beside the event loop; the login is
            // done when the window has the answer.
            QSignalSpy checked(&window, &MainWindow::sigLoginChecked);
            dialog->setTextValue(password);
            dialog->accept();
            if (checked.isEmpty())
                checked.wait(30000);
        }
    }
}
