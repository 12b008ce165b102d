#include "device/device.h"
#include "fakeunit.h"
#include "parameterunit.h"
#include "tabs/tabparameter.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The parameter page against a unit with three parameters.
class TestTabParameter : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        FakeUnit unit;
        ParameterUnit parameters{unit};
        Device device;
        TabParameter page{&device};
        QTableView* view = page.findChild<QTableView*>(QStringLiteral("view"));

        explicit Fixture(bool answerDescriptions = true)
        {
            parameters.answers.insert(QStringLiteral("PINFO"), QStringLiteral("pinfo 3"));
            if (answerDescriptions) {
                for (int i = 0; i < 3; ++i)
                    parameters.answers.insert(QStringLiteral("PINFO %1").arg(i),
                                              QStringLiteral("pinfo %1,\"p%1\",\"RW\",0,100,%1").arg(i));
            }
            parameters.answers.insert(QStringLiteral("SAVE 1"), QStringLiteral("SAVE 1"));
            parameters.answers.insert(QStringLiteral("DEFLT"), QStringLiteral("DEFLT"));
            device.open(unit.portName());
            QTRY_COMPARE(device.queueLength(), 0);
            unit.clearRequests();
        }
        void click(const char* name)
        {
            QTest::mouseClick(page.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        }
        int countOf(const QString& request) const { return unit.requests().count(request); }
    };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void activationFillsTable()
    {
        Fixture f;
        f.page.setActive(true);
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        QCOMPARE(f.unit.requests(), (QStringList{"PINFO", "PINFO 0", "PINFO 1", "PINFO 2"}));
        QCOMPARE(f.view->columnWidth(0), 200);
        QCOMPARE(f.view->model()->data(f.view->model()->index(2, 0)).toString(), QStringLiteral("p2"));
    }

    void secondActivationDuringLoadStartsNothing()
    {
        Fixture f(false);
        f.page.setActive(true);
        QVERIFY(f.unit.waitForRequests(2));
        f.page.setActive(false);
        f.page.setActive(true);
        f.click("reloadButton");
        QTest::qWait(200);
        QCOMPARE(f.countOf(QStringLiteral("PINFO")), 1);
    }

    void resetReloadsAfterAnswer()
    {
        Fixture f;
        f.click("resetButton");
        QVERIFY(f.unit.waitForRequests(1));
        QCOMPARE(f.unit.requests().first(), QStringLiteral("DEFLT"));
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        QCOMPARE(f.unit.requests().mid(0, 2), (QStringList{"DEFLT", "PINFO"}));
    }

    void saveChangesNothingOnPage()
    {
        Fixture f;
        f.click("saveButton");
        QVERIFY(f.unit.waitForRequests(1));
        QTest::qWait(100);
        QCOMPARE(f.unit.requests(), QStringList{"SAVE 1"});
        QCOMPARE(f.view->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestTabParameter)
#include "tst_tabparameter.moc"
