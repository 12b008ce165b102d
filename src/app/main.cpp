/*
 * Starts the desktop program: it names the application for its settings, installs the translations
 * for the system locale, shows the main window and fits it to its screen before the event loop
 * runs.
 */
#include "app/mainwindow.h"
#include "app/translations.h"
#include "version.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setOrganizationDomain(QStringLiteral("kavendra.de"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));
    QApplication::setApplicationVersion(QStringLiteral(ULVARIS_VERSION));
    // Ties the window to the installed menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("de.kavendra.UlvarisConfigurator"));
    // Kept until main returns, since its catalogues stay installed only while it lives.
    const Translations translations;

    MainWindow window;
    window.show();
    // Only after show() does the window have a frame and a screen to measure.
    window.fitToScreen(window.screen()->availableGeometry());

    return app.exec();
}
