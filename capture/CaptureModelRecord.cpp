/*
 * Moves a capture between the model and its stored forms: a CBOR map for the metadata, encoded
 * images for the frames, and an image file that becomes a one-frame capture. Loading takes two
 * steps in order: fromCbor fills m_record, then importFrames checks the image data against it,
 * settles sizes and geometry and announces the result. CaptureRecordCodec applies the format's
 * rules, while the methods here log, emit signals and decide whether a call succeeds. For an image
 * file, readImageFile does the slow reading without touching the model, and setImageFileFrame then
 * applies the outcome.
 */
#include "capture/CaptureModel.h"

#include <QDateTime>
#include <QDir>
#include <QPromise>
#include <QtConcurrent>

#include <algorithm>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureRecordCodec.h"
#include "capture/FutureWatch.h"
#include "core/ImageLimits.h"
#include "core/Logger.h"

// The capture's data in and out of files: the record in CBOR, the frames as encoded images, and
// an image file opened as the one frame.

QCborMap CaptureModel::toCbor() const
{
    // An empty map stands for "no capture"; fromCbor returns false for one because it has no id.
    if (m_record.frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot to serialize"));
        return QCborMap();
    }
    const QCborMap map = CaptureRecordCodec::encode(m_record);
    LOG_INFO("CaptureModel", QStringLiteral("Serialized screenshot"));
    return map;
}

bool CaptureModel::fromCbor(const QCborMap& cbor)
{
    const CaptureRecordCodec::Decoded decoded = CaptureRecordCodec::decode(cbor);
    if (!decoded.versionWarning.isEmpty()) {
        LOG_WARN("CaptureModel", decoded.versionWarning);
        emit versionWarning(decoded.versionWarning);
    }
    // Assigned before ok is tested, so the model takes over whatever was decoded even when the
    // call returns false. A map without an id leaves an empty record and emits no importError.
    m_record = decoded.record;
    if (!decoded.error.isEmpty())
        emit importError(decoded.error);
    if (!decoded.ok)
        return false;
    emit selectionMaskChanged();
    LOG_INFO("CaptureModel", QStringLiteral("Loaded screenshot metadata"));
    return true;
}

// Entry i of frameData belongs to frame i of the record, which is why the counts must match. The
// bytes serve only to read image sizes here; no pixels are decoded from them and they are not
// kept.
bool CaptureModel::importFrames(const QList<QByteArray>& frameData)
{
    const auto fail = [this](const QString& message) {
        LOG_ERROR("CaptureModel", message);
        emit importError(message);
        return false;
    };
    if (m_record.frames.isEmpty())
        return fail(QStringLiteral("No frame metadata loaded - call fromCbor first"));
    if (frameData.size() != m_record.frames.size())
        return fail(QStringLiteral("Frame count mismatch: %1 images but %2 frame metadata entries")
                        .arg(frameData.size())
                        .arg(m_record.frames.size()));

    QStringList errors;
    QStringList corrected;
    const int failures = CaptureRecordCodec::readMissingFrameSizes(m_record.frames, frameData, &errors,
                                                                   m_record.devicePixelRatio, &corrected);
    for (const QString& message : std::as_const(errors)) {
        LOG_ERROR("CaptureModel", message);
        emit importError(message);
    }
    for (const QString& message : std::as_const(corrected))
        LOG_WARN("CaptureModel", message);
    // One usable frame is enough to continue. Frames that failed are counted in the message
    // further down, and the call still returns true.
    if (std::none_of(m_record.frames.cbegin(), m_record.frames.cend(), isUsable))
        return fail(QStringLiteral("Failed to import any valid frames - all frame data was empty or corrupted"));
    // Has to follow readMissingFrameSizes: a frame recorded without a size is -1x-1 until its
    // image header has been read.
    for (const FrameData& frame : std::as_const(m_record.frames)) {
        if (!ImageLimits::fits(QSize(frame.width, frame.height)))
            return fail(ImageLimits::tooLargeMessage(QSize(frame.width, frame.height))
                        + QStringLiteral(" Your capture has not been changed."));
    }
    // Nothing is laid out or grabbed from a stored rectangle larger than the frames.
    if (CaptureRecordCodec::boundGeometryToFrames(m_record)) {
        LOG_WARN("CaptureModel", QStringLiteral("The stored selection reached beyond the frames; it was cut to them"));
        emit selectionMaskChanged();
        emit currentSelectionChanged();
    }

    // Decoded on a worker and shown once it is.
    if (m_imageProvider && m_record.hasCurrentFrame() && isUsable(m_record.frames.at(m_record.currentFrameIndex))) {
        showCurrentFrame();
        LOG_DEBUG(
            "CaptureModel",
            QStringLiteral("Loaded current frame %1 into image provider (from disk)").arg(m_record.currentFrameIndex));
    }
    if (failures > 0) {
        const QString message = QStringLiteral("Import completed with issues: %1 of %2 frames failed to validate")
                                    .arg(failures)
                                    .arg(m_record.frames.size());
        LOG_WARN("CaptureModel", message);
        emit importError(message);
    } else {
        LOG_INFO(
            "CaptureModel",
            QStringLiteral("Successfully imported metadata for %1 frames (disk-backed)").arg(m_record.frames.size()));
    }
    // Emitted last, when sizes and selections are final, so that a handler reading the record sees
    // the finished import.
    emit screenshotChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    emit frameCountChanged();
    return true;
}

// The result has one entry for each frame in frame order. A frame that could not be loaded or
// encoded is an empty array at its own index, so positions still match the record.
QList<QByteArray> CaptureModel::exportFrames(const QString& format, int quality) const
{
    if (m_record.frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot to export"));
        emit exportError(QStringLiteral("No screenshot available to export"));
        return {};
    }
    QStringList errors;
    // Frames are fetched through a callback, so the codec holds one loaded pixmap at a time
    // instead of the whole capture.
    const QList<QByteArray> result = CaptureRecordCodec::encodeFrames(
        int(m_record.frames.size()), [this](int index) { return loadFrame(index); }, format, quality, &errors);
    for (const QString& message : std::as_const(errors)) {
        LOG_ERROR("CaptureModel", message);
        emit exportError(message);
    }
    // The codec adds exactly one message per failed frame, so the size of errors is also the
    // number of failures.
    if (!errors.isEmpty()) {
        const QString message =
            QStringLiteral("%1 of %2 frames failed to export").arg(errors.size()).arg(m_record.frames.size());
        LOG_WARN("CaptureModel", message);
        emit exportError(message);
    }
    LOG_INFO("CaptureModel",
             QStringLiteral("Exported %1 frames as %2 (quality %3)").arg(result.size()).arg(format).arg(quality));
    return result;
}

// Keeps both the decoded image and the path of its PNG copy. A failed read shows in frame.read, a
// failed store in frame.error. It uses no model state, which lets setImageFileInBackground run it
// on a pool thread.
CaptureModel::ImageFileFrame CaptureModel::readImageFile(const QString& imagePath, const QString& framesDir)
{
    ImageFileFrame frame;
    frame.read = BoundedImageReader::readFile(imagePath);
    if (!frame.read.ok())
        return frame;
    // With an empty folder the path built below would be "/0.png", at the root of the file system.
    if (framesDir.isEmpty()) {
        frame.error = QStringLiteral("Cannot load image: document has no file path for frame storage");
        return frame;
    }
    QDir().mkpath(framesDir);
    frame.framePath = framesDir + QStringLiteral("/0.png");
    if (!frame.read.image.save(frame.framePath, "PNG", -1))
        frame.error = QStringLiteral("Failed to save image to: %1").arg(frame.framePath);
    return frame;
}

bool CaptureModel::setImageFile(const QString& imagePath)
{
    return setImageFileFrame(imagePath, readImageFile(imagePath, ensureTempFramesDir()));
}

// The caller gets the promise's future, not the read's: the read is over before the model has the
// frame, whereas the promise finishes only after setImageFileFrame has returned its result.
QFuture<bool> CaptureModel::setImageFileInBackground(const QString& imagePath)
{
    // Called before the job starts and before m_tempDir is copied, so the share covers the folder
    // in use and the worker needs nothing from the model.
    const QString dir = ensureTempFramesDir();
    // The folder outlives the read even if the model goes first.
    const DirShare share = m_tempDir;
    // QPromise can't be copied, so the callback holds it through a shared pointer.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QFuture<ImageFileFrame> read = QtConcurrent::run(
        QThreadPool::globalInstance(), [imagePath, dir, share] { return readImageFile(imagePath, dir); });
    whenFinished(read, this, [this, imagePath, promise](const QFuture<ImageFileFrame>& done) {
        promise->addResult(setImageFileFrame(imagePath, done.result()));
        promise->finish();
    });
    return promise->future();
}

// Each failure returns before a member is changed, so the model's previous record stays in place.
// Only an image that is too large is also reported through importError; the other failures are
// logged.
bool CaptureModel::setImageFileFrame(const QString& imagePath, const ImageFileFrame& read)
{
    if (read.read.outcome == BoundedImageReader::Outcome::TooLarge) {
        const QString message = read.read.message();
        LOG_ERROR("CaptureModel", QStringLiteral("Refused %1: %2").arg(imagePath, message));
        emit importError(message);
        return false;
    }
    if (!read.read.ok()) {
        LOG_ERROR("CaptureModel", QStringLiteral("Failed to load image: %1").arg(imagePath));
        return false;
    }
    if (!read.error.isEmpty()) {
        LOG_ERROR("CaptureModel", read.error);
        return false;
    }
    const QImage& image = read.read.image;
    const int w = image.width();
    const int h = image.height();
    // A file has no screen of its own, so the image's area stands in for both the source and the
    // screen: an 800x600 picture gives 0,0 800x600 twice.
    m_captureSource = QRect(0, 0, w, h);
    m_capturedScreenIndex = 0;
    m_capturedScreenGeometry = QRect(0, 0, w, h);
    FrameData frame;
    frame.width = w;
    frame.height = h;
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.diskIndex = 0;
    // An earlier write queued under disk index 0 would land over the opened image.
    m_pendingWrites.remove(0);
    // The pixels decoded are the frame's: shown as they are, never decoded again. Without a
    // provider yet they wait for one.
    m_fullImage = m_imageProvider ? image : QImage();
    setMultiFrameCapture({frame});
    m_cachedCurrentFrame = QImage();
    // The path is stored to match where the pixels are: m_fullImage when there is a provider,
    // m_decodedFrame when there is none.
    if (m_imageProvider)
        m_providerFramePath = read.framePath;
    else
        m_decodedFrame = {read.framePath, image};
    LOG_INFO("CaptureModel",
             QStringLiteral("Loaded image file as single frame: %1 (%2x%3)").arg(imagePath).arg(w).arg(h));
    return true;
}
