// The desktop's motion preference as the interface reads it: from the settings portal on the
// test's own session bus (a portal of the test's, on a connection of its own, answering as a
// desktop's portal does, the current form and the older one), and from GTK's settings.ini files
// under the test's own configuration folders; what wins when several say something, and changes
// followed while it runs.
#include "platform/sys/PortalDesktopPreferences.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// The settings portal's interface as a desktop's portal answers it: ReadOne with the value,
// Read (the older call) with the value wrapped once more, an error for a key it does not hold.
class SettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit SettingsPortal(QDBusConnection connection)
        : m_connection(connection)
    {
    }
    QHash<QString, QVariant> values;

public slots:
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        return QDBusVariant(QVariant::fromValue(ReadOne(group, key, message)));
    }
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message)
    {
        const auto found = values.constFind(group + QLatin1Char(' ') + key);
        if (found != values.cend())
            return QDBusVariant(*found);
        message.setDelayedReply(true);
        m_connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                   QStringLiteral("Requested setting not found")));
        return {};
    }

private:
    QDBusConnection m_connection;
};

// A portal older than ReadOne, which answers it as a method it does not have.
class OlderSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    OlderSettingsPortal(SettingsPortal* current, QDBusConnection connection)
        : m_current(current)
        , m_connection(connection)
    {
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        return m_current->Read(group, key, message);
    }
    QDBusVariant ReadOne(const QString&, const QString&, const QDBusMessage& message)
    {
        message.setDelayedReply(true);
        m_connection.send(
            message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method 'ReadOne'")));
        return {};
    }

private:
    SettingsPortal* m_current;
    QDBusConnection m_connection;
};

class DesktopPreferencesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_systemConfig;
    QDBusConnection m_portalBus{QString()};
    std::unique_ptr<SettingsPortal> m_portal;
    std::unique_ptr<OlderSettingsPortal> m_olderPortal;

    // The test's portal on a connection of its own, in the current form or the older one.
    void startPortal(const QHash<QString, QVariant>& values, bool older = false)
    {
        m_portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY(m_portalBus.isConnected());
        m_portal = std::make_unique<SettingsPortal>(m_portalBus);
        m_portal->values = values;
        QObject* exported = m_portal.get();
        if (older) {
            m_olderPortal = std::make_unique<OlderSettingsPortal>(m_portal.get(), m_portalBus);
            exported = m_olderPortal.get();
        }
        QVERIFY(m_portalBus.registerObject(kPath, exported, QDBusConnection::ExportAllSlots));
        QVERIFY(m_portalBus.registerService(kService));
    }

    void stopPortal()
    {
        if (!m_portal)
            return;
        m_portalBus.unregisterService(kService);
        m_portalBus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        m_olderPortal.reset();
        m_portal.reset();
    }

    // The portal's signal that a setting changed.
    void announce(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(m_portalBus.send(signal));
    }

    // Every answer the preferences asked for has come: the portal answers in order, so a call
    // of ours made after theirs is answered after them.
    void settle()
    {
        if (!m_portal)
            return;
        // Twice: an older portal is asked a second time.
        for (int round = 0; round < 2; ++round) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kService, kPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
            call << kAppearance << QStringLiteral("color-scheme");
            QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui);
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        m_systemConfig = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_systemConfig->path().toUtf8());
    }

    void cleanup() { stopPortal(); }

    // What decides: the portal's reduced-motion when it asks for reduced motion, else a GNOME
    // desktop's animations switch, else GTK's files, the user's newest GTK first, then the
    // system's; nothing at all is no preference.
    void whatDecides_data()
    {
        QTest::addColumn<QVariant>("portalReducedMotion"); // uint, or invalid: the key is absent
        QTest::addColumn<QVariant>("gnomeAnimations");     // bool, or invalid
        QTest::addColumn<QByteArray>("userGtk4");
        QTest::addColumn<QByteArray>("userGtk3");
        QTest::addColumn<QByteArray>("systemGtk3");
        QTest::addColumn<bool>("olderPortal");
        QTest::addColumn<bool>("reduced");
        const QVariant none;
        const QByteArray off = "[Settings]\ngtk-enable-animations=false\n";
        const QByteArray on = "[Settings]\ngtk-enable-animations=true\n";
        QTest::newRow("nothing says anything")
            << none << none << QByteArray() << QByteArray() << QByteArray() << false << false;
        QTest::newRow("GTK 3 off") << none << none << QByteArray() << off << QByteArray() << false << true;
        QTest::newRow("GTK 3 off as 0, among other keys")
            << none << none << QByteArray()
            << QByteArray("# mine\n[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = 0\n") << QByteArray()
            << false << true;
        QTest::newRow("the key outside [Settings] says nothing")
            << none << none << QByteArray() << QByteArray("[Other]\ngtk-enable-animations=false\n") << QByteArray()
            << false << false;
        QTest::newRow("GTK 4 on before GTK 3 off") << none << none << on << off << QByteArray() << false << false;
        QTest::newRow("the system's file off") << none << none << QByteArray() << QByteArray() << off << false << true;
        QTest::newRow("the user's file on before the system's off")
            << none << none << QByteArray() << on << off << false << false;
        QTest::newRow("portal asks for reduced motion over GTK on")
            << QVariant(1u) << none << QByteArray() << on << QByteArray() << false << true;
        QTest::newRow("portal without preference, GNOME off")
            << QVariant(0u) << QVariant(false) << QByteArray() << on << QByteArray() << false << true;
        QTest::newRow("portal without preference, GNOME on over GTK off")
            << QVariant(0u) << QVariant(true) << QByteArray() << off << QByteArray() << false << false;
        QTest::newRow("portal without preference or GNOME key, GTK off")
            << QVariant(0u) << none << QByteArray() << off << QByteArray() << false << true;
        QTest::newRow("a level the portal may add later is no preference")
            << QVariant(7u) << none << QByteArray() << QByteArray() << QByteArray() << false << false;
        QTest::newRow("an older portal asks for reduced motion")
            << QVariant(1u) << none << QByteArray() << QByteArray() << QByteArray() << true << true;
    }
    void whatDecides()
    {
        QFETCH(QVariant, portalReducedMotion);
        QFETCH(QVariant, gnomeAnimations);
        QFETCH(QByteArray, userGtk4);
        QFETCH(QByteArray, userGtk3);
        QFETCH(QByteArray, systemGtk3);
        QFETCH(bool, olderPortal);
        QFETCH(bool, reduced);
        if (!userGtk4.isEmpty())
            writeFile(m_config->filePath(QStringLiteral("gtk-4.0/settings.ini")), userGtk4);
        if (!userGtk3.isEmpty())
            writeFile(m_config->filePath(QStringLiteral("gtk-3.0/settings.ini")), userGtk3);
        if (!systemGtk3.isEmpty())
            writeFile(m_systemConfig->filePath(QStringLiteral("gtk-3.0/settings.ini")), systemGtk3);
        if (portalReducedMotion.isValid() || gnomeAnimations.isValid()) {
            QHash<QString, QVariant> values;
            if (portalReducedMotion.isValid())
                values.insert(kAppearance + QStringLiteral(" reduced-motion"), portalReducedMotion);
            if (gnomeAnimations.isValid())
                values.insert(kGnome + QStringLiteral(" enable-animations"), gnomeAnimations);
            startPortal(values, olderPortal);
        }
        sys::PortalDesktopPreferences preferences;
        if (reduced)
            QTRY_VERIFY(preferences.reducedMotion());
        settle();
        QCOMPARE(preferences.reducedMotion(), reduced);
    }

    // The portal's change signal is followed while the application runs, each change told once.
    void followsThePortal()
    {
        startPortal({{kAppearance + QStringLiteral(" reduced-motion"), QVariant(0u)}});
        sys::PortalDesktopPreferences preferences;
        int told = 0;
        preferences.onReducedMotionChanged([&] { ++told; });
        settle();
        QVERIFY(!preferences.reducedMotion());
        announce(kAppearance, QStringLiteral("reduced-motion"), QVariant(1u));
        QTRY_VERIFY(preferences.reducedMotion());
        QCOMPARE(told, 1);
        // A setting the preference does not read changes nothing.
        announce(kAppearance, QStringLiteral("color-scheme"), QVariant(0u));
        announce(kAppearance, QStringLiteral("reduced-motion"), QVariant(0u));
        QTRY_VERIFY(!preferences.reducedMotion());
        QCOMPARE(told, 2);
    }

    // A portal that comes up after the application is asked then.
    void asksAPortalThatStartsLater()
    {
        sys::PortalDesktopPreferences preferences;
        QVERIFY(!preferences.reducedMotion());
        startPortal({{kGnome + QStringLiteral(" enable-animations"), QVariant(false)}});
        QTRY_VERIFY(preferences.reducedMotion());
    }

    // GTK's files are followed as they are made, edited, replaced and removed.
    void followsGtksFiles()
    {
        sys::PortalDesktopPreferences preferences;
        int told = 0;
        preferences.onReducedMotionChanged([&] { ++told; });
        const QString file = m_config->filePath(QStringLiteral("gtk-3.0/settings.ini"));
        writeFile(file, "[Settings]\ngtk-enable-animations=false\n");
        QTRY_VERIFY(preferences.reducedMotion());
        writeFile(file, "[Settings]\ngtk-enable-animations=true\n");
        QTRY_VERIFY(!preferences.reducedMotion());
        // As an editor saves: a new file put in the old one's place.
        const QString saved = file + QStringLiteral(".new");
        writeFile(saved, "[Settings]\ngtk-enable-animations=false\n");
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(saved, file));
        QTRY_VERIFY(preferences.reducedMotion());
        QVERIFY(QFile::remove(file));
        QTRY_VERIFY(!preferences.reducedMotion());
        QCOMPARE(told, 4);
    }
};

QTEST_GUILESS_MAIN(DesktopPreferencesTest)
#include "desktop_preferences_test.moc"
