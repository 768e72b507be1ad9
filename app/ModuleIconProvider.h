#pragma once

#include <QQuickImageProvider>

// The "moduleicons" image provider: image://moduleicons/<name> is the drawing <name>.svg of the
// interface module's icons folder, at the size asked for or, without one, 128 pixels on its
// longer side. The tray item loads its icon this way: a file URL would first have Qt Quick load
// every image format it has, which the tray would wait for at start. A name of anything but
// lower-case letters, digits and "_" gives a null image.
class ModuleIconProvider : public QQuickImageProvider
{
public:
    ModuleIconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to an engine that has none under its name.
    static void addTo(QQmlEngine& engine);
};
