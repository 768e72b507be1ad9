#include "export/DocumentRenderer.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "document/DeferredDrawing.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/format/MediaImageProvider.h"
#include "export/ExportManager.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kViewSource = "qrc:/qt/qml/com/bramblecove/components/ui/components/canvas/DocumentRenderView.qml";
constexpr int kPollInterval = 20;
// About ten seconds of polls: images that have not loaded by then never will.
constexpr int kMaximumPolls = 500;

// Whether an image of the scene is still loading (QQuickImageBase's status Loading).
bool anyImageLoading(const QQuickItem* item)
{
    const QVariant status = item->property("status");
    if (status.isValid() && item->property("sourceSize").isValid() && status.toInt() == 2)
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QQuickItem* child) { return anyImageLoading(child); });
}

} // namespace

struct DocumentRenderer::Job
{
    QString path;
    Answer answer;
    std::unique_ptr<DocumentManager> documents;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    CaptureImageProvider* captureProvider = nullptr;
    MediaImageProvider* mediaProvider = nullptr;
    QPointer<CaptureModel> capture;
    int polls = 0;
    int settled = 0;
    double contentRatio = 1.0;
};

DocumentRenderer::DocumentRenderer(CrossPlatformManager* platform, EngineSetup setup, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_setup(std::move(setup))
{
}

DocumentRenderer::~DocumentRenderer() = default;

void DocumentRenderer::render(const QString& documentPath, Answer answer)
{
    auto job = std::make_shared<Job>();
    job->path = documentPath;
    job->answer = std::move(answer);
    job->engine = std::make_unique<QQmlEngine>();
    if (m_setup)
        m_setup(*job->engine);
    // The engine owns its providers; the documents, which draw into them, go first (finish()).
    job->captureProvider = new CaptureImageProvider;
    job->mediaProvider = new MediaImageProvider(nullptr);
    job->engine->addImageProvider(QStringLiteral("capture"), job->captureProvider);
    job->engine->addImageProvider(QStringLiteral("media"), job->mediaProvider);

    job->documents = std::make_unique<DocumentManager>(m_platform);
    job->documents->setCaptureImageProvider(job->captureProvider);
    job->documents->setMediaImageProvider(job->mediaProvider);
    QString loadError;
    connect(job->documents.get(), &DocumentManager::documentLoadError, this,
            [&loadError](const QString& message, const QString&) { loadError = message; });
    Document* document = job->documents->loadDocument(documentPath);
    if (!document || !document->captureModel()) {
        finish(job, {}, loadError.isEmpty() ? QStringLiteral("The document could not be read") : loadError);
        return;
    }
    // The model shows its frame as captured while that is held.
    CaptureModel* model = document->captureModel();
    job->capture = model;
    model->setImageProvider(job->captureProvider);
    job->contentRatio = model->devicePixelRatio();
    job->mediaProvider->setAssetManager(document->assetManager());

    QQmlComponent component(job->engine.get(), QUrl(QLatin1String(kViewSource)));
    QObject* root = component.create();
    job->window.reset(qobject_cast<QQuickWindow*>(root));
    if (!job->window) {
        delete root;
        LOG_ERROR("DocumentRenderer", QStringLiteral("The render view did not load: %1").arg(component.errorString()));
        finish(job, {}, QStringLiteral("The document could not be drawn"));
        return;
    }
    job->window->setProperty("document", QVariant::fromValue<QObject*>(document));
    QTimer::singleShot(kPollInterval, this, [this, job] { poll(job); });
}

void DocumentRenderer::poll(const std::shared_ptr<Job>& job)
{
    QQuickWindow* window = job->window.get();
    const QRectF bounds = window->property("contentBounds").toRectF();
    if (bounds.width() < 1 || bounds.height() < 1) {
        finish(job, {}, QStringLiteral("The document has nothing to draw"));
        return;
    }
    // One document pixel to one image pixel, unless the canvas is too large to draw at once.
    const double ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    const double fit = std::min(1.0, MaximumSide / std::max(bounds.width(), bounds.height()));
    window->setProperty("renderScale", fit / ratio);

    // The window is never shown, so nothing the canvas makes over later frames would come:
    // it is all made now, before the images it loads are waited for.
    finishDeferredDrawing(window->contentItem());
    // The frame is decoded on a worker; the image that shows it loads once it is in.
    const bool loading =
        anyImageLoading(window->contentItem()) || (job->capture && job->capture->isDecodingCurrentFrame());
    job->settled = loading ? 0 : job->settled + 1;
    if (loading && ++job->polls < kMaximumPolls) {
        QTimer::singleShot(kPollInterval, this, [this, job] { poll(job); });
        return;
    }
    // Two quiet polls let the bindings that follow a loaded image settle.
    if (!loading && job->settled < 2) {
        QTimer::singleShot(kPollInterval, this, [this, job] { poll(job); });
        return;
    }
    if (loading)
        LOG_WARN("DocumentRenderer", QStringLiteral("Images of %1 did not load; drawing without them").arg(job->path));

    QImage image = window->grabWindow();
    const QSize expected(int(std::lround(bounds.width() * fit)), int(std::lround(bounds.height() * fit)));
    if (!image.isNull() && image.size() != expected)
        image = image.copy(QRect(QPoint(0, 0), expected));
    image.setDevicePixelRatio(1.0);
    // The capture's own pixels, at the density of the screen it was taken on.
    const double baseDPI = window->screen() ? window->screen()->logicalDotsPerInch() : 72.0;
    image = ExportManager::stampRenderedDensity(image, fit, job->contentRatio, baseDPI);
    if (image.isNull())
        finish(job, {}, QStringLiteral("The document could not be drawn"));
    else
        finish(job, image, {});
}

void DocumentRenderer::finish(const std::shared_ptr<Job>& job, const QImage& image, const QString& error)
{
    if (!error.isEmpty())
        LOG_ERROR("DocumentRenderer", QStringLiteral("Rendering %1 failed: %2").arg(job->path, error));
    const Answer answer = std::move(job->answer);
    // The window goes before the documents it shows, and both before the engine and its providers.
    job->window.reset();
    if (job->documents)
        job->documents->closeAllDocuments();
    job->documents.reset();
    job->engine.reset();
    if (answer)
        answer(image, error);
}
