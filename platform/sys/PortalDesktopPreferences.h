#pragma once

#include "platform/sys/CallbackList.h"
#include "platform/sys/DesktopPreferences.h"

#include <QDBusVariant>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

#include <optional>

class QDBusServiceWatcher;

namespace sys {

// The motion preference from where the colour scheme comes too: the desktop portal's settings
// on the session bus (the appearance namespace's "reduced-motion" when it asks for reduced
// motion, else a GNOME desktop's "enable-animations"), followed through their change signal
// and the portal's arrival; where the portal says nothing, GTK's "gtk-enable-animations" of the
// user's settings.ini files (the newest GTK's first), then the system's, followed as the files
// change.
class PortalDesktopPreferences final : public QObject, public DesktopPreferences
{
    Q_OBJECT

public:
    PortalDesktopPreferences();
    ~PortalDesktopPreferences() override;

    bool reducedMotion() const override { return m_reducedMotion; }
    quint64 onReducedMotionChanged(std::function<void()> callback) override;
    void remove(quint64 handle) override;

    // GTK's settings.ini files in the order they are read, the first that sets the key
    // deciding.
    static QStringList gtkSettingsFiles();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal();
    void readPortalSetting(const QString& group, const QString& key);
    void applyPortalSetting(const QString& group, const QString& key, const QVariant& value);
    void readGtk();
    void watchGtk();
    void update();

    QDBusServiceWatcher* m_portalWatcher = nullptr;
    QFileSystemWatcher m_gtkWatcher;
    // Each source's answer, unset while it has none.
    std::optional<bool> m_portalReducedMotion;
    std::optional<bool> m_portalAnimations;
    std::optional<bool> m_gtkAnimations;
    bool m_reducedMotion = false;
    CallbackList m_callbacks;
};

} // namespace sys
