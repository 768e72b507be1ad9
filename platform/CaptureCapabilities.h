#pragma once

#include <QList>
#include <QSize>

// What the platform's screen capture offers. Only requiresPermissions is read
// (PlatformPermissions::needsPermissions); the other fields are informational.
struct CaptureCapabilities
{
    bool supportsWindowCapture = false;
    bool requiresPermissions = false;
    bool supportsAreaCapture = false;
    bool supportsLiveStream = false;
    qint32 maxFrameRate = 0;
    QList<QSize> screenSizes; // every screen, in the application's screen order, in points
};
