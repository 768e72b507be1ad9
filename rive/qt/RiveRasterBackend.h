#pragma once
// The render backend for a scene graph on Qt's RHI (OpenGL, Vulkan or any other API it runs):
// the deferred renderer draws each frame with QPainter into an image of the item's pixel size,
// and the frame texture uploads that image into its RHI texture when the scene graph prepares
// the frame. Render thread only.

#include "rive/qt/RiveDeferredRenderer.h"
#include "rive/qt/RiveRenderBackend.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>

Q_DECLARE_LOGGING_CATEGORY(lcRiveRasterBackend)

class QRhi;
class RiveFrameTexture;

class RiveRasterBackend final : public RiveRenderBackend
{
public:
    RiveRasterBackend();
    ~RiveRasterBackend() override;

    bool initialize(QQuickWindow* window, QString* errorString) override;
    bool isInitialized() const override { return m_deferredRenderer != nullptr; }
    rive::Factory* factory() const override { return m_deferredRenderer ? m_deferredRenderer->factory() : nullptr; }
    QSGTexture* ensureTexture(const QSize& pixelSize) override;
    void renderFrame(rive::ArtboardInstance* artboard, FitMode fit, AlignmentMode alignment) override;
    void abandonGraphicsResources() override;
    bool textureNeedsVerticalFlip() const override { return false; }

private:
    void releaseTexture(bool atOnce);

    QPointer<QQuickWindow> m_window;
    QRhi* m_rhi = nullptr;
    std::unique_ptr<RiveDeferredRenderer> m_deferredRenderer;
    RiveFrameTexture* m_texture = nullptr;
    QImage m_image;
    QSize m_textureSize{-1, -1};
};
