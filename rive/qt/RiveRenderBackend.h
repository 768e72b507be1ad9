#pragma once
// What RiveView draws through: a texture of the item's pixel size that the scene graph shows,
// and the factory every file drawn into it is parsed with. Every operation runs on the scene
// graph's render thread (the item's paint-node update and its invalidation handler).

#include "rive/runtime/File.h"

#include <QSize>
#include <QString>

#include <memory>

class QQuickWindow;
class QSGTexture;

namespace rive {
class ArtboardInstance;
}

class RiveRenderBackend
{
public:
    enum FitMode { Fill = 0, Contain, Cover, FitWidth, FitHeight, None, ScaleDown, Layout };
    enum AlignmentMode {
        TopLeft = 0,
        TopCenter,
        TopRight,
        CenterLeft,
        Center,
        CenterRight,
        BottomLeft,
        BottomCenter,
        BottomRight
    };

    // The backend for the window's graphics API; empty, with the reason, when there is none.
    static std::unique_ptr<RiveRenderBackend> create(QQuickWindow* window, QString* errorString);

    virtual ~RiveRenderBackend() = default;
    virtual bool initialize(QQuickWindow* window, QString* errorString) = 0;
    virtual bool isInitialized() const = 0;
    virtual rive::Factory* factory() const = 0;
    // The texture to show at this pixel size (the same object while the size stays); null when
    // the size is empty or no texture can be made.
    virtual QSGTexture* ensureTexture(const QSize& pixelSize) = 0;
    virtual void renderFrame(rive::ArtboardInstance* artboard, FitMode fit, AlignmentMode alignment) = 0;
    virtual void abandonGraphicsResources() = 0;
    virtual bool textureNeedsVerticalFlip() const = 0;
};
