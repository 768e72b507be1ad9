/*
 * Both settings are edited on copies taken from the window and then set back, so what else the
 * format and configuration hold is kept.
 */
#include "windows/DepthlessSurface.h"

#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSurfaceFormat>

void drawWithoutDepthOrStencil(QQuickWindow* window)
{
    QSurfaceFormat format = window->requestedFormat();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    window->setFormat(format);
    QQuickGraphicsConfiguration configuration = window->graphicsConfiguration();
    configuration.setDepthBufferFor2D(false);
    window->setGraphicsConfiguration(configuration);
}
