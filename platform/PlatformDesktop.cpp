#include "platform/PlatformDesktop.h"

#include "platform/linux/LinuxActiveSpaceObserver.h"
#include "platform/linux/LinuxAppHelpers.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/DesktopPreferences.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

PlatformDesktop::PlatformDesktop(QObject* parent)
    : QObject(parent)
    , m_activeSpaceObserver(linuxObserveActiveSpace(this))
    , m_motionHandle(
          sys::DesktopPreferences::instance()->onReducedMotionChanged([this] { emit reducedMotionChanged(); }))
{
}

PlatformDesktop::~PlatformDesktop()
{
    sys::DesktopPreferences::instance()->remove(m_motionHandle);
}

bool PlatformDesktop::reducedMotion() const
{
    return sys::DesktopPreferences::instance()->reducedMotion();
}

bool PlatformDesktop::compositingManagerRunning() const
{
    return linuxCompositingManagerRunning();
}

// --- Launch at login -------------------------------------------------------------------------

void PlatformDesktop::applyStartupEnabled(bool enabled)
{
    if (m_startupEnabledKnown && m_startupEnabled == enabled)
        return;
    m_startupEnabledKnown = true;
    m_startupEnabled = enabled;
    emit startupEnabledChanged();
}

void PlatformDesktop::setStartupEnabled(bool enabled)
{
    linuxSetStartupEnabled(enabled);
    applyStartupEnabled(enabled);
    refreshStartupEnabled();
}

void PlatformDesktop::refreshStartupEnabled()
{
    // Refreshes can overlap; an older answer arriving late must not overwrite a newer one.
    const quint64 generation = ++m_startupRefreshGeneration;
    QtConcurrent::run(QThreadPool::globalInstance(), &linuxIsStartupEnabled)
        .then(this, [this, generation](bool enabled) {
        if (generation == m_startupRefreshGeneration)
            applyStartupEnabled(enabled);
    });
}

bool PlatformDesktop::isStartupEnabled()
{
    return linuxIsStartupEnabled();
}
