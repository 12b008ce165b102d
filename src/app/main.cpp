#include "mainwindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setOrganizationDomain(QStringLiteral("kavendra.de"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));

    MainWindow window;
    window.show();
    const QSize screen = QApplication::primaryScreen()->size();
    window.setGeometry(MainWindow::centredGeometry(window.frameGeometry().size(), screen));

    return app.exec();
}
