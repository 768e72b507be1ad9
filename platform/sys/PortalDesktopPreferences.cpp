/*
 * Keeps one reduced-motion flag current from three optional answers: two portal settings read over
 * D-Bus and one key of GTK's settings files. A reply, a change signal or a file change rewrites
 * its own answer, then update() ranks the answers again and runs the callbacks if the flag
 * flipped. The portal is asked asynchronously, so right after construction the flag rests on the
 * GTK files alone, and the portal's answers come in later through the event loop.
 */
#include "platform/sys/PortalDesktopPreferences.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace sys {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");
const QString kGtkKey = QStringLiteral("gtk-enable-animations");

// Older portals answer Read with the value wrapped in a second variant.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// A key file's boolean, as GTK reads one; unset for anything else.
std::optional<bool> keyFileBool(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// The key's value in the [Settings] group of a GTK settings.ini, unset when the file or the key
// is missing.
std::optional<bool> gtkAnimationsIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inSettings = false;
    // An unrecognised value does not undo an earlier one: after "=0" a later "=maybe" leaves this
    // at false.
    std::optional<bool> found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inSettings = line == QLatin1String("[Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSettings || equals < 0 || line.left(equals).trimmed() != kGtkKey)
            continue;
        // The last assignment wins, as in GTK.
        if (const std::optional<bool> value = keyFileBool(line.mid(equals + 1)))
            found = value;
    }
    return found;
}

} // namespace

// Subscribes before it reads, so that a setting changed while the first read is under way still
// arrives as a signal. Without a session bus the portal half is left out and the GTK files alone
// decide.
PortalDesktopPreferences::PortalDesktopPreferences()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        // A portal that starts after us (or again) is asked afresh.
        m_portalWatcher = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_portalWatcher, &QDBusServiceWatcher::serviceRegistered, this, &PortalDesktopPreferences::readPortal);
        readPortal();
    }
    connect(&m_gtkWatcher, &QFileSystemWatcher::fileChanged, this, &PortalDesktopPreferences::readGtk);
    connect(&m_gtkWatcher, &QFileSystemWatcher::directoryChanged, this, &PortalDesktopPreferences::readGtk);
    readGtk();
}

PortalDesktopPreferences::~PortalDesktopPreferences() = default;

quint64 PortalDesktopPreferences::onReducedMotionChanged(std::function<void()> callback)
{
    return m_callbacks.add(std::move(callback));
}

void PortalDesktopPreferences::remove(quint64 handle)
{
    m_callbacks.remove(handle);
}

// With XDG_CONFIG_DIRS unset this gives six paths: gtk-4.0 then gtk-3.0 under the user's
// configuration folder, under /etc/xdg and under /etc. The folder is the outer loop, so a user's
// gtk-3.0 file outranks a system gtk-4.0 one. The paths need not exist.
QStringList PortalDesktopPreferences::gtkSettingsFiles()
{
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    const QString systemDirs = qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& dir : systemDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(dir);
    folders.append(QStringLiteral("/etc"));
    QStringList files;
    for (const QString& folder : std::as_const(folders))
        for (const char* toolkit : {"gtk-4.0", "gtk-3.0"})
            files.append(QDir(folder).filePath(QLatin1String(toolkit) + QStringLiteral("/settings.ini")));
    return files;
}

void PortalDesktopPreferences::readPortal()
{
    readPortalSetting(kAppearance, kReducedMotion);
    readPortalSetting(kGnomeInterface, kEnableAnimations);
}

void PortalDesktopPreferences::readPortalSetting(const QString& group, const QString& key)
{
    // Captures by value because the fallback below calls it from a reply handler, after this
    // function has returned. The watcher is a child of this object, so it goes when the object
    // does.
    const auto ask = [this, group, key](const QString& method) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call << group << key;
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        return watcher;
    };
    // ReadOne where the portal has it, Read on portals older than it.
    QDBusPendingCallWatcher* first = ask(QStringLiteral("ReadOne"));
    connect(first, &QDBusPendingCallWatcher::finished, this, [this, group, key, ask](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *self;
        if (!reply.isError()) {
            applyPortalSetting(group, key, unwrapped(reply.value().variant()));
            return;
        }
        // Only a missing method leads to the older call. Any other error ends the attempt and
        // leaves the stored answer as it was.
        if (reply.error().type() != QDBusError::UnknownMethod)
            return;
        QDBusPendingCallWatcher* second = ask(QStringLiteral("Read"));
        connect(second, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* again) {
            again->deleteLater();
            const QDBusPendingReply<QDBusVariant> old = *again;
            if (!old.isError())
                applyPortalSetting(group, key, unwrapped(old.value().variant()));
        });
    });
}

// The signal is not limited to the two settings used here, so other pairs are dropped before they
// cause an update.
void PortalDesktopPreferences::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if ((group == kAppearance && key == kReducedMotion) || (group == kGnomeInterface && key == kEnableAnimations))
        applyPortalSetting(group, key, unwrapped(value.variant()));
}

void PortalDesktopPreferences::applyPortalSetting(const QString& group, const QString& key, const QVariant& value)
{
    if (group == kAppearance && key == kReducedMotion) {
        // 1 asks for reduced motion; 0, and values not known yet, are no preference, which
        // leaves the question to the other sources.
        bool ok = false;
        const uint level = value.toUInt(&ok);
        // 0 becomes unset rather than false, since a set answer would end the ranking in update():
        // with level 0 and GNOME animations off, motion is still reduced.
        m_portalReducedMotion = ok && level == 1 ? std::optional<bool>(true) : std::nullopt;
    } else if (group == kGnomeInterface && key == kEnableAnimations) {
        // The type is checked because toBool() would also convert numbers and strings; anything
        // but a real boolean counts as no answer.
        m_portalAnimations =
            value.metaType() == QMetaType::fromType<bool>() ? std::optional<bool>(value.toBool()) : std::nullopt;
    }
    update();
}

void PortalDesktopPreferences::readGtk()
{
    // Cleared first, so that a deleted file or a removed key withdraws the earlier answer.
    m_gtkAnimations.reset();
    for (const QString& path : gtkSettingsFiles()) {
        if (const std::optional<bool> value = gtkAnimationsIn(path)) {
            m_gtkAnimations = value;
            break;
        }
    }
    // Renewed after every read, since the change that led here may have ended a watch or created a
    // folder to watch.
    watchGtk();
    update();
}

// The files that exist and the folders that could receive one: an editor that replaces a file
// ends the watch on it, and a new file shows as a change of its folder.
void PortalDesktopPreferences::watchGtk()
{
    QSet<QString> wanted;
    const QString userConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Watched itself because a toolkit folder may not exist yet: creating gtk-4.0 here changes
    // this folder, which triggers a read, and that read adds the new folder to the watch.
    if (QFileInfo(userConfig).isDir())
        wanted.insert(userConfig);
    for (const QString& path : gtkSettingsFiles()) {
        const QFileInfo file(path);
        if (file.isFile())
            wanted.insert(path);
        if (file.absoluteDir().exists())
            wanted.insert(file.absolutePath());
    }
    const QStringList watched = m_gtkWatcher.files() + m_gtkWatcher.directories();
    const QSet<QString> current(watched.cbegin(), watched.cend());
    const QSet<QString> added = wanted - current;
    if (!added.isEmpty())
        m_gtkWatcher.addPaths(QStringList(added.cbegin(), added.cend()));
}

// The first source with an answer decides, and the animation settings are inverted. With no portal
// preference, GNOME animations false and GTK animations true, reduced becomes true and the GTK
// value is not looked at.
void PortalDesktopPreferences::update()
{
    bool reduced = false;
    if (m_portalReducedMotion)
        reduced = *m_portalReducedMotion;
    else if (m_portalAnimations)
        reduced = !*m_portalAnimations;
    else if (m_gtkAnimations)
        reduced = !*m_gtkAnimations;
    if (reduced == m_reducedMotion)
        return;
    // Stored before the callbacks run, so that one calling reducedMotion() reads the new value.
    m_reducedMotion = reduced;
    m_callbacks.run();
}

DesktopPreferences* DesktopPreferences::instance()
{
    // Made on the first call and not deleted, so the pointer stays valid until the process ends.
    static auto* preferences = new PortalDesktopPreferences();
    return preferences;
}

} // namespace sys
