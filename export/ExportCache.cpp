/*
 * Answers requests for a picture of an item, or for a file encoded from one, out of a list of
 * entries keyed by scale and resolution factor. A request is served by a valid entry, joins the
 * grab in flight for its key, or starts a new grab: dispatchGrab asks for the render, and
 * completeGrab stores the result and answers those who waited. File requests take the same path
 * and then encode the stored entry. Validity hangs on the command stack's undo index and content
 * version; entries that lose it are dropped with their files when the undo index changes.
 */
#include "export/ExportCache.h"

#include "core/FilePaths.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "document/ItemGrab.h"
#include "document/commands/DocumentCommandStack.h"
#include "export/ImageEncoder.h"
#include "export/SafeFileName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

// The comparison is relative, to about one part in 10^12, so a scale computed as 0.1 + 0.2 finds
// the entry stored under 0.3. An exact comparison would grab and keep the same picture twice.
bool ExportCache::ImageKey::operator==(const ImageKey& other) const
{
    return qFuzzyCompare(scale, other.scale) && qFuzzyCompare(dpiMul, other.dpiMul);
}

ExportCache::ExportCache(DocumentCommandStack* commandStack, QObject* parent)
    : QObject(parent)
    , m_commandStack(commandStack)
    , m_tempDir(std::make_unique<QTemporaryDir>(processTemporaryFolderTemplate(QStringLiteral("export-cache"))))
{
    // An unusable folder does not stop the cache: images are still kept and served, and only file
    // requests are refused.
    if (!m_tempDir->isValid())
        LOG_ERROR("ExportCache", QStringLiteral("Failed to create temp dir: %1").arg(m_tempDir->errorString()));
    if (m_commandStack)
        connect(m_commandStack.data(), &DocumentCommandStack::undoIndexChanged, this, &ExportCache::onUndoIndexChanged);
}

// Destroying m_tempDir deletes the folder and the files in it, so a path handed out by
// requestFilePath holds only as long as the cache lives.
ExportCache::~ExportCache() = default;

ExportCache* ExportCache::forDocument(Document* document)
{
    if (!document)
        return nullptr;
    // The search stops at direct children, so a cache owned by an object deeper in the document's
    // tree is not taken for the document's own.
    if (auto* cache = document->findChild<ExportCache*>(QString(), Qt::FindDirectChildrenOnly))
        return cache;
    return new ExportCache(document->commandStack(), document);
}

int ExportCache::currentUndoIndex() const
{
    return m_commandStack ? m_commandStack->undoIndex() : 0;
}

int ExportCache::currentContentVersion() const
{
    return m_commandStack ? m_commandStack->contentVersion() : 0;
}

bool ExportCache::isValid(const Entry& entry) const
{
    // A fresh Entry has undo index -1 and a null image, so it is invalid until completeGrab fills
    // it. Both the content version and the equivalence of the undo index must hold. Without a
    // command stack nothing is valid, and requests grab anew.
    return m_commandStack && entry.undoIndex >= 0 && !entry.image.isNull()
           && entry.contentVersion == m_commandStack->contentVersion()
           && m_commandStack->isContentEquivalent(entry.undoIndex);
}

// The pointer leads into m_entries and lasts only until the list is appended to or removed from.
// Code that runs after a grab looks the entry up again by key instead of keeping the pointer.
ExportCache::Entry* ExportCache::findEntry(const ImageKey& key)
{
    for (auto& [k, entry] : m_entries)
        if (k == key)
            return &entry;
    return nullptr;
}

const ExportCache::Entry* ExportCache::findEntry(const ImageKey& key) const
{
    for (const auto& [k, entry] : m_entries)
        if (k == key)
            return &entry;
    return nullptr;
}

// The reference has the same short life as findEntry's pointer: the next append may move the
// entries.
ExportCache::Entry& ExportCache::upsertEntry(const ImageKey& key)
{
    if (Entry* entry = findEntry(key))
        return *entry;
    m_entries.append({key, Entry{}});
    return m_entries.last().second;
}

ExportCache::InFlight* ExportCache::findInFlight(const ImageKey& key)
{
    for (auto& [k, flight] : m_inFlight)
        if (k == key)
            return &flight;
    return nullptr;
}

void ExportCache::removeInFlight(const ImageKey& key)
{
    for (qsizetype i = 0; i < m_inFlight.size(); ++i) {
        if (m_inFlight.at(i).first == key) {
            m_inFlight.removeAt(i);
            return;
        }
    }
}

bool ExportCache::hasValidImage(const ImageKey& key) const
{
    const Entry* entry = findEntry(key);
    return entry && isValid(*entry);
}

// onReady must be callable, since it is run without a check; onError may be empty. A null item or
// one without an area is refused during the call, before the cache is consulted, even when a valid
// image for the key exists.
void ExportCache::requestImage(QQuickItem* item, const ImageKey& key, ImageCallback onReady, ErrorCallback onError,
                               Transform transform)
{
    if (!item) {
        if (onError)
            onError(QStringLiteral("No source item"));
        return;
    }
    if (item->width() <= 0 || item->height() <= 0) {
        if (onError)
            onError(QStringLiteral("Invalid item dimensions"));
        return;
    }
    if (const Entry* entry = findEntry(key); entry && isValid(*entry)) {
        // The answer waits for the event loop, so a caller sees the same order with a cached image
        // as with a grab: the call returns first. With the cache as context, the answer is dropped
        // if the cache is destroyed before then.
        QTimer::singleShot(0, this, [image = entry->image, onReady = std::move(onReady)] { onReady(image); });
        return;
    }
    if (InFlight* flight = findInFlight(key)) {
        flight->readyCallbacks.append(std::move(onReady));
        if (onError)
            flight->errorCallbacks.append(std::move(onError));
        return;
    }
    InFlight flight;
    flight.readyCallbacks.append(std::move(onReady));
    if (onError)
        flight.errorCallbacks.append(std::move(onError));
    // The transform belongs to the request that starts the grab; those that join it receive the
    // picture this transform made.
    flight.transform = std::move(transform);
    flight.undoIndex = currentUndoIndex();
    flight.contentVersion = currentContentVersion();
    // The flight is listed before the grab is dispatched, because both the refusal in dispatchGrab
    // and completeGrab find the callbacks by looking it up.
    m_inFlight.append({key, std::move(flight)});
    // A size of one means the list was empty before, so the signal marks the change from idle to
    // busy and not each further grab.
    if (m_inFlight.size() == 1)
        emit busyChanged();
    dispatchGrab(item, key);
}

void ExportCache::dispatchGrab(QQuickItem* item, const ImageKey& key)
{
    const double ratio = item->window() ? item->window()->devicePixelRatio() : 1.0;
    // For example, an item 800 wide at scale 2, dpiMul 0.5 and a window ratio of 2 gives 0.5 *
    // 1600 / 2 = 400. Fractions are cut off, not rounded.
    const QSize target(int(key.dpiMul * (key.scale * item->width()) / ratio),
                       int(key.dpiMul * (key.scale * item->height()) / ratio));
    LOG_DEBUG("ExportCache", QStringLiteral("Grabbing %1x%2 at scale=%3 dpiMul=%4 -> target=%5x%6")
                                 .arg(item->width())
                                 .arg(item->height())
                                 .arg(key.scale)
                                 .arg(key.dpiMul)
                                 .arg(target.width())
                                 .arg(target.height()));
    const bool grabbing =
        grabItemImage(item, target, this, [this, key](const QImage& image) { completeGrab(key, image); });
    if (!grabbing) {
        LOG_ERROR("ExportCache", QStringLiteral("grabToImage returned null"));
        // The callbacks are copied out and the flight removed before they run: one that asks again
        // for the same key then starts a new grab instead of joining the one that was refused.
        QList<ErrorCallback> errors;
        if (InFlight* flight = findInFlight(key))
            errors = flight->errorCallbacks;
        removeInFlight(key);
        for (const auto& onError : errors)
            onError(QStringLiteral("grabToImage returned null"));
        if (m_inFlight.isEmpty())
            emit busyChanged();
    }
}

void ExportCache::completeGrab(const ImageKey& key, const QImage& grabbed)
{
    InFlight* found = findInFlight(key);
    if (!found)
        return;
    // The flight is moved out first, since removing it from the list leaves `found` dangling.
    InFlight flight = std::move(*found);
    removeInFlight(key);

    if (grabbed.isNull()) {
        for (const auto& onError : flight.errorCallbacks)
            onError(QStringLiteral("Failed to capture image"));
    } else {
        QImage stored = grabbed;
        if (flight.transform) {
            const QImage transformed = flight.transform(grabbed);
            // A transform that returns a null image does not lose the grab: the untransformed
            // picture is stored.
            if (!transformed.isNull())
                stored = transformed;
        }
        Entry& entry = upsertEntry(key);
        entry.image = stored;
        // The state the grab was asked for: when the content changed while the scene graph
        // rendered, the entry is stale at once and the next request grabs again.
        entry.undoIndex = m_commandStack ? flight.undoIndex : 0;
        entry.contentVersion = m_commandStack ? flight.contentVersion : 0;
        // Files encoded from the picture being replaced must go with it, or requestFilePath would
        // hand out old bytes for the new image.
        removeFiles(entry);
        entry.files.clear();
        // Callbacks get the local copy, not the entry, because one of them may change m_entries
        // and invalidate the reference.
        for (const auto& onReady : flight.readyCallbacks)
            onReady(stored);
    }
    if (m_inFlight.isEmpty())
        emit busyChanged();
}

void ExportCache::requestFilePath(QQuickItem* item, const ImageKey& key, const QString& format, int quality,
                                  const QString& fileName, FileCallback onReady, ErrorCallback onError,
                                  Transform transform)
{
    if (!m_tempDir || !m_tempDir->isValid()) {
        if (onError)
            onError(QStringLiteral("Export cache temp dir unavailable"));
        return;
    }
    const QString fk = fileKey(format, quality, fileName);
    if (Entry* entry = findEntry(key); entry && isValid(*entry)) {
        const QString existing = entry->files.value(fk);
        // The file is looked for again on disk: if it was removed meanwhile, it is encoded anew
        // from the kept image without another grab.
        if (!existing.isEmpty() && QFile::exists(existing)) {
            QTimer::singleShot(
                0, this, [existing, image = entry->image, onReady = std::move(onReady)] { onReady(existing, image); });
            return;
        }
        QString error;
        const QString path = writeFile(key, *entry, format, quality, fileName, &error);
        if (path.isEmpty()) {
            if (onError)
                onError(error);
            return;
        }
        QTimer::singleShot(0, this,
                           [path, image = entry->image, onReady = std::move(onReady)] { onReady(path, image); });
        return;
    }
    // Runs after completeGrab has stored the entry. It does not ask isValid: an edit made during
    // the grab leaves the entry stale, yet the file still shows the state that was asked for.
    auto afterGrab = [this, key, format, quality, fileName, onReady = std::move(onReady), onError](const QImage&) {
        Entry* entry = findEntry(key);
        if (!entry) {
            if (onError)
                onError(QStringLiteral("Cache entry disappeared after grab"));
            return;
        }
        QString error;
        const QString path = writeFile(key, *entry, format, quality, fileName, &error);
        if (path.isEmpty()) {
            if (onError)
                onError(error);
            return;
        }
        onReady(path, entry->image);
    };
    requestImage(item, key, std::move(afterGrab), onError, std::move(transform));
}

QString ExportCache::fileKey(const QString& format, int quality, const QString& fileName)
{
    // The format is upper-cased, so png and PNG share a key such as PNG|-1|Shot.png. The three
    // texts are filled in at one go, so a %1 within a file name stays as it is.
    return QStringLiteral("%1|%2|%3").arg(format.toUpper(), QString::number(quality), fileName);
}

QString ExportCache::keyFolder(const ImageKey& key) const
{
    // Twelve significant digits keep rounding noise out of the name: 0.1 + 0.2 and 0.3 both give
    // 0.3. Scale 2 with factor 0.5 gives scale-2_dpi-0.5.
    return m_tempDir->filePath(QStringLiteral("scale-%1_dpi-%2")
                                   .arg(QString::number(key.scale, 'g', 12), QString::number(key.dpiMul, 'g', 12)));
}

QString ExportCache::writeFile(const ImageKey& key, Entry& entry, const QString& format, int quality,
                               const QString& fileName, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QString();
    };
    if (!m_tempDir || !m_tempDir->isValid())
        return fail(QStringLiteral("Temp dir unavailable"));
    if (entry.image.isNull())
        return fail(QStringLiteral("No cached image to encode"));

    const QString folder = keyFolder(key);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot open %1: %2").arg(folder, QStringLiteral("cannot create folder")));
    const QString path = QDir(folder).filePath(safeFileName(fileName));

    const QByteArray bytes = ImageEncoder::encode(entry.image, format, quality);
    if (bytes.isEmpty())
        return fail(QStringLiteral("Encoding failed (format=%1)").arg(format.toUpper()));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        return fail(QStringLiteral("Short write to %1").arg(path));
    file.close();
    // The path is recorded only after the whole file was written, so a failed write is not found
    // by later requests.
    entry.files.insert(fileKey(format, quality, fileName), path);
    LOG_DEBUG("ExportCache", QStringLiteral("Wrote file %1 (%2 bytes)").arg(path).arg(bytes.size()));
    return path;
}

void ExportCache::removeFiles(const Entry& entry)
{
    for (const QString& path : entry.files)
        QFile::remove(path);
}

void ExportCache::onUndoIndexChanged(int)
{
    // The index advances only when an entry stays, since removal moves the next entry into the
    // same place.
    for (qsizetype i = 0; i < m_entries.size();) {
        if (isValid(m_entries.at(i).second)) {
            ++i;
            continue;
        }
        removeFiles(m_entries.at(i).second);
        m_entries.removeAt(i);
    }
}

// A grab in flight is not cancelled; when it ends, completeGrab adds an entry again.
void ExportCache::invalidateAll()
{
    for (const auto& [key, entry] : m_entries)
        removeFiles(entry);
    m_entries.clear();
}

void ExportCache::prewarm(QQuickItem* item, double dpiMultiplier, std::function<void()> settled)
{
    const auto done = [settled] {
        if (settled)
            settled();
    };
    // An item whose window is not on the screen (an editor closing or not shown yet) has
    // nothing to grab.
    if (!item || item->width() <= 0 || item->height() <= 0 || !item->window() || !item->window()->isVisible())
        return done();
    const double pixels = item->width() * item->height() * dpiMultiplier * dpiMultiplier;
    // At factor 1, 3840 x 2160 is about 8.3 million pixels and is made ahead; 5000 x 4000 is 20
    // million, over the limit of 16,777,216. The factor counts squared, so at 0.5 the latter is 5
    // million and passes.
    if (pixels > double(kMaxPrewarmPixels)) {
        LOG_DEBUG("ExportCache", QStringLiteral("No export image ahead of use for %1x%2 at %3x: made when asked for")
                                     .arg(item->width())
                                     .arg(item->height())
                                     .arg(dpiMultiplier));
        return done();
    }
    const int current = currentUndoIndex();
    if (m_lastPrewarmedUndoIndex >= 0 && m_commandStack
        && m_commandStack->isContentEquivalent(m_lastPrewarmedUndoIndex))
        return done();
    const ImageKey key{1.0, dpiMultiplier};
    if (findInFlight(key))
        return done();
    if (hasValidImage(key)) {
        m_lastPrewarmedUndoIndex = current;
        return done();
    }
    m_lastPrewarmedUndoIndex = current;
    LOG_DEBUG("ExportCache", QStringLiteral("Prewarming cache"));
    QElapsedTimer timer;
    timer.start();
    requestImage(item, key, [timer, done](const QImage& image) {
        LOG_INFO("ExportCache", QStringLiteral("Export image made ahead of use: %1x%2 in %3 ms")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(timer.elapsed()));
        done();
    }, [done](const QString& message) {
        LOG_WARN("ExportCache", QStringLiteral("Prewarm grab failed: %1").arg(message));
        done();
    });
}
