/*
 * Turns the editor's content, a saved document or an image file into clipboard offers, files,
 * drags, shares and pins. Exports of live content go through contentToImage, which takes the
 * picture from the active document's ExportCache, or from performGrab when there is no document,
 * and hands it to a callback that finishes the job. Saved documents are drawn by a
 * DocumentRenderer into a private folder, waiting if their file is still to be written. Results
 * come back as signals, mostly later from the event loop, so callbacks guard the manager and
 * windows with QPointer. Clipboard copies share one generation counter that decides which copy is
 * the newest.
 */
#include "export/ExportManager.h"

#include "core/FilePaths.h"
#include "core/Logger.h"
#include "core/NormalizeFilePath.h"
#include "document/Document.h"
#include "document/ItemGrab.h"
#include "export/DocumentRenderer.h"
#include "export/ImageEncoder.h"
#include "export/PinnedImageWidget.h"
#include "export/SafeFileName.h"
#include "export/ShareManager.h"
#include "platform/ClipboardOffer.h"
#include "platform/linux/LinuxWindowHelpers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number of the newest copy. Each copy raises it, and a background copy that finds a higher
// number than its own gives up. It is atomic because the encoding thread reads it too.
std::atomic<quint64> s_copyGeneration{0};
// Copies other programs made (the clipboard changed to an owner not ours); GUI thread.
quint64 s_otherProgramsCopies = 0;

constexpr auto kClipboardFileName = "quillora_clipboard.png";

// What the background encoding hands back to the GUI thread. An empty png means the encoding
// failed; an empty filePath means the bytes are offered without a file.
struct EncodedClipboard
{
    QByteArray png;
    QString filePath;
};

// QSaveFile writes beside the target and renames on commit, so a reader finds the old file or the
// whole new one, and a failed write leaves the old one in place.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray copiedFilesEntry(const QUrl& url)
{
    return "copy\n" + url.toEncoded();
}

// PNG bytes and, when there is one, the URL of their file, as the clipboard offers them.
std::shared_ptr<const ClipboardOffer::Contents> clipboardContents(const QByteArray& png, const QString& filePath)
{
    auto contents = std::make_shared<ClipboardOffer::Contents>();
    contents->setData(QStringLiteral("image/png"), png);
    if (!filePath.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(filePath);
        contents->setUrls({url});
        contents->setData(QStringLiteral("x-special/gnome-copied-files"), copiedFilesEntry(url));
    }
    return contents;
}

} // namespace

ExportManager::ExportManager(QObject* parent)
    : QObject(parent)
{
    // The sweep runs once per process, with the first manager. Repeated by a later one, it would
    // delete the files of pins made since.
    static bool swept = false;
    if (!swept) {
        swept = true;
        sweepStalePinTempFiles();
    }
}

ExportManager::~ExportManager() = default;

// The signal goes out only on a real change, so the export paths may lower the flag again after
// contentToImage has already done so.
void ExportManager::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    LOG_DEBUG("ExportManager", QStringLiteral("setExporting(%1)").arg(QLatin1StringView(exporting ? "true" : "false")));
    emit isExportingChanged();
}

// The value is a pixel factor such as 1.0 or 2.0, not dots per inch: dpiMultiplier compares it
// directly with the window's device pixel ratio. It takes effect with the next export, since
// contentToImage reads it when it starts.
void ExportManager::setExportDPI(double dpi)
{
    if (qFuzzyCompare(m_exportDPI, dpi))
        return;
    m_exportDPI = dpi;
    LOG_INFO("ExportManager", QStringLiteral("Export DPI changed to %1").arg(dpi));
    emit exportDPIChanged();
}

// The document decides which cache serves the exports. With none set, contentToImage grabs
// directly and prewarmCache does nothing.
void ExportManager::setActiveDocument(Document* document)
{
    m_activeDocument = document;
}

// Maps the writers' names to the names offered: JPG becomes JPEG, TIF becomes TIFF, duplicates and
// formats outside the known list are dropped, and the order is otherwise the writers' own.
QStringList ExportManager::offeredFormats(const QList<QByteArray>& writerNames)
{
    static const QStringList known = {QStringLiteral("BMP"), QStringLiteral("TIFF"), QStringLiteral("JPEG"),
                                      QStringLiteral("PNG"), QStringLiteral("WEBP"), QStringLiteral("HEIC")};
    QStringList formats;
    for (const QByteArray& name : writerNames) {
        QString upper = QString::fromLatin1(name).toUpper();
        if (upper == u"JPG")
            upper = QStringLiteral("JPEG");
        else if (upper == u"TIF")
            upper = QStringLiteral("TIFF");
        if (known.contains(upper) && !formats.contains(upper))
            formats.append(upper);
    }
    // JPEG is moved to the front before PNG, so PNG ends up first. From BMP, JPEG, PNG the steps
    // are JPEG, BMP, PNG and then PNG, JPEG, BMP.
    for (const QString& first : {QStringLiteral("JPEG"), QStringLiteral("PNG")}) {
        if (formats.removeOne(first))
            formats.prepend(first);
    }
    return formats;
}

QStringList ExportManager::supportedFormats() const
{
    return offeredFormats(QImageWriter::supportedImageFormats());
}

// Sets only the density and leaves the pixels alone. With multiplier 0.5 on a screen of ratio 2
// the density is 1; at a base of 96 that is 96 / 0.0254, stored as 3780 dots per metre.
QImage ExportManager::stampRenderedDensity(const QImage& image, double dpiMul, double devicePixelRatio, double baseDPI)
{
    if (image.isNull())
        return image;
    // The density stamped is the one rendered: the content's pixels times the multiplier as
    // capped by the screen, not the multiplier asked for (2.0 on a screen of ratio 1 renders
    // the content's own pixels, which a 192-dpi stamp would show at half size).
    const double density = dpiMul * (devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    QImage stamped = image;
    const int dotsPerMeter = int(std::lround(density * baseDPI / 0.0254));
    stamped.setDotsPerMeterX(dotsPerMeter);
    stamped.setDotsPerMeterY(dotsPerMeter);
    return stamped;
}

// The common first half of copy, file, drag, share and pin. onImage runs only with a picture that
// is not null; on failure it is not called and exportFailed is emitted instead.
void ExportManager::contentToImage(QQuickItem* item, double scale, const QString& purpose,
                                   std::function<void(const QImage&)> onImage)
{
    if (!item) {
        LOG_ERROR("ExportManager", QStringLiteral("exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to export"));
        return;
    }
    if (item->width() <= 0 || item->height() <= 0) {
        LOG_ERROR("ExportManager", QStringLiteral("exportableContent has invalid dimensions"));
        emit exportFailed(QStringLiteral("Invalid content dimensions"));
        return;
    }
    const double exportDPI = m_exportDPI;
    QQuickWindow* window = item->window();
    // The base for the density stamp is the logical dots per inch of the window's screen, or 72
    // when the item has no window or the window no screen.
    const double baseDPI = (window && window->screen()) ? window->screen()->logicalDotsPerInch() : 72.0;
    const double ratio = window ? window->devicePixelRatio() : 1.0;
    // A pin is grabbed at multiplier 1 whatever the export setting, and its picture is not given a
    // density by this call.
    const bool pin = purpose == u"pin";
    const double dpiMul = pin ? 1.0 : dpiMultiplier(exportDPI, ratio);
    LOG_INFO("ExportManager",
             QStringLiteral("Starting %1 export at %2x scale, DPI %3 (base %4), dpiMul %5, content %6x%7")
                 .arg(purpose)
                 .arg(scale)
                 .arg(exportDPI)
                 .arg(baseDPI)
                 .arg(dpiMul)
                 .arg(item->width())
                 .arg(item->height()));

    const ExportCache::ImageKey key{scale, dpiMul};
    ExportCache* cache = m_activeDocument ? ExportCache::forDocument(m_activeDocument) : nullptr;
    // With a valid cached image there is nothing to wait for, so the exporting flag is not raised
    // and exportStarted is not emitted.
    const bool started = !(cache && cache->hasValidImage(key));
    if (started) {
        setExporting(true);
        emit exportStarted();
        // Events already waiting are handled here, before the grab is asked for, so whatever
        // reacts to the two signals through the event loop gets its turn first.
        QCoreApplication::processEvents();
    }
    QPointer<ExportManager> self(this);
    auto finish = [self, started, onImage](const QImage& image) {
        if (!self)
            return;
        // The flag is lowered before onImage runs, so the callback's own signals, such as
        // exportCompleted, find the export ended.
        if (started)
            self->setExporting(false);
        if (image.isNull())
            emit self->exportFailed(QStringLiteral("Failed to capture canvas"));
        else
            onImage(image);
    };
    auto stamp = [pin, dpiMul, ratio, baseDPI](const QImage& image) {
        return pin ? image : stampRenderedDensity(image, dpiMul, ratio, baseDPI);
    };

    if (cache) {
        auto onError = [self, started](const QString& message) {
            if (!self)
                return;
            LOG_ERROR("ExportManager", QStringLiteral("Cache grab failed: %1").arg(message));
            if (started)
                self->setExporting(false);
            emit self->exportFailed(message);
        };
        ExportCache::Transform transform;
        // Passed as a transform, the stamp is applied before the cache stores a picture grabbed
        // for this request, so files encoded from that entry carry the density too.
        if (!pin)
            transform = stamp;
        cache->requestImage(item, key, finish, onError, transform);
        return;
    }
    // Without a cache nothing applies a transform, so the stamp is put on here. A failed grab
    // arrives as a null image, which stamp passes through and finish turns into exportFailed.
    performGrab(item, scale, dpiMul, [finish, stamp](const QImage& image) { finish(stamp(image)); });
}

// Grabs without the cache. Failure is reported as a null image through the same callback, during
// the call when the item is null or the grab is refused, so the caller needs only one path.
void ExportManager::performGrab(QQuickItem* item, double scale, double dpiMul,
                                std::function<void(const QImage&)> onImage)
{
    if (!item) {
        LOG_ERROR("ExportManager", QStringLiteral("performGrab: item is null"));
        onImage(QImage());
        return;
    }
    const double ratio = item->window() ? item->window()->devicePixelRatio() : 1.0;
    // The same formula as ExportCache::dispatchGrab, so a picture has the same size with and
    // without a cache; a change to one belongs in the other. An item 1000 wide at scale 1, dpiMul
    // 1 and ratio 2 gives 500.
    const QSize target(int(item->width() * scale * dpiMul / ratio), int(item->height() * scale * dpiMul / ratio));
    LOG_DEBUG("ExportManager", QStringLiteral("performGrab: item %1x%2, scale %3, dpiMul %4, DPR %5 -> target %6x%7")
                                   .arg(item->width())
                                   .arg(item->height())
                                   .arg(scale)
                                   .arg(dpiMul)
                                   .arg(ratio)
                                   .arg(target.width())
                                   .arg(target.height()));
    if (!grabItemImage(item, target, this, onImage)) {
        LOG_ERROR("ExportManager", QStringLiteral("grabToImage returned null result"));
        onImage(QImage());
    }
}

// Returns the encoded bytes, or an empty array for a null image or a failed encoding. A negative
// quality stands for the manager's own setting, which is why exportToFile and the share fallback
// pass -1.
QByteArray ExportManager::encodeImage(const QImage& image, const QString& format, int quality) const
{
    if (image.isNull())
        return {};
    const QByteArray bytes = ImageEncoder::encode(image, format, quality < 0 ? m_imageQuality : quality);
    if (bytes.isEmpty()) {
        const QByteArray writer = ImageEncoder::writerFormat(format);
        const QString name = writer == "JPEG"   ? QStringLiteral("JPEG")
                             : writer == "WEBP" ? QStringLiteral("WebP")
                                                : QString::fromLatin1(writer);
        LOG_ERROR("ExportManager", QStringLiteral("Failed to save as %1").arg(name));
    }
    return bytes;
}

// The folder name carries the user id, as in /tmp/quillora-1000, because the temporary folder is
// shared between users. An empty result means that no file may be offered, and copies then go out
// as bytes alone. It is called on the encoding thread as well as on the GUI thread.
QString ExportManager::clipboardDirPath()
{
    const QString path = QDir::tempPath() + QStringLiteral("/quillora-") + QString::number(::getuid());
    if (ensurePrivateFolder(path).isEmpty()) {
        LOG_WARN("ExportManager", QStringLiteral("The clipboard folder %1 is not ours; no file is offered").arg(path));
        return {};
    }
    return path;
}

// The path is the same for each copy, so a new copy replaces the file of the one before.
QString ExportManager::clipboardFilePath()
{
    const QString dir = clipboardDirPath();
    return dir.isEmpty() ? QString() : dir + u'/' + QLatin1String(kClipboardFileName);
}

// Encodes on the calling thread and returns once the offer is made; copyImageToClipboardAsync
// moves the encoding of a large picture to another thread.
void ExportManager::copyImageToClipboard(const QImage& image)
{
    if (image.isNull()) {
        LOG_WARN("ExportManager", QStringLiteral("copyImageToClipboard: null image"));
        return;
    }
    // A copy made now supersedes every background copy still encoding.
    s_copyGeneration.fetch_add(1, std::memory_order_acq_rel);
    copyImageToClipboardNative(image);
    LOG_INFO("ExportManager", QStringLiteral("Image copied to clipboard"));
}

// Encodes and writes the file on a pool thread, then makes the offer back on the GUI thread. On
// the way back the copy is dropped if a newer one of ours has begun, if another program has copied
// meanwhile, or if the encoding failed.
void ExportManager::copyImageToClipboardAsync(const QImage& image)
{
    if (image.isNull()) {
        LOG_WARN("ExportManager", QStringLiteral("copyImageToClipboardAsync: null image"));
        return;
    }
    // fetch_add returns the value before the addition, so the one added gives this copy's own
    // number. If this copy takes 5 and another then takes 6, this one finds 6 when it ends and is
    // discarded.
    const quint64 generation = s_copyGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
    // Another program's copy made while this one encodes is the newer one and stays.
    static const QMetaObject::Connection followsOtherCopies = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::changed, QCoreApplication::instance(), [](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !QGuiApplication::clipboard()->ownsClipboard())
            ++s_otherProgramsCopies;
    });
    Q_UNUSED(followsOtherCopies);
    // Read before the encoding starts; any difference at the end means that another program's copy
    // came in between.
    const quint64 otherCopies = s_otherProgramsCopies;
    // The watcher belongs to the application, not to a manager, so a copy still lands after the
    // manager that began it is gone.
    auto* watcher = new QFutureWatcher<EncodedClipboard>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, QCoreApplication::instance(),
                     [watcher, generation, otherCopies] {
        watcher->deleteLater();
        if (generation != s_copyGeneration.load(std::memory_order_acquire)) {
            LOG_INFO("ExportManager",
                     QStringLiteral("copyImageToClipboardAsync: superseded by a newer copy, discarding"));
            return;
        }
        if (s_otherProgramsCopies != otherCopies) {
            LOG_INFO("ExportManager", QStringLiteral("copyImageToClipboardAsync: another program copied meanwhile; "
                                                     "its copy stays"));
            return;
        }
        const EncodedClipboard result = watcher->result();
        if (result.png.isEmpty()) {
            LOG_WARN("ExportManager", QStringLiteral("copyImageToClipboardAsync: PNG encode failed"));
            return;
        }
        copyEncodedPngToClipboardNative(result.png, result.filePath);
    });
    // The future is set after the signal is connected, so an encoding that ends quickly is not
    // missed. The captured QImage shares its pixels with the caller's, and writing to either
    // detaches it.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [image, generation] {
        EncodedClipboard result;
        result.png = ImageEncoder::encodePng(image);
        // A copy already superseded skips the file, since the newer one writes to the same path.
        if (result.png.isEmpty() || generation != s_copyGeneration.load(std::memory_order_acquire))
            return result;
        // The file URL is offered only for a file that holds this PNG whole.
        const QString path = clipboardFilePath();
        if (!path.isEmpty() && writeAtomically(path, result.png))
            result.filePath = path;
        return result;
    }));
}

// Encodes and offers in one go. If the file cannot be written, the PNG bytes are still offered
// without a URL, because a URL would lead to a missing or older picture.
void ExportManager::copyImageToClipboardNative(const QImage& image)
{
    // A background copy still encoding is older than this one: it must not land over it.
    s_copyGeneration.fetch_add(1, std::memory_order_acq_rel);
    const QByteArray png = ImageEncoder::encodePng(image);
    const QString path = clipboardFilePath();
    const bool written = !path.isEmpty() && writeAtomically(path, png);
    ClipboardOffer::put(clipboardContents(png, written ? path : QString()));
    LOG_INFO("ExportManager", QStringLiteral("Native clipboard: %1 bytes PNG + file URL").arg(png.size()));
}

void ExportManager::copyEncodedPngToClipboardNative(const QByteArray& png, const QString& filePath)
{
    ClipboardOffer::put(clipboardContents(png, filePath));
    LOG_INFO("ExportManager",
             QStringLiteral("Native clipboard: %1 bytes PNG + file URL (encoded off-thread)").arg(png.size()));
}

// The longer side becomes 128 and the other follows the aspect: 1920 x 1080 gives 128 x 72. A
// strip of 5000 x 10 would round to a height of 0, so each side is at least 1. An empty size gives
// an invalid one.
QSize ExportManager::dragThumbnailSize(const QSize& imageSize)
{
    if (imageSize.isEmpty())
        return {};
    if (imageSize.width() > imageSize.height())
        return {128, qMax(1, int(std::lround(128.0 * imageSize.height() / imageSize.width())))};
    return {qMax(1, int(std::lround(128.0 * imageSize.width() / imageSize.height()))), 128};
}

// Runs a whole drag: exec keeps its own event loop going until the drop or the cancel, so this
// call returns only then. completion runs later from the event loop, except that a null view
// answers false during the call.
void ExportManager::startNativeDragFromView(QWindow* view, const QImage& image, const QString& filePath,
                                            std::function<void(bool)> completion)
{
    if (!view) {
        LOG_ERROR("ExportManager", QStringLiteral("startNativeDragFromView: view is null"));
        if (completion)
            completion(false);
        return;
    }
    const QByteArray png = ImageEncoder::encodePng(image);
    auto* mime = new QMimeData;
    // The target may take the picture as bytes or as a file; the URL is added only when there is a
    // path.
    mime->setData(QStringLiteral("image/png"), png);
    if (!filePath.isEmpty())
        mime->setUrls({QUrl::fromLocalFile(filePath)});
    const QSize thumbSize = dragThumbnailSize(image.size());
    const QImage thumb = image.scaled(thumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    auto* drag = new QDrag(view);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(thumb));
    // The hot spot is the middle of the thumbnail, so the picture is centred under the pointer.
    drag->setHotSpot(QPoint(thumb.width() / 2, thumb.height() / 2));
    // The window the drag starts from lets the pointer through while the drag runs, so that a
    // drop over it goes to the window below; it takes the pointer as before once the drag ends.
    const QPointer<QWindow> source(view);
    linuxSetWindowLetsPointerThrough(view, true);
    LOG_INFO("ExportManager", QStringLiteral("Starting native drag: %1 bytes PNG, thumb %2x%3")
                                  .arg(png.size())
                                  .arg(thumb.width())
                                  .arg(thumb.height()));
    // The drag object stays alive after exec returns: the drop target asks for the data only
    // once the drop is made, and the platform's drag code deletes the object when that
    // transaction ends.
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    const bool dropped = action != Qt::IgnoreAction;
    LOG_INFO("ExportManager", QStringLiteral("Native drag ended: %1 (operation: %2)")
                                  .arg(QLatin1StringView(dropped ? "dropped" : "cancelled"))
                                  .arg(int(action)));
    // The window may have been destroyed while exec ran its event loop, so the guarded pointer is
    // asked and not `view`.
    if (source)
        linuxSetWindowLetsPointerThrough(source, false);
    // completion is put off until this call has unwound. The application is the context, so it
    // runs even if the manager has gone, and callers check their own pointers in it.
    if (completion)
        QTimer::singleShot(0, QCoreApplication::instance(), [completion, dropped] { completion(dropped); });
}

// Returns an empty string when the cache folder cannot be made or the folder within it is refused
// by ensurePrivateFolder; renderDocumentToTempAsync then answers with an error.
QString ExportManager::renderTempDirPath()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    return ensurePrivateFolder(cache + QStringLiteral("/quillora-renders"));
}

void ExportManager::setDocumentRenderer(DocumentRenderer* renderer)
{
    m_documentRenderer = renderer;
}

// Announces a document whose file is still to be written. Until documentFileSettled is called for
// it, renderDocumentToTempAsync queues requests for that path. Paths are normalized here and at
// each lookup, so different spellings of one path meet.
void ExportManager::awaitDocumentFile(const QString& documentPath)
{
    const QString path = normalizeFilePath(documentPath);
    // A file already there needs no waiting. A path already awaited is left alone, since inserting
    // it again would replace its list and lose the requests queued on it.
    if (!path.isEmpty() && !QFileInfo::exists(path) && !m_awaitedFiles.contains(path))
        m_awaitedFiles.insert(path, {});
}

// To be called whether the file was written or its writing failed: the queued requests then run,
// and for a missing file they report that there is nothing to draw. A path that was not awaited is
// ignored.
void ExportManager::documentFileSettled(const QString& documentPath)
{
    const auto found = m_awaitedFiles.constFind(normalizeFilePath(documentPath));
    if (found == m_awaitedFiles.constEnd())
        return;
    const QString path = found.key();
    const QList<QVariantMap> waiting = found.value();
    // The path and the requests are copied and the entry erased before the loop. If it were still
    // listed, each call below would find the path awaited and queue its request again.
    m_awaitedFiles.erase(found);
    for (const QVariantMap& context : waiting)
        renderDocumentToTempAsync(path, context);
}

// Draws a saved document to a PNG in the private render folder. The context is not interpreted
// beyond its action; it travels with the request and comes back in the signals, so that the
// receiver can tell which request was answered.
void ExportManager::renderDocumentToTempAsync(const QString& documentPath, const QVariantMap& context)
{
    const auto awaited = m_awaitedFiles.find(normalizeFilePath(documentPath));
    if (awaited != m_awaitedFiles.end()) {
        LOG_INFO("ExportManager", QStringLiteral("Drawing %1 once its file is written").arg(documentPath));
        awaited->append(context);
        return;
    }
    QPointer<ExportManager> self(this);
    const auto answer = [self, context](const QString& path, const QString& error) {
        if (!self)
            return;
        if (!error.isEmpty()) {
            emit self->exportFailed(error);
            emit self->documentRenderFailed(context, error);
        }
        emit self->documentRendered(context, path);
    };
    if (!m_documentRenderer) {
        LOG_ERROR("ExportManager", QStringLiteral("renderDocumentToTempAsync: no document renderer"));
        // Put off to the event loop so that the caller has returned before any signal arrives, as
        // with a real render.
        QTimer::singleShot(0, this, [answer] { answer({}, QStringLiteral("Documents cannot be drawn here")); });
        return;
    }
    if (!QFileInfo::exists(documentPath)) {
        LOG_WARN("ExportManager", QStringLiteral("renderDocumentToTempAsync: no file at %1").arg(documentPath));
        QTimer::singleShot(0, this, [answer, documentPath] {
            answer({}, tr("The capture %1 has no file to draw: it was not saved.")
                           .arg(QFileInfo(documentPath).completeBaseName()));
        });
        return;
    }
    // A document's file name is outside input: a file that is shared gets a plain name, since the
    // mail composer hands its path on inside a mail program's options.
    const QString baseName = QFileInfo(documentPath).completeBaseName() + QStringLiteral(".png");
    // Both helpers are given Screenshot.png as the name to fall back on. Two documents with the
    // same resulting name write to the same path, and the later render replaces the earlier.
    const QString name = context.value(QStringLiteral("action")).toString() == QLatin1String("share")
                             ? shareFileName(baseName, QStringLiteral("Screenshot.png"))
                             : safeFileName(baseName, QStringLiteral("Screenshot.png"));
    m_documentRenderer->render(documentPath, [answer, name](const QImage& image, const QString& error) {
        if (!error.isEmpty()) {
            answer({}, error);
            return;
        }
        const QString folder = renderTempDirPath();
        if (folder.isEmpty()) {
            answer({}, QStringLiteral("No private folder for the rendered image"));
            return;
        }
        const QString path = folder + QLatin1Char('/') + name;
        QSaveFile file(path);
        // The order matters: the commit is reached only after the whole PNG was written. If an
        // earlier step fails, nothing is committed and the picture from an earlier render stays as
        // it was.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            LOG_ERROR("ExportManager", QStringLiteral("Failed to write the rendered document to %1").arg(path));
            answer({}, QStringLiteral("Failed to write the rendered image: %1").arg(file.errorString()));
            return;
        }
        LOG_INFO("ExportManager",
                 QStringLiteral("Rendered document to %1 (%2x%3)").arg(path).arg(image.width()).arg(image.height()));
        answer(path, {});
    });
}

// Decodes the file and offers its pixels as a new PNG. The URL on the clipboard is that of the
// clipboard's own file, so the offer does not depend on the source file staying in place.
void ExportManager::copyImageFile(const QString& filePath)
{
    if (filePath.isEmpty()) {
        LOG_ERROR("ExportManager", QStringLiteral("copyImageFile: filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    const QImage image(filePath);
    if (image.isNull()) {
        LOG_ERROR("ExportManager", QStringLiteral("copyImageFile: failed to load image: %1").arg(filePath));
        emit exportFailed(QStringLiteral("Failed to load image file"));
        return;
    }
    copyImageToClipboard(image);
    LOG_INFO("ExportManager", QStringLiteral("Image copied to clipboard from file: %1").arg(filePath));
    emit exportCompleted(QStringLiteral("clipboard"));
}

// Copies the bytes unchanged when source and destination have the same suffix, and otherwise
// decodes the picture and encodes it by the destination's suffix. A destination that is not a
// local file is refused.
void ExportManager::saveImageFileAs(const QString& srcPath, const QUrl& destUrl)
{
    if (srcPath.isEmpty()) {
        LOG_ERROR("ExportManager", QStringLiteral("saveImageFileAs: srcPath is empty"));
        emit exportFailed(QStringLiteral("No source file"));
        return;
    }
    if (!QFileInfo::exists(srcPath)) {
        LOG_ERROR("ExportManager", QStringLiteral("saveImageFileAs: source not found: %1").arg(srcPath));
        emit exportFailed(QStringLiteral("Source file not found"));
        return;
    }
    const QString dest = destUrl.isLocalFile() ? destUrl.toLocalFile() : QString();
    if (dest.isEmpty()) {
        LOG_ERROR("ExportManager", QStringLiteral("saveImageFileAs: destUrl has no local path"));
        emit exportFailed(QStringLiteral("Invalid destination"));
        return;
    }
    const QString destSuffix = QFileInfo(dest).suffix().toLower();
    // The suffixes are compared as text in lower case: shot.PNG to copy.png is a plain copy, which
    // keeps the quality and metadata, while a.jpg to b.jpeg counts as different and is encoded
    // anew.
    const bool sameFormat = !destSuffix.isEmpty() && destSuffix == QFileInfo(srcPath).suffix().toLower();

    bool ok = false;
    if (sameFormat) {
        QFile source(srcPath);
        // The whole source is read before the destination is replaced, so saving a file onto
        // itself works.
        ok = source.open(QIODevice::ReadOnly) && writeAtomically(dest, source.readAll());
    } else {
        const QImage image(srcPath);
        if (image.isNull()) {
            LOG_ERROR("ExportManager", QStringLiteral("saveImageFileAs: failed to load: %1").arg(srcPath));
            emit exportFailed(QStringLiteral("Failed to read source image"));
            return;
        }
        QSaveFile file(dest);
        if (file.open(QIODevice::WriteOnly)) {
            QImageWriter writer(&file, destSuffix.toLatin1());
            // The destination is replaced only after the picture was encoded whole; on failure the
            // file that was there stays.
            ok = writer.write(image) && file.commit();
            if (!ok)
                file.cancelWriting();
        }
    }
    if (!ok) {
        LOG_ERROR("ExportManager", QStringLiteral("saveImageFileAs: failed %1 → %2").arg(srcPath, dest));
        emit exportFailed(QStringLiteral("Failed to write file"));
        return;
    }
    LOG_INFO("ExportManager", QStringLiteral("Image saved to: %1").arg(dest));
    emit exportCompleted(dest);
}

// Drags a file already on disk. The file is decoded for the PNG bytes and the thumbnail, while the
// URL offered is the file's own path, so a target taking the file gets its original format.
void ExportManager::dragImageFile(const QString& filePath, QWindow* sourceWindow)
{
    if (filePath.isEmpty()) {
        LOG_ERROR("ExportManager", QStringLiteral("dragImageFile: filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    const QImage image(filePath);
    if (image.isNull()) {
        LOG_ERROR("ExportManager", QStringLiteral("dragImageFile: failed to load image: %1").arg(filePath));
        emit exportFailed(QStringLiteral("Failed to load image file"));
        return;
    }
    LOG_INFO("ExportManager", QStringLiteral("Starting drag operation from file: %1").arg(filePath));
    // Without a window from the caller, the one with the focus becomes the drag's source. A drag
    // cannot start without one.
    QWindow* window = sourceWindow ? sourceWindow : QGuiApplication::focusWindow();
    if (!window) {
        LOG_ERROR("ExportManager", QStringLiteral("dragImageFile: no focused window for native drag"));
        emit exportFailed(QStringLiteral("No window for drag"));
        return;
    }
    QPointer<ExportManager> self(this);
    startNativeDragFromView(window, image, filePath, [self](bool dropped) {
        if (self)
            emit self->dragCompleted(dropped);
    });
}

// The manager is guarded because the picture arrives later; failures before that are reported by
// contentToImage. The encoding for the clipboard then runs on the GUI thread, so exportCompleted
// follows the offer.
void ExportManager::copyToClipboard(QQuickItem* exportableContent, double scale)
{
    QPointer<ExportManager> self(this);
    contentToImage(exportableContent, scale, QStringLiteral("clipboard"), [self](const QImage& image) {
        if (!self)
            return;
        copyImageToClipboard(image);
        self->setExporting(false);
        emit self->exportCompleted(QStringLiteral("clipboard"));
    });
}

// The share of the screen's own resolution to render, never above 1. A setting of 1 on a ratio of
// 2 gives 0.5; a setting of 2 on a ratio of 2 gives 1, and so does 2 on a ratio of 1. A ratio of
// zero or less counts as 1.
double ExportManager::dpiMultiplier(double exportDPI, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return qMin(exportDPI, ratio) / ratio;
}

// Must give the same value as the multiplier contentToImage computes: drag and share build their
// cache key from it, and another value would miss the entry just grabbed and render again.
double ExportManager::itemDpiMultiplier(QQuickItem* item, double exportDPI)
{
    const double ratio = item && item->window() ? item->window()->devicePixelRatio() : 1.0;
    return dpiMultiplier(exportDPI, ratio);
}

// The format argument chooses the encoder, not the suffix of the path. Encoding and writing happen
// once the picture arrives, and exportCompleted is emitted only after the commit.
void ExportManager::exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                 const QString& filePath)
{
    if (filePath.isEmpty()) {
        LOG_ERROR("ExportManager", QStringLiteral("filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    LOG_INFO("ExportManager", QStringLiteral("Exporting to file: %1, format: %2").arg(filePath, format));
    QPointer<ExportManager> self(this);
    contentToImage(exportableContent, scale, QStringLiteral("file"), [self, format, filePath](const QImage& image) {
        if (!self)
            return;
        const QByteArray bytes = self->encodeImage(image, format, -1);
        if (bytes.isEmpty()) {
            LOG_ERROR("ExportManager", QStringLiteral("Failed to encode image"));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to encode image"));
            return;
        }
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            LOG_ERROR("ExportManager", QStringLiteral("Failed to open file: %1").arg(filePath));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to open file: %1").arg(file.errorString()));
            return;
        }
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            // The reason is read before cancelWriting, which sets an error text of its own.
            const QString reason = file.errorString();
            file.cancelWriting();
            LOG_ERROR("ExportManager", QStringLiteral("Failed to write file: %1").arg(filePath));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to write file: %1").arg(reason));
            return;
        }
        LOG_INFO("ExportManager", QStringLiteral("Image exported to %1").arg(filePath));
        self->setExporting(false);
        emit self->exportCompleted(filePath);
    });
}

void ExportManager::exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                 const QUrl& fileUrl)
{
    // A URL that is not local becomes an empty path, which the other overload refuses with
    // exportFailed.
    exportToFile(exportableContent, scale, format, fileUrl.isLocalFile() ? fileUrl.toLocalFile() : QString());
}

// Gets the picture first, then its file from the cache under the same key, and then starts the
// drag with both. The item and its window are held by guarded pointers, since either may be gone
// by the time the answers come.
void ExportManager::dragToExternal(QQuickItem* exportableContent, double scale, const QString& fileName)
{
    if (!exportableContent) {
        LOG_ERROR("ExportManager", QStringLiteral("dragToExternal: exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to drag"));
        return;
    }
    QPointer<QQuickWindow> window(exportableContent->window());
    QPointer<QQuickItem> item(exportableContent);
    // The name is the document's title: it never leaves the folder it is written into.
    const QString name = safeFileName(fileName, QStringLiteral("Screenshot.png"));
    // The key of the render below: the cache's file then comes from the same grab.
    const ExportCache::ImageKey key{scale, itemDpiMultiplier(exportableContent, m_exportDPI)};
    QPointer<ExportManager> self(this);
    contentToImage(exportableContent, scale, QStringLiteral("drag"),
                   [self, window, item, name, key](const QImage& image) {
        if (!self)
            return;
        LOG_INFO("ExportManager",
                 QStringLiteral("Starting drag operation with image %1x%2").arg(image.width()).arg(image.height()));
        ExportCache* cache = self->m_activeDocument ? ExportCache::forDocument(self->m_activeDocument) : nullptr;
        if (cache && item) {
            cache->requestFilePath(item, key, QStringLiteral("PNG"), -1, name,
                                   [self, window, image](const QString& path, const QImage&) {
                if (self)
                    self->startDragWithFile(window, image, path);
            }, [self](const QString& message) {
                if (!self)
                    return;
                LOG_ERROR("ExportManager", QStringLiteral("Drag file path failed: %1").arg(message));
                self->setExporting(false);
                emit self->exportFailed(message);
            });
            return;
        }
        const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            image.save(&file, "PNG");
            file.close();
            LOG_DEBUG("ExportManager", QStringLiteral("Created temp file for drag (fallback): %1").arg(path));
        }
        self->startDragWithFile(window, image, path);
    });
}

// Makes a file in the format asked for and hands it to the share panel. The file comes from the
// document's cache; with no active document, or with the item gone, the picture is encoded here
// into the temporary folder.
void ExportManager::shareImage(QQuickItem* exportableContent, double scale, const QString& format, QWindow* window,
                               const QPoint& anchorPoint, const QString& fileName)
{
    if (!exportableContent) {
        LOG_ERROR("ExportManager", QStringLiteral("shareImage: exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to share"));
        return;
    }
    if (!window) {
        LOG_ERROR("ExportManager", QStringLiteral("shareImage: window is null"));
        emit exportFailed(QStringLiteral("No window for share panel"));
        return;
    }
    LOG_INFO("ExportManager", QStringLiteral("Starting share at %1x scale, format: %2").arg(scale).arg(format));
    QPointer<QWindow> guardedWindow(window);
    QPointer<QQuickItem> item(exportableContent);
    // The title is outside input, and the mail composer hands the file's path on inside a mail
    // program's options: the shared file gets a plain name.
    const QString name = shareFileName(fileName, QStringLiteral("Screenshot.png"));
    const ExportCache::ImageKey key{scale, itemDpiMultiplier(exportableContent, m_exportDPI)};
    QPointer<ExportManager> self(this);
    contentToImage(exportableContent, scale, QStringLiteral("share"),
                   [self, format, guardedWindow, anchorPoint, name, item, key](const QImage& image) {
        if (!self)
            return;
        ExportCache* cache = self->m_activeDocument ? ExportCache::forDocument(self->m_activeDocument) : nullptr;
        if (cache && item) {
            cache->requestFilePath(item, key, format, -1, name,
                                   [self, guardedWindow, anchorPoint](const QString& path, const QImage& cached) {
                if (!self)
                    return;
                self->setExporting(false);
                // The size passed on is that of the image behind the file, as the cache delivered
                // it with the path.
                self->presentSharePicker(path, cached.width(), cached.height(), guardedWindow, anchorPoint);
            }, [self](const QString& message) {
                if (!self)
                    return;
                LOG_ERROR("ExportManager", QStringLiteral("Share file path failed: %1").arg(message));
                self->setExporting(false);
                emit self->exportFailed(message);
            });
            return;
        }
        const QByteArray bytes = self->encodeImage(image, format, -1);
        if (bytes.isEmpty()) {
            LOG_ERROR("ExportManager", QStringLiteral("shareImage: failed to encode image"));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to encode image for sharing"));
            return;
        }
        const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            LOG_ERROR("ExportManager", QStringLiteral("shareImage: failed to open temp file: %1").arg(path));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to create temp file for sharing"));
            return;
        }
        if (file.write(bytes) != bytes.size()) {
            LOG_ERROR("ExportManager", QStringLiteral("shareImage: failed to write temp file"));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to write temp file for sharing"));
            return;
        }
        // Closing writes out what is still buffered, so the program the file is shared with reads
        // it whole.
        file.close();
        self->setExporting(false);
        self->presentSharePicker(path, image.width(), image.height(), guardedWindow, anchorPoint);
    });
}

// The last step of both share paths. The window may have closed while the picture was made;
// without it there is nothing to attach the panel to, and the export fails.
void ExportManager::presentSharePicker(const QString& path, int width, int height, QPointer<QWindow> window,
                                       const QPoint& anchorPoint)
{
    LOG_INFO("ExportManager", QStringLiteral("Share file ready: %1 (%2x%3)").arg(path).arg(width).arg(height));
    if (!window) {
        LOG_WARN("ExportManager", QStringLiteral("Window was destroyed before share panel could be shown"));
        emit exportFailed(QStringLiteral("Window closed before share could complete"));
        return;
    }
    // One ShareManager serves one share and deletes itself on whichever of completed, failed or
    // cancelled arrives. As a child it goes with the manager if none does.
    auto* share = new ShareManager(this);
    connect(share, &ShareManager::shareCompleted, this, &ExportManager::shareCompleted);
    connect(share, &ShareManager::shareCompleted, share, &QObject::deleteLater);
    connect(share, &ShareManager::shareFailed, share, &QObject::deleteLater);
    connect(share, &ShareManager::shareCancelled, share, &QObject::deleteLater);
    share->showSharePanel(path, window, anchorPoint);
}

// Has the cache grab at scale 1 with the multiplier an export would use, so that a later export
// finds its key. Without a document or an item it returns quietly, since nothing was asked for
// that could fail.
void ExportManager::prewarmCache(QQuickItem* exportableContent)
{
    ExportCache* cache = m_activeDocument ? ExportCache::forDocument(m_activeDocument) : nullptr;
    if (!cache) {
        LOG_DEBUG("ExportManager", QStringLiteral("prewarmCache: no active document, skipping"));
        return;
    }
    if (!exportableContent) {
        LOG_DEBUG("ExportManager", QStringLiteral("prewarmCache: no content item, skipping"));
        return;
    }
    const double dpiMul = itemDpiMultiplier(exportableContent, m_exportDPI);
    LOG_DEBUG("ExportManager", QStringLiteral("prewarmCache: dpiMul=%1").arg(dpiMul));
    // The image made ahead serves later copies, files, drags and shares, so it is grabbed as
    // they are: the document without the editor's chrome.
    const auto setRenderingAhead = [this](bool rendering) {
        if (m_renderingAhead == rendering)
            return;
        m_renderingAhead = rendering;
        emit isRenderingAheadChanged();
    };
    // The flag is raised before prewarm is called, because prewarm may settle during the call;
    // raised afterwards, it would then stay up.
    setRenderingAhead(true);
    // A cache that goes with its document before its grab ends answers no more.
    const auto gone = std::make_shared<QMetaObject::Connection>(
        connect(cache, &QObject::destroyed, this, [setRenderingAhead] { setRenderingAhead(false); }));
    cache->prewarm(exportableContent, dpiMul, [self = QPointer<ExportManager>(this), setRenderingAhead, gone] {
        // Once the grab has settled, the cache's later destruction must not touch the flag, which
        // might by then belong to another grab.
        QObject::disconnect(*gone);
        if (self)
            setRenderingAhead(false);
    });
}

// The window is hidden while the drag runs and comes back, raised and activated, whether the drop
// was accepted or not. dragCompleted follows after it is shown again.
void ExportManager::startDragWithFile(QPointer<QQuickWindow> window, const QImage& image, const QString& filePath)
{
    if (!window) {
        LOG_ERROR("ExportManager", QStringLiteral("dragToExternal: window is null, cannot start native drag"));
        emit exportFailed(QStringLiteral("No window for drag"));
        return;
    }
    window->hide();
    QPointer<ExportManager> self(this);
    startNativeDragFromView(window, image, filePath, [self, window](bool accepted) {
        // The window is checked again because it may have been destroyed while the drag ran.
        if (window) {
            window->show();
            window->raise();
            window->requestActivate();
        }
        if (self)
            emit self->dragCompleted(accepted);
    });
}

QString ExportManager::pinTempDirPath()
{
    // Under our own cache folder, private: a shared temporary folder lets another local user
    // take the name first or read the pinned images.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    const QString folder = ensurePrivateFolder(cache + QStringLiteral("/quillora-pins"));
    if (folder.isEmpty())
        LOG_WARN("ExportManager",
                 QStringLiteral("The pin folder %1/quillora-pins is not ours; no pin is saved").arg(cache));
    return folder;
}

// Deletes the files left in the pin folder by earlier runs. Symbolic links are skipped, and only
// files directly in the folder are looked at. A file that cannot be removed is left and not
// counted.
void ExportManager::sweepStalePinTempFiles()
{
    const QString folder = pinTempDirPath();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    int removed = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& info : files) {
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    if (removed > 0)
        LOG_DEBUG("ExportManager", QStringLiteral("Removed %1 stale pin temp file(s)").arg(removed));
}

// Puts the time before the last suffix, so that pins of the same title get files of their own:
// Shot.png at 42 becomes Shot_42.png, and a.tar.gz becomes a.tar_42.gz.
QString ExportManager::pinFileName(const QString& fileName, qint64 msecsSinceEpoch)
{
    const QString stamp = QString::number(msecsSinceEpoch);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot and one that begins with its only dot: .png becomes .png_42,
    // since the dot there does not separate a name from a suffix.
    if (dot < 1)
        return fileName + QLatin1Char('_') + stamp;
    return fileName.left(dot) + QLatin1Char('_') + stamp + fileName.mid(dot);
}

void ExportManager::pinToScreen(QQuickItem* exportableContent, double scale, const QString& fileName,
                                const QJSValue& callback)
{
    // The script callback gets success, path, width and height. A value that cannot be called is
    // passed over, so the callback is optional.
    auto answer = [](QJSValue callback, bool success, const QString& path, int width, int height) {
        if (callback.isCallable())
            callback.call({QJSValue(success), QJSValue(path), QJSValue(width), QJSValue(height)});
    };
    if (!exportableContent) {
        LOG_ERROR("ExportManager", QStringLiteral("pinToScreen: exportableContent is null"));
        setExporting(false);
        emit exportFailed(QStringLiteral("No content to pin"));
        answer(callback, false, QString(), 0, 0);
        return;
    }
    LOG_INFO("ExportManager", QStringLiteral("Starting pin to screen at %1x scale").arg(scale));
    // The name is the document's title: it never leaves the pin folder.
    const QString name = safeFileName(fileName, QStringLiteral("Screenshot.png"));
    QPointer<ExportManager> self(this);
    contentToImage(exportableContent, scale, QStringLiteral("pin"),
                   [self, callback, name, answer](const QImage& rendered) {
        if (!self)
            return;
        constexpr int kMaxSide = 4096;
        QImage image = rendered;
        if (image.width() > kMaxSide || image.height() > kMaxSide) {
            // Fits the picture into 4096 x 4096 with its aspect kept: 8000 x 2000 becomes 4096 x
            // 1024. The callback is given the size after this step.
            image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            LOG_DEBUG("ExportManager",
                      QStringLiteral("Pin image capped to %1x%2").arg(image.width()).arg(image.height()));
        }
        const QString folder = pinTempDirPath();
        const QString path = folder + QLatin1Char('/') + pinFileName(name, QDateTime::currentMSecsSinceEpoch());
        // The folder is tested before the save: with an empty one the path would begin at the root
        // of the file system.
        if (folder.isEmpty() || !image.save(path, "PNG")) {
            LOG_ERROR("ExportManager", QStringLiteral("pinToScreen: failed to save temp file: %1").arg(path));
            self->setExporting(false);
            emit self->exportFailed(QStringLiteral("Failed to save pin file: %1").arg(path));
            answer(callback, false, QString(), 0, 0);
            return;
        }
        LOG_INFO("ExportManager",
                 QStringLiteral("Pin temp file created: %1 (%2x%3)").arg(path).arg(image.width()).arg(image.height()));
        self->setExporting(false);
        emit self->exportCompleted(QStringLiteral("pin"));
        answer(callback, true, path, image.width(), image.height());
    });
}

PinnedImageWidget* ExportManager::pinnedWidget() const
{
    return m_pinnedWidget;
}

// Shows one pin at a time: the earlier widget is closed before the new one is made. Returns false
// when the new widget's overlay did not load.
bool ExportManager::showPinnedWidget(const QString& imagePath, int width, int height)
{
    LOG_INFO("ExportManager", QStringLiteral("Showing pinned widget: %1x%2").arg(width).arg(height));
    if (m_pinnedWidget)
        m_pinnedWidget->close();
    auto* widget = new PinnedImageWidget(imagePath, width, height, nullptr);
    if (!widget->isOverlayLoaded()) {
        LOG_ERROR("ExportManager", QStringLiteral("Failed to show pinned widget - QML overlay did not load"));
        widget->deleteLater();
        return false;
    }
    // The widget is recorded only once its overlay has loaded, so pinnedWidget does not return one
    // that is about to be deleted.
    m_pinnedWidget = widget;
    widget->show();
    return true;
}
