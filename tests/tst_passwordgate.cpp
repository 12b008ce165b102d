/*
 * Checks how a login password is matched against stored digests from two settings scopes. When the
 * administrator's system scope holds a digest for a level, that digest decides; levels the system
 * scope leaves unset fall back to the user's scope. Both scopes are redirected into a temporary
 * folder and cleared before each test, so every row starts from empty settings. Further tests
 * check that an unreadable site file blocks the user's digests, that the site file's path ignores
 * a user-set XDG_CONFIG_DIRS, that built-in digests apply when nothing is stored, and that older
 * digests with fewer iterations still verify.
 */
#include "access/passwordhash.h"
#include "link/settingskeys.h"

#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The login is the site's: digests in the system scope (the administrator's)
// win over the user's own settings. Both scopes live in a temporary folder.
class TestPasswordGate : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Points both scopes at the temporary folder; the site's folder name is a parameter, so a test
    // can aim the system scope at a location prepared differently.
    void setScopes(const QString& site)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.filePath(site));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("user")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // The organization name gives QSettings() and the system scope a named file; the expected
        // path in siteFollowsOnlyTheAdministrator_data is built from it.
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvaris Tests"));
        // A desktop session's XDG_CONFIG_DIRS would pin the site's file to
        // the real one; siteFollowsOnlyTheAdministrator sets its own.
        qunsetenv("XDG_CONFIG_DIRS");
    }

    void init()
    {
        setScopes(QStringLiteral("site"));
        // Both scopes are emptied before each test so digests written by one row cannot decide the
        // next.
        QSettings(QSettings::SystemScope).clear();
        QSettings().clear();
    }

    // Removes the variable a row may have set, so later tests resolve paths as initTestCase left
    // them.
    void cleanup() { qunsetenv("XDG_CONFIG_DIRS"); }

    void siteDigestsWin_data()
    {
        QTest::addColumn<QString>("siteService");
        QTest::addColumn<QString>("siteCalibration");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        // Cheap digests: the factory ones are never reached here.
        const QString service = PasswordHash::make(QStringLiteral("site-service"), "site-1", 1000);
        // The site's passwords differ from the user's, so each row's result shows whose digest
        // answered.
        const QString calibration = PasswordHash::make(QStringLiteral("site-calib"), "site-2", 1000);
        // The user always holds digests of their own passwords.
        QTest::newRow("site's service") << service << calibration << "site-service" << int(Access::Service);
        QTest::newRow("site's calibration") << service << calibration << "site-calib" << int(Access::Calibration);
        QTest::newRow("own service refused") << service << calibration << "own-service" << int(Access::None);
        QTest::newRow("own calibration refused") << service << calibration << "own-calib" << int(Access::None);
        // Without site digests the user's own apply; with only the site's service digest,
        // calibration still falls back to the user's.
        QTest::newRow("no site digests: own service")
            << QString() << QString() << "own-service" << int(Access::Service);
        QTest::newRow("no site digests: own calibration")
            << QString() << QString() << "own-calib" << int(Access::Calibration);
        QTest::newRow("site's service only: own service refused")
            << service << QString() << "own-service" << int(Access::None);
        QTest::newRow("site's service only: own calibration")
            << service << QString() << "own-calib" << int(Access::Calibration);
    }

    void siteDigestsWin()
    {
        QFETCH(QString, siteService);
        QFETCH(QString, siteCalibration);
        QFETCH(QString, password);
        QFETCH(int, level);
        {
            QSettings site(QSettings::SystemScope);
            // An empty row value leaves the key unset in the site scope, which is what lets that
            // level fall back.
            if (!siteService.isEmpty())
                site.setValue(SettingsKeys::servicePassword, siteService);
            if (!siteCalibration.isEmpty())
                site.setValue(SettingsKeys::calibrationPassword, siteCalibration);
            QSettings user;
            user.setValue(SettingsKeys::servicePassword,
                          PasswordHash::make(QStringLiteral("own-service"), "own-1", 1000));
            user.setValue(SettingsKeys::calibrationPassword,
                          PasswordHash::make(QStringLiteral("own-calib"), "own-2", 1000));
        }
        QCOMPARE(int(PasswordHash::accessLevel(password)), level);
    }

    // A site's file that exists but cannot be read may hold the site's
    // digests; the user's own must not open the login then.
    void unreadableSiteFileOpensNothing()
    {
        setScopes(QStringLiteral("unreadable"));
        // A directory at the file's path makes the site file exist, yet it cannot be read as
        // settings.
        QVERIFY(QDir().mkpath(PasswordHash::siteSettingsFile()));
        QSettings().setValue(SettingsKeys::servicePassword,
                             PasswordHash::make(QStringLiteral("own-service"), "own-1", 1000));
        // Two matching warnings are expected during the check; QTest fails the test if they do not
        // arrive.
        for (int level = 0; level < 2; ++level)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read")));
        QCOMPARE(int(PasswordHash::accessLevel(QStringLiteral("own-service"))), int(Access::None));
    }

    void siteFollowsOnlyTheAdministrator_data()
    {
        QTest::addColumn<QString>("configDirs");
        QTest::addColumn<QString>("file");
        // Without the variable the site file lies in the system scope's folder; with
        // XDG_CONFIG_DIRS pointing at that same folder, the path follows Qt's built-in settings
        // path instead.
        const QString name = QStringLiteral("/Ulvaris Tests/%1.conf").arg(QCoreApplication::applicationName());
        QTest::newRow("system scope") << QString() << folder.filePath(QStringLiteral("site")) + name;
        QTest::newRow("the user's XDG_CONFIG_DIRS")
            << folder.filePath(QStringLiteral("site"))
            << QLibraryInfo::location(QLibraryInfo::SettingsPath) + name;
    }

    void siteFollowsOnlyTheAdministrator()
    {
        QFETCH(QString, configDirs);
        QFETCH(QString, file);
        // Only the second row sets the variable; cleanup() removes it again.
        if (!configDirs.isEmpty())
            qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDirs));
        QCOMPARE(PasswordHash::siteSettingsFile(), file);
    }

    void factoryDigests_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("password");
        QTest::newRow("service") << int(Access::Service) << "kolbentrap";
        QTest::newRow("calibration") << int(Access::Calibration) << "sturil";
    }

    // Without any digest in the settings the factory's apply, at the
    // current iteration count.
    void factoryDigests()
    {
        QFETCH(int, level);
        QFETCH(QString, password);
        // The second '$'-separated field is the iteration count; built-in digests must use at
        // least 600000 and still accept their passwords.
        const QString stored = PasswordHash::storedDigest(Access::Level(level));
        QVERIFY2(stored.section(QLatin1Char('$'), 1, 1).toInt() >= 600000, qPrintable(stored));
        QVERIFY(PasswordHash::verify(password, stored));
    }

    void earlierDigestsStillVerify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // The factory digests of earlier versions, copied into sites' settings.
        const QString service =
            QStringLiteral("pbkdf2-sha256$20000$dWx2YXJpcy1zZXJ2aWNlMQ==$yrVFCTw9mtDTe6GgtXEOe74ihpprW3j9I/vqybpkZ7M=");
        const QString calibration =
            QStringLiteral("pbkdf2-sha256$20000$dWx2YXJpcy1jYWxpYi0wMQ==$1kQWB9iuoC6/FC+K+3ZyM2pZ1iDh14N4Zr7l3IviR0g=");
        QTest::newRow("service") << service << "kolbentrap" << true;
        QTest::newRow("calibration") << calibration << "sturil" << true;
        // A wrong password against a valid digest must be refused, so a well-formed digest alone
        // is not accepted.
        QTest::newRow("another password") << service << "sturil" << false;
    }

    void earlierDigestsStillVerify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QCOMPARE(PasswordHash::verify(password, stored), accepted);
    }
};

// No GUI is needed, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TestPasswordGate)
#include "tst_passwordgate.moc"
