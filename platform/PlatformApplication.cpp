#include "platform/PlatformApplication.h"

#include "platform/linux/LinuxAppHelpers.h"

PlatformApplication::PlatformApplication(QObject* parent)
    : QObject(parent)
{
}

QString PlatformApplication::getPlatformName() const
{
    return QStringLiteral("Linux");
}

void PlatformApplication::installHoldToQuit()
{
    linuxInstallHoldToQuit(this);
}
