#include "platform/linux/LinuxAbsentFeatures.h"

#include "platform/linux/LinuxAppHelpers.h"

LinuxAbsentFeatures::LinuxAbsentFeatures(QObject* reopenTarget, QObject* parent)
    : QObject(parent)
    , m_reopenTarget(reopenTarget)
{
}

void LinuxAbsentFeatures::setTrayAutosaveName(const QString& name)
{
    linuxConfigureTrayAutosaveName(name);
}

void LinuxAbsentFeatures::setTrayIconTemplate(bool isTemplate)
{
    linuxSetStatusItemTemplate(isTemplate);
}

void LinuxAbsentFeatures::installAppReopenHandler()
{
    linuxInstallAppReopenHandler(m_reopenTarget);
}

void LinuxAbsentFeatures::fitWindowToItsMonitorNative(QWindow* window)
{
    Q_UNUSED(window);
}

void LinuxAbsentFeatures::beginLatencyCriticalActivity()
{
    linuxBeginLatencyCriticalActivity();
}
