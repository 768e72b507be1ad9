/*
 * Draws artboards into a CPU image and hands that image to a scene graph texture for upload. The
 * calls build on each other: initialize binds a window and its QRhi, ensureTexture makes an image
 * and a texture of equal size, and renderFrame paints the image and marks the texture dirty. The
 * upload waits until the scene graph calls commitTextureOperations with its update batch. A size
 * change retires the old texture after a swap, while abandoning the resources deletes it at once.
 */
#include "rive/qt/RiveRasterBackend.h"

#include <QRunnable>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <rhi/qrhi.h>

Q_LOGGING_CATEGORY(lcRiveRasterBackend, "rive.raster.backend")

// The frame texture the item's node samples: an RHI texture that takes the newest frame image
// when the scene graph commits its texture operations for the frame.
class RiveFrameTexture final : public QSGTexture
{
public:
    RiveFrameTexture(QRhiTexture* texture, QSize size)
        : m_texture(texture)
        , m_size(size)
    {
    }
    // The wrapper owns the RHI texture, so deleting the wrapper also destroys the GPU resource.
    ~RiveFrameTexture() override { delete m_texture; }

    qint64 comparisonKey() const override { return qint64(reinterpret_cast<quintptr>(m_texture)); }
    QRhiTexture* rhiTexture() const override { return m_texture; }
    QSize textureSize() const override { return m_size; }
    bool hasAlphaChannel() const override { return true; }
    bool hasMipmaps() const override { return false; }

    void setFrame(const QImage& image)
    {
        // QImage shares its pixels on assignment, so this is cheap. A second frame set before a
        // commit replaces the first, and only the newest is uploaded.
        m_frame = image;
        m_dirty = true;
    }
    void commitTextureOperations(QRhi*, QRhiResourceUpdateBatch* updates) override
    {
        // Without a new frame nothing is queued, and the texture keeps its previous content.
        if (!m_dirty || m_frame.isNull())
            return;
        updates->uploadTexture(m_texture, m_frame);
        // The batch holds the pixels now; the backend paints the next frame without a copy.
        m_frame = QImage();
        m_dirty = false;
    }

private:
    QRhiTexture* m_texture;
    QSize m_size;
    QImage m_frame;
    bool m_dirty = false;
};

namespace {

// Deletes a superseded frame texture after the next swap, when no submitted frame uses it.
class RiveTextureReleaseJob final : public QRunnable
{
public:
    explicit RiveTextureReleaseJob(QSGTexture* texture)
        : m_texture(texture)
    {
    }
    void run() override { delete m_texture; }

private:
    QSGTexture* m_texture;
};

} // namespace

std::unique_ptr<RiveRenderBackend> RiveRenderBackend::create(QQuickWindow* window, QString* errorString)
{
    auto fail = [errorString](const QString& reason) {
        if (errorString)
            *errorString = reason;
        return std::unique_ptr<RiveRenderBackend>();
    };
    if (!window)
        return fail(QStringLiteral("RiveRenderBackend::create: null window"));
    QSGRendererInterface* ri = window->rendererInterface();
    if (!ri)
        return fail(QStringLiteral("RiveRenderBackend::create: window has no renderer interface"));
    // The software scene graph, for one, is not RHI based and is turned away here.
    if (!QSGRendererInterface::isApiRhiBased(ri->graphicsApi()))
        return fail(QStringLiteral("RiveRenderBackend::create: no backend for this RHI graphics API"));
    // The backend returned is not bound to the window yet; initialize must succeed before
    // ensureTexture gives a texture.
    return std::make_unique<RiveRasterBackend>();
}

RiveRasterBackend::RiveRasterBackend() = default;

RiveRasterBackend::~RiveRasterBackend()
{
    releaseTexture(true);
}

bool RiveRasterBackend::initialize(QQuickWindow* window, QString* errorString)
{
    auto fail = [errorString](const QString& reason) {
        if (errorString)
            *errorString = reason;
        qCWarning(lcRiveRasterBackend).noquote() << reason;
        return false;
    };
    // Repeated calls for the same window are cheap and keep the renderer, and with it the factory
    // that files were parsed with.
    if (window && window == m_window && m_deferredRenderer)
        return true;
    if (!window)
        return fail(QStringLiteral("RiveRasterBackend: null window"));
    QSGRendererInterface* ri = window->rendererInterface();
    if (!ri || !QSGRendererInterface::isApiRhiBased(ri->graphicsApi()))
        return fail(QStringLiteral("RiveRasterBackend: scene graph isn't on the RHI"));
    QRhi* rhi = window->rhi();
    if (!rhi)
        return fail(QStringLiteral("RiveRasterBackend: QRhi resource unavailable"));
    // The texture belongs to the old window's QRhi, so it is released before the pointers to the
    // new window and QRhi are stored.
    if (m_window && m_window != window)
        abandonGraphicsResources();
    m_window = window;
    m_rhi = rhi;
    m_deferredRenderer = RiveDeferredRenderer::create(errorString);
    if (!m_deferredRenderer)
        return false;
    qCInfo(lcRiveRasterBackend) << "Initialized on" << rhi->backendName() << rhi->driverInfo().deviceName;
    return true;
}

QSGTexture* RiveRasterBackend::ensureTexture(const QSize& pixelSize)
{
    if (!m_rhi || !m_window)
        return nullptr;
    if (pixelSize.width() < 1 || pixelSize.height() < 1)
        return nullptr;
    if (pixelSize == m_textureSize && m_texture)
        return m_texture;
    // The old texture may still be used by a frame in flight, so its deletion is deferred.
    releaseTexture(false);
    QRhiTexture* texture = m_rhi->newTexture(QRhiTexture::RGBA8, pixelSize, 1, {});
    if (!texture) {
        qCWarning(lcRiveRasterBackend) << "QRhi::newTexture returned null";
        return nullptr;
    }
    if (!texture->create()) {
        qCWarning(lcRiveRasterBackend) << "Failed to allocate a texture of" << pixelSize;
        delete texture;
        return nullptr;
    }
    // From here the wrapper owns the RHI texture; before this point a failure has to delete it by
    // hand.
    m_texture = new RiveFrameTexture(texture, pixelSize);
    m_image = QImage(pixelSize, QImage::Format_RGBA8888_Premultiplied);
    if (m_image.isNull()) {
        qCWarning(lcRiveRasterBackend) << "Failed to allocate a frame image of" << pixelSize;
        // The new texture was never returned to the scene graph, so it can be deleted without
        // waiting for a swap.
        releaseTexture(true);
        return nullptr;
    }
    // A new QImage has uninitialized pixels; clearing them keeps memory garbage out of the first
    // frame.
    m_image.fill(Qt::transparent);
    // Recorded last, after each allocation succeeded. After a failure the size stays at (-1, -1),
    // which matches no valid request, so the next call tries again.
    m_textureSize = pixelSize;
    return m_texture;
}

void RiveRasterBackend::renderFrame(rive::ArtboardInstance* artboard, FitMode fit, AlignmentMode alignment)
{
    if (!artboard || !m_deferredRenderer || !m_texture)
        return;
    m_deferredRenderer->render(artboard, m_image, fit, alignment);
    m_texture->setFrame(m_image);
}

// Drops the texture, image and size together, so that ensureTexture never pairs an image with a
// texture of another size. The window pointer is a QPointer that turns null when the window is
// destroyed; with no window left to schedule the job on, the texture is deleted directly.
void RiveRasterBackend::releaseTexture(bool atOnce)
{
    if (m_texture) {
        if (atOnce || !m_window)
            delete m_texture;
        else
            m_window->scheduleRenderJob(new RiveTextureReleaseJob(m_texture), QQuickWindow::AfterSwapStage);
    }
    m_texture = nullptr;
    m_image = QImage();
    m_textureSize = QSize(-1, -1);
}

void RiveRasterBackend::abandonGraphicsResources()
{
    // Must come first, while the QRhi that made the texture is still current. Afterwards
    // isInitialized is false and factory returns null until initialize runs again.
    releaseTexture(true);
    m_deferredRenderer.reset();
    m_rhi = nullptr;
    m_window = nullptr;
}
