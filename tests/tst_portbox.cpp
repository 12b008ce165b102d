/*
 * Tests the window's port box and the list model behind it. Typing a device server's address into
 * the editable combo box and clicking the connect button opens the Device, and the addresses that
 * opened are remembered in QSettings and listed after the host's ports. Each test builds its own
 * Panel, which owns a Device and a ConnectionPanel bound to it and finds the box and the button by
 * object name. Settings are cleared before every test, so remembered addresses never carry from
 * one test to the next, and local QTcpServer instances serve as the device servers. The remaining
 * tests check PortAdapter descriptions and lookup, and PortListModel roles, with no window.
 */
#include "controls/linkstatuslabel.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "models/portadapter.h"
#include "models/portlistmodel.h"
#include "tabs/connectionpanel.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// A device server's address typed into the window's port box. Over raw TCP
// an opening needs nothing but the connection, so a listening socket of the
// test's own stands in for the server.
class TestPortBox : public QObject
{
    Q_OBJECT

private:
    // Members are built in declaration order: device before panel, and panel before the two
    // lookups. Reordering them would hand the panel an unbuilt device, or search a panel that has
    // no children yet.
    struct Panel
    {
        Device device;
        ConnectionPanel panel{&device};
        // findChild gives null when no child has this object name, and every test would then crash
        // on its first use of box or button.
        QComboBox* box = panel.findChild<QComboBox*>(QStringLiteral("portBox"));
        QPushButton* button = panel.findChild<QPushButton*>(QStringLiteral("connectButton"));

        void connectTo(const QString& port)
        {
            // Clearing first makes the typed port replace whatever remembered entry the edit
            // already shows, instead of being appended to it.
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), port);
            QTest::mouseClick(button, Qt::LeftButton);
        }

        QList<QMessageBox*> shownBoxes() const
        {
            // Only visible boxes count, so a message box that is hidden but still a child of the
            // panel is not taken for one being shown.
            QList<QMessageBox*> shown;
            for (QMessageBox* message : panel.findChildren<QMessageBox*>()) {
                if (message->isVisible())
                    shown.append(message);
            }
            return shown;
        }
    };

    static QString address(const QTcpServer& server)
    {
        return QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort());
    }

private slots:
    void initTestCase()
    {
        // Puts QStandardPaths into Qt's test mode, so standard locations point at test
        // directories.
        QStandardPaths::setTestModeEnabled(true);
        // No extra ports: the host's alone are listed before the addresses.
        qputenv("ULVARIS_EXTRA_PORTS", "");
    }

    void init()
    {
        // Each test starts with no remembered port and no recent addresses.
        QSettings().clear();
    }

    // The address opens, the status bar names it, and the addresses that
    // opened are listed after the ports, newest first, five at most; the
    // one used last is chosen again.
    void typedAddressConnectsAndIsRemembered()
    {
        // The servers stay alive across iterations so that each one keeps its own port. A
        // destroyed server's port could be handed out again, and the six addresses would then not
        // all be distinct.
        std::vector<std::unique_ptr<QTcpServer>> servers;
        QStringList opened;
        for (int i = 0; i < 6; ++i) {
            servers.push_back(std::make_unique<QTcpServer>());
            QVERIFY(servers.back()->listen(QHostAddress::LocalHost));
            // A fresh Panel each time, destroyed at the end of the iteration, so every connect
            // starts from the box as saved settings leave it.
            Panel panel;
            LinkStatusLabel status(&panel.device);
            panel.connectTo(address(*servers.back()));
            // A device server's address opens on the event loop.
            QTRY_VERIFY(panel.device.isOpen());
            QCOMPARE(panel.device.portName(), address(*servers.back()));
            QVERIFY2(status.text().startsWith(address(*servers.back()) + QLatin1Char(':')), qPrintable(status.text()));
            QCOMPARE(panel.button->text(), QStringLiteral("Disconnect"));
            // Prepending keeps the list newest first. After six opens, mid(0, 5) keeps the five
            // newest and drops the first server.
            opened.prepend(address(*servers.back()));
        }

        Panel panel;
        QStringList listed;
        // Only entries containing "://" are addresses; the host's own ports are skipped.
        for (int row = 0; row < panel.box->count(); ++row) {
            if (panel.box->itemText(row).contains(QLatin1String("://")))
                listed.append(panel.box->itemText(row));
        }
        QCOMPARE(listed, opened.mid(0, 5));
        QCOMPARE(panel.box->currentText(), opened.first());
        // Clicking without typing anything connects to the entry chosen from the settings, which
        // must be the newest address.
        QTest::mouseClick(panel.button, Qt::LeftButton);
        QTRY_VERIFY(panel.device.isOpen());
        QCOMPARE(QSettings().value(SettingsKeys::port).toString(), opened.first());
    }

    // Nothing tells otherwise why a device server did not take the
    // connection; a failed address is not remembered.
    void unreachableServerSaysWhy()
    {
        quint16 port = 0;
        {
            // The server is destroyed when this scope ends, so nothing listens on its port and the
            // connection is refused.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            port = gone.serverPort();
        }
        const QString unreachable = QStringLiteral("rfc2217://127.0.0.1:%1").arg(port);
        Panel panel;
        panel.connectTo(unreachable);
        // The failure arrives on the event loop, so the message box is awaited with QTRY rather
        // than checked at once.
        QVERIFY(!panel.device.isOpen());
        QTRY_COMPARE(panel.shownBoxes().size(), 1);
        const QString text = panel.shownBoxes().first()->text();
        QVERIFY2(text.startsWith(QStringLiteral("Cannot connect to %1.\nCannot connect to the device server 127.0.0.1:%2: ")
                                     .arg(unreachable)
                                     .arg(port)),
                 qPrintable(text));
        // A failed address is neither added to the box nor saved under the recent addresses key.
        QCOMPARE(panel.box->findText(unreachable), -1);
        QVERIFY(QSettings().value(QStringLiteral("ulvaris/recentAddresses")).toStringList().isEmpty());
    }

    // Names far longer than the box can be told apart: the list has room
    // for the whole of each, the box for a server's address, and the box's
    // tooltip holds the whole of what it shows.
    void longNamesAreShownWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
        QFile node(path);
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        // The extra-ports variable names an empty file with a long name, so it is listed among the
        // host's ports.
        qputenv("ULVARIS_EXTRA_PORTS", path.toLocal8Bit());
        // The guard empties the variable again when the test leaves, even when a QVERIFY returns
        // early, so later tests list no extra ports.
        const auto noExtraPorts = qScopeGuard([] { qputenv("ULVARIS_EXTRA_PORTS", ""); });
        const QString address = QStringLiteral("rfc2217://192.168.100.200:4001");
        QSettings().setValue(QStringLiteral("ulvaris/recentAddresses"), QStringList{address});
        Panel panel;
        panel.panel.show();
        // The popup and its viewport only have real geometry once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&panel.panel));

        panel.box->showPopup();
        QTRY_VERIFY(panel.box->view()->isVisible());
        const QFontMetrics listMetrics(panel.box->view()->font());
        QVERIFY(panel.box->findText(path) >= 0);
        for (int row = 0; row < panel.box->count(); ++row) {
            const QRect item = panel.box->view()->visualRect(panel.box->model()->index(row, 0));
            // Each row must start inside the viewport and leave room for its whole item text.
            QVERIFY2(panel.box->view()->viewport()->rect().contains(item.topLeft())
                         && panel.box->view()->viewport()->width()
                             >= item.left() + listMetrics.horizontalAdvance(panel.box->itemText(row)),
                     qPrintable(panel.box->itemText(row)));
            const QString shown = panel.box->model()->index(row, 0).data().toString();
            // The model's display data is checked as well, because it can be longer than the item
            // text: a port's display adds its adapter's description.
            QVERIFY2(panel.box->view()->viewport()->width() >= item.left() + listMetrics.horizontalAdvance(shown),
                     qPrintable(shown));
        }
        panel.box->hidePopup();

        panel.box->setCurrentIndex(panel.box->findText(address));
        QCOMPARE(panel.box->currentText(), address);
        QCOMPARE(panel.box->toolTip(), address);
        QLineEdit* edit = panel.box->lineEdit();
        // The edit's inner width, less its text margins, must fit the whole address plus 4 pixels.
        QVERIFY2(edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right()
                     >= edit->fontMetrics().horizontalAdvance(address) + 4,
                 qPrintable(QString::number(edit->contentsRect().width())));
        panel.box->setCurrentIndex(panel.box->findText(path));
        QCOMPARE(panel.box->toolTip(), path);
    }

    // What the host tells of an adapter, as the list shows it.
    void adapterDescription_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("description");
        QTest::newRow("all") << QStringLiteral("FTDI") << QStringLiteral("FT232R USB UART") << QStringLiteral("A50285BI")
                             << QStringLiteral("FTDI FT232R USB UART (A50285BI)");
        // The maker is dropped when the product already names it, whatever the case, and the
        // double space collapses to one. With no serial number, no parentheses appear.
        QTest::newRow("maker in the product") << QStringLiteral("Prolific") << QStringLiteral("prolific  USB-Serial")
                                              << QString() << QStringLiteral("prolific USB-Serial");
        QTest::newRow("no serial number") << QStringLiteral("QinHeng Electronics") << QStringLiteral("CH340 serial converter")
                                          << QString() << QStringLiteral("QinHeng Electronics CH340 serial converter");
        QTest::newRow("serial number only") << QString() << QString() << QStringLiteral("0001")
                                            << QStringLiteral("0001");
        // With nothing known about the adapter, the description is empty.
        QTest::newRow("nothing") << QString() << QString() << QString() << QString();
    }

    void adapterDescription()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, product);
        QFETCH(QString, serialNumber);
        QFETCH(QString, description);
        // The port name is given, but the expected description never contains it.
        QCOMPARE(PortAdapter(QStringLiteral("ttyUSB0"), manufacturer, product, serialNumber).description(), description);
    }

    // The port remembered by name and its adapter's serial number, among
    // the adapters now plugged in.
    void rememberedAdapterFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("found");
        // Rows marked "name gone" remember a name that none of the adapters has.
        QTest::newRow("same name") << QStringLiteral("ttyUSB0") << QStringLiteral("A50285BI") << QStringLiteral("ttyUSB0");
        QTest::newRow("back under another name") << QStringLiteral("ttyUSB4") << QStringLiteral("A50285BI")
                                                 << QStringLiteral("ttyUSB0");
        // A serial number held by one adapter wins over the remembered name: ttyUSB1 remembered
        // with A50285BI is found at ttyUSB0.
        QTest::newRow("two swapped") << QStringLiteral("ttyUSB1") << QStringLiteral("A50285BI")
                                     << QStringLiteral("ttyUSB0");
        QTest::newRow("no serial number remembered") << QStringLiteral("ttyUSB1") << QString()
                                                     << QStringLiteral("ttyUSB1");
        QTest::newRow("no serial number, name gone") << QStringLiteral("ttyUSB4") << QString() << QString();
        // ttyACM0 and ttyACM1 share the serial number 0001, so that number alone identifies
        // neither port. Only a remembered name that is still present is found.
        QTest::newRow("shared serial number, name gone") << QStringLiteral("ttyUSB4") << QStringLiteral("0001")
                                                         << QString();
        QTest::newRow("shared serial number, name kept") << QStringLiteral("ttyACM1") << QStringLiteral("0001")
                                                         << QStringLiteral("ttyACM1");
        QTest::newRow("serial number gone, name kept") << QStringLiteral("ttyUSB1") << QStringLiteral("FT9XYZ")
                                                       << QStringLiteral("ttyUSB1");
        QTest::newRow("nothing matches") << QStringLiteral("ttyUSB4") << QStringLiteral("FT9XYZ") << QString();
        QTest::newRow("nothing remembered") << QString() << QString() << QString();
    }

    void rememberedAdapterFound()
    {
        QFETCH(QString, name);
        QFETCH(QString, serialNumber);
        QFETCH(QString, found);
        const QVector<PortAdapter> adapters{
            {QStringLiteral("ttyS0"), QString(), QString(), QString()},
            {QStringLiteral("ttyUSB0"), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), QStringLiteral("A50285BI")},
            {QStringLiteral("ttyUSB1"), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), QStringLiteral("A7003QX1")},
            {QStringLiteral("ttyACM0"), QStringLiteral("Acme"), QStringLiteral("CDC Serial"), QStringLiteral("0001")},
            {QStringLiteral("ttyACM1"), QStringLiteral("Acme"), QStringLiteral("CDC Serial"), QStringLiteral("0001")},
        };
        const int index = PortAdapter::findRemembered(adapters, name, serialNumber);
        // A negative index means nothing was found, and it compares as the empty string.
        QCOMPARE(index < 0 ? QString() : adapters.at(index).name(), found);
    }

    // The list shows each port with its adapter; the box, what it opens
    // and what it remembers hold the name alone.
    void listShowsTheAdapter()
    {
        PortListModel model;
        // The tester checks the model's consistency as it changes, and any fault fails the test
        // through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Three ports get two descriptions. ttyS0's description is empty, and the address gets
        // none at all.
        model.setPorts({QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0"), QStringLiteral("tcp://127.0.0.1:4001")},
                       {QStringLiteral("FTDI FT232R USB UART (A50285BI)"), QString()});
        QComboBox box;
        box.setEditable(true);
        box.setModel(&model);
        box.setCurrentIndex(0);
        QCOMPARE(box.currentText(), QStringLiteral("ttyUSB0"));
        // The item data holds the bare name, which is what opening and remembering a port use.
        QCOMPARE(box.itemData(0).toString(), QStringLiteral("ttyUSB0"));
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("ttyUSB0 \u2014 FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(model.index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("FTDI FT232R USB UART (A50285BI)"));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("ttyS0"));
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("tcp://127.0.0.1:4001"));
        // A port without a description has no tooltip value at all, not an empty one.
        QVERIFY(!model.index(2).data(Qt::ToolTipRole).isValid());
    }

    // A server that closes the connection is a lost port, named as one.
    void closedConnectionIsALostServer()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        Panel panel;
        // The spy is set up before connecting, so the loss signal cannot fire before anything
        // listens for it.
        QSignalSpy lost(&panel.device, &Device::sigConnectionLost);
        panel.connectTo(address(server));
        QTRY_VERIFY(panel.device.isOpen());
        QTRY_VERIFY(server.hasPendingConnections());
        // Closing the server's side of the accepted connection is what the device must report as a
        // lost connection.
        server.nextPendingConnection()->close();
        QVERIFY(lost.wait(5000));
        QTRY_COMPARE(panel.shownBoxes().size(), 1);
        QCOMPARE(panel.shownBoxes().first()->text(),
                 QStringLiteral("The connection to %1 was lost. Check the device server and the network, and connect "
                                "again.")
                     .arg(address(server)));
        // After a loss, the panel goes back to its disconnected state: the button reads Connect
        // and the box can be edited again.
        QCOMPARE(panel.button->text(), QStringLiteral("Connect"));
        QVERIFY(panel.box->isEnabled());
    }
};

// QTEST_MAIN creates the application object that the widget tests need and runs every private slot
// in turn.
QTEST_MAIN(TestPortBox)
#include "tst_portbox.moc"
