/*
 * Turns changes of settings into analytics events. connectSettingsTracking() walks the store's
 * meta-object and gives each property that passes its filter a tracker, wired to the property's
 * notify signal. That signal restarts the tracker's timer, and sendEvent() reads the value when
 * the timer runs out. Hotkey changes take a separate path without a timer.
 */
#include "services/SettingsChangeTracker.h"

#include "core/AnalyticsEvents.h"
#include "core/SettingsManager.h"
#include "services/AnalyticsService.h"

#include <QMetaProperty>

#include <cstring>

namespace {

// Compared exactly with the property names. objectName is listed because the walk starts at index
// 0 and so includes QObject's own property; hotkeys are reported one by one through hotkeyChanged
// instead.
constexpr const char* kUntracked[] = {"objectName",   "saveDirectory",    "saveDirectoryUrl", "favoriteColors",
                                      "colorHistory", "analyticsEnabled", "hotkeys"};

bool isTracked(const char* name)
{
    for (const char* untracked : kUntracked) {
        if (std::strcmp(name, untracked) == 0)
            return false;
    }
    return true;
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

char lower(char c)
{
    return isUpper(c) ? char(c - 'A' + 'a') : c;
}

} // namespace

SettingsChangeTracker::SettingsChangeTracker(SettingsManager* settings, AnalyticsService* analytics,
                                             const char* propertyName, const QString& settingName, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_analytics(analytics)
    , m_propertyName(propertyName)
    , m_settingName(settingName)
{
    setObjectName(settingName);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kQuietMs);
    connect(&m_timer, &QTimer::timeout, this, &SettingsChangeTracker::sendEvent);
}

void SettingsChangeTracker::onChanged()
{
    // Starting a running timer restarts it: changes at 0, 300 and 600 ms give one event, at about
    // 1100 ms.
    m_timer.start();
}

void SettingsChangeTracker::sendEvent()
{
    if (!m_analytics)
        return;
    m_analytics->recordEvent(AnalyticsEvents::SettingChanged,
                             {{AnalyticsEvents::KeySetting, m_settingName},
                              {AnalyticsEvents::KeyValue, m_settings->property(m_propertyName).toString()}});
}

QString settingNameOf(const char* propertyName)
{
    const std::size_t length = std::strlen(propertyName);
    QByteArray name;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = propertyName[i];
        if (i == 0 || !isUpper(c)) {
            name += i == 0 ? lower(c) : c;
            continue;
        }
        // A capital opens a word after a non-capital, or when it ends a run of capitals before a
        // small letter: in "exportPNGQuality" P and Q get an underscore, N and G do not. A run at
        // the end stays whole, so "showUI" gives "show_ui".
        const bool afterUpper = isUpper(propertyName[i - 1]);
        const bool beforeLower = i + 1 < length && isLower(propertyName[i + 1]);
        if (!afterUpper || beforeLower)
            name += '_';
        name += lower(c);
    }
    return QString::fromLatin1(name);
}

void connectSettingsTracking(SettingsManager* settings, AnalyticsService* analytics)
{
    const QMetaObject* meta = settings->metaObject();
    // The slot is looked up by its signature text, because notifySignal() is a QMetaMethod and is
    // connected to another one. Renaming the slot would break this at run time, not at compile
    // time.
    const QMetaMethod onChanged = SettingsChangeTracker::staticMetaObject.method(
        SettingsChangeTracker::staticMetaObject.indexOfSlot("onChanged()"));
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal() || !isTracked(property.name()))
            continue;
        // The store is the tracker's parent and deletes it, which the plain m_settings pointer
        // relies on.
        auto* tracker =
            new SettingsChangeTracker(settings, analytics, property.name(), settingNameOf(property.name()), settings);
        QObject::connect(settings, property.notifySignal(), tracker, onChanged);
    }
    QObject::connect(settings, &SettingsManager::hotkeyChanged, settings,
                     [service = QPointer<AnalyticsService>(analytics)](const QString& id, const QString& newValue) {
        if (!service)
            return;
        service->recordEvent(AnalyticsEvents::SettingChanged,
                             {{AnalyticsEvents::KeySetting, QStringLiteral("hotkey.") + id},
                              {AnalyticsEvents::KeyValue, newValue.isEmpty() ? QStringLiteral("unset") : newValue}});
    });
}
