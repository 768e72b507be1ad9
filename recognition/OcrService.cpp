#include "recognition/OcrService.h"

#include "recognition/ReadingOrder.h"
#include "recognition/TextImagePreparation.h"

#include "capture/CaptureModel.h"
#include "capture/FramePixels.h"
#include "core/AnalyticsEvents.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/sys/DesktopApplications.h"
#include "platform/sys/DesktopOpener.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTextStream>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

const QString OcrService::TrayCaptureLabel = QStringLiteral("tray_capture");
const QString OcrService::NoTextPlaceholder = QStringLiteral("<QUILLORA OCR: NO TEXT FOUND>");

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The editor is started for the user and left to them: what it, or the desktop's opener,
// prints (an opener that finds no editor for plain text names every program it tried) is not
// the program's own output, and never lands in its log.
bool startEditorDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

OcrService::OcrService(CrossPlatformManager* platform, SettingsManager* settings, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_settings(settings)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &OcrService::onDetectionFinished);
    sweepStaleOcrTempFiles();
}

OcrService::~OcrService()
{
    if (m_watcher.isRunning()) {
        // A large image is read a piece at a time: the job ends with the piece it is reading.
        if (m_job)
            m_job->cancelled = true;
        m_watcher.disconnect(this);
        m_watcher.waitForFinished();
    }
}

bool OcrService::isAvailable() const
{
    return m_platform && m_platform->capture()->isTextDetectionAvailable();
}

void OcrService::refuse(const QString& code, const QString& reasonText, const QString& ocrSource,
                        const QString& sourceLabel)
{
    emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                           {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                            {AnalyticsEvents::KeyReason, code},
                            {AnalyticsEvents::KeyOcrSource, ocrSource}});
    emit ocrFailed(reasonText, sourceLabel);
}

void OcrService::performOcr(const QImage& image, const QString& sourceLabel)
{
    if (m_busy) {
        LOG_WARN("OcrService", QStringLiteral("OCR already in progress, ignoring request"));
        refuse(QStringLiteral("busy"), tr("OCR is already running — please wait."), AnalyticsEvents::ValOcrSourceImage,
               sourceLabel);
        return;
    }
    if (!isAvailable()) {
        LOG_WARN("OcrService", QStringLiteral("OCR unavailable on this system"));
        refuse(QStringLiteral("unavailable"), tr("OCR is not available on this system."),
               AnalyticsEvents::ValOcrSourceImage, sourceLabel);
        return;
    }
    if (image.isNull() || image.width() < 2 || image.height() < 2) {
        LOG_WARN("OcrService", QStringLiteral("OCR called with empty or undersized image"));
        refuse(QStringLiteral("empty_image"), tr("Nothing to read — the selected region is empty."),
               AnalyticsEvents::ValOcrSourceImage, sourceLabel);
        return;
    }

    m_busy = true;
    emit busyChanged();
    m_sourceLabel = sourceLabel;
    if (m_ocrSource.isEmpty())
        m_ocrSource = AnalyticsEvents::ValOcrSourceImage;
    emit ocrStarted(sourceLabel);

    const QImage copy = image.copy();
    CrossPlatformManager* platform = m_platform;
    m_job = std::make_shared<JobState>();
    m_watcher.setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), [platform, copy, state = m_job] { return recognize(platform, copy, *state); }));
}

void OcrService::performOcrOnFrameRegion(CaptureModel* model, int frameIndex, const QRect& nativeRect,
                                         const QString& sourceLabel)
{
    const QString region = AnalyticsEvents::ValOcrSourceRegion;
    if (!model) {
        refuse(QStringLiteral("null_model"), tr("OCR could not load the current frame."), region, sourceLabel);
        return;
    }
    if (nativeRect.width() < 2 || nativeRect.height() < 2) {
        refuse(QStringLiteral("tiny_region"), tr("The selected region is too small."), region, sourceLabel);
        return;
    }
    const QImage frame = model->loadFrameImage(frameIndex);
    if (frame.isNull()) {
        refuse(QStringLiteral("null_frame"), tr("OCR could not load the current frame."), region, sourceLabel);
        return;
    }
    // The region is in the frame's pixels, which a frame stored at a lower resolution holds fewer of.
    const QRect clipped =
        FramePixels::toImage(nativeRect, model->frameCanvasSize(frameIndex), frame.size()).intersected(frame.rect());
    if (clipped.isEmpty()) {
        refuse(QStringLiteral("outside_bounds"), tr("The selected region is outside the image."), region, sourceLabel);
        return;
    }
    // A running request keeps its own analytics source: a refusal for "busy" must not change it.
    if (m_busy) {
        performOcr(frame.copy(clipped), sourceLabel);
        return;
    }
    m_ocrSource = region;
    performOcr(frame.copy(clipped), sourceLabel);
    // Refused there: the next request must not inherit this one's analytics source.
    if (!m_busy)
        m_ocrSource.clear();
}

QList<TextLineRegion> OcrService::recognizePiece(CrossPlatformManager* platform, const QImage& image, bool* stopped)
{
    int scale = 1, margin = 0;
    const QImage prepared = TextImagePreparation::prepare(image, &scale, &margin);
    QList<TextLineRegion> lines = platform->capture()->detectTextLines(prepared, true, stopped);
    const QRectF bounds(image.rect());
    for (TextLineRegion& line : lines) {
        const QRectF r = line.boundingRect.translated(-margin, -margin);
        line.boundingRect =
            QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale).intersected(bounds);
    }
    return lines;
}

QList<TextLineRegion> OcrService::recognize(CrossPlatformManager* platform, const QImage& image, JobState& state)
{
    // Piece after piece in reading order, each piece's blocks after those before it; a piece
    // stopped at the recogniser's time bound is read again in halves. What could not be read
    // whole is reported as stopped, never as an image without text.
    QList<QRect> toRead = TextImagePreparation::pieces(image, LargestPiece);
    QList<TextLineRegion> lines;
    int blocks = 0;
    while (!toRead.isEmpty() && !state.cancelled) {
        const QRect piece = toRead.takeFirst();
        bool stopped = false;
        QList<TextLineRegion> found =
            recognizePiece(platform, piece == image.rect() ? image : image.copy(piece), &stopped);
        if (stopped) {
            const QList<QRect> halves = TextImagePreparation::halves(image, piece);
            if (halves.isEmpty()) {
                state.stopped = true;
                return {};
            }
            LOG_WARN("OcrService", QStringLiteral("Reading %1x%2 pixels of text took too long; reading them in halves")
                                       .arg(piece.width())
                                       .arg(piece.height()));
            toRead = halves + toRead;
            continue;
        }
        int most = -1;
        for (TextLineRegion& line : found) {
            line.boundingRect.translate(piece.topLeft());
            most = qMax(most, line.block);
            line.block += blocks;
        }
        blocks += most + 1;
        lines += found;
    }
    return lines;
}

void OcrService::onDetectionFinished()
{
    const QList<TextLineRegion> lines = m_watcher.future().result();
    const QString sourceLabel = std::exchange(m_sourceLabel, QString());
    const QString ocrSource = std::exchange(m_ocrSource, QString());
    const bool stopped = std::exchange(m_job, nullptr)->stopped;

    // Text that was not read is not "no text": the user is told that reading it took too long,
    // and what they had copied stays on the clipboard.
    if (stopped) {
        LOG_WARN("OcrService", QStringLiteral("OCR stopped before all of the image was read"));
        if (m_busy) {
            m_busy = false;
            emit busyChanged();
        }
        emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                               {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                {AnalyticsEvents::KeyReason, QStringLiteral("timed_out")},
                                {AnalyticsEvents::KeyOcrSource, ocrSource},
                                {AnalyticsEvents::KeyEditorLaunched, boolText(false)}});
        emit ocrFailed(tr("Reading the text took too long and was stopped — select a smaller region."), sourceLabel);
        return;
    }

    const QString joined = joinLinesSorted(lines);
    if (joined.isEmpty())
        LOG_INFO("OcrService", QStringLiteral("OCR completed with no text detected"));

    const Delivery delivery = deliver(joined, sourceLabel);

    if (m_busy) {
        m_busy = false;
        emit busyChanged();
    }

    if (!joined.isEmpty()) {
        const int lineCount = int(delivery.copiedText.count(QLatin1Char('\n'))) + 1;
        const int charCount = int(delivery.copiedText.size());
        LOG_INFO("OcrService", QStringLiteral("OCR completed: %1 lines, %2 chars (source=%3)")
                                   .arg(lineCount)
                                   .arg(charCount)
                                   .arg(sourceLabel.isEmpty() ? QStringLiteral("<unspecified>") : sourceLabel));
        emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                               {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValSuccess},
                                {AnalyticsEvents::KeyLinesFound, QString::number(lineCount)},
                                {AnalyticsEvents::KeyCharsFound, QString::number(charCount)},
                                {AnalyticsEvents::KeyOcrSource, ocrSource},
                                {AnalyticsEvents::KeyEditorLaunched, boolText(delivery.editorLaunched)}});
        emit ocrCompleted(lineCount, charCount, sourceLabel);
        return;
    }
    emit ocrAnalyticsEvent(AnalyticsEvents::TextDetectionUsed,
                           {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                            {AnalyticsEvents::KeyReason, QStringLiteral("no_text")},
                            {AnalyticsEvents::KeyOcrSource, ocrSource},
                            {AnalyticsEvents::KeyEditorLaunched, boolText(delivery.editorLaunched)}});
    emit ocrFailed(tr("No text detected in the selected region."), sourceLabel);
}

QString OcrService::joinLinesSorted(QList<TextLineRegion> lines)
{
    // Columns of a table or form (a label column beside a value column) are read row by row;
    // columns of prose (a sidebar beside a message, two columns of text) one after the other.
    // The recogniser's blocks are its columns: blocks whose lines share rows become one group,
    // read by rows; every other block is a group of its own. Groups keep the recogniser's reading
    // order. A row is one line of the text, however many lines the recogniser made of it (on
    // text aligned in columns it takes each word for a line).
    QStringList rows;
    for (const QList<TextLineRegion>& group : ReadingOrder::groupsByRows(lines))
        rows += ReadingOrder::textRows(group);
    return rows.join(QLatin1Char('\n'));
}

OcrService::Delivery OcrService::deliver(const QString& joinedText, const QString& sourceLabel)
{
    Delivery delivery;
    // An empty result leaves the clipboard as it was, whoever asked: replacing what the user
    // had copied with a placeholder would lose it.
    if (joinedText.isEmpty())
        return delivery;
    delivery.copiedText = joinedText;
    if (m_settings && m_settings->ocrRemoveLineBreaks())
        delivery.copiedText.replace(QLatin1Char('\n'), QLatin1Char(' '));

    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(delivery.copiedText, QClipboard::Clipboard);

    if (!m_settings || !m_settings->ocrOpenEditorAfterCopy())
        return delivery;

    const QString path =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("quillora-ocr-%1.txt")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // The shared temporary folder may hold the name already, as a link planted to another file:
    // the name is taken away and the file made new in its place, private to the user, so that
    // nothing is ever written through a link. A second delivery of the same second replaces the
    // first in the same way.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        LOG_ERROR("OcrService", QStringLiteral("Failed to write temp OCR file: %1").arg(file.errorString()));
        return delivery;
    }
    {
        QTextStream stream(&file);
        stream.setEncoding(QStringConverter::Utf8);
        stream << delivery.copiedText;
    }
    file.close();

    const QPointer<OcrService> guard(this);
    delivery.editorLaunched = openInTextEditor(path, [guard, sourceLabel] {
        if (guard)
            emit guard->textLeftOnClipboard(sourceLabel);
    });
    if (!delivery.editorLaunched)
        LOG_WARN("OcrService", QStringLiteral("Failed to launch text editor; text is in clipboard"));
    return delivery;
}

bool OcrService::openInTextEditor(const QString& filePath, const std::function<void()>& notOpened)
{
    const QString editorPath = m_settings ? m_settings->ocrTextEditorPath() : QString();
    if (!editorPath.isEmpty()) {
        if (QFileInfo::exists(editorPath)) {
            if (openInCustomEditor(editorPath, filePath))
                return true;
            LOG_WARN(
                "OcrService",
                QStringLiteral("Configured OCR editor failed to launch, falling back to default: %1").arg(editorPath));
        } else {
            LOG_WARN("OcrService",
                     QStringLiteral("Configured OCR editor not found, using system default: %1").arg(editorPath));
        }
    }
    return openInPlatformDefaultEditor(filePath, notOpened);
}

bool OcrService::openInCustomEditor(const QString& editorPath, const QString& filePath)
{
    // Desktops have no application bundles: the chosen editor is a program, given the file.
    return startEditorDetached(editorPath, {filePath});
}

bool OcrService::openInPlatformDefaultEditor(const QString& filePath, const std::function<void()>& notOpened)
{
    // The desktop's opener starts the application registered for plain text. Where the desktop
    // has none, the opener may find nothing and still end well: nothing is started then.
    if (DesktopApplications::forMimeType(QStringLiteral("text/plain")).isEmpty()) {
        LOG_INFO("OcrService", QStringLiteral("No application of the desktop opens text: %1").arg(filePath));
        if (notOpened)
            notOpened();
        return false;
    }
    return sys::openWithDesktop(filePath, QCoreApplication::instance(), [notOpened](bool) {
        if (notOpened)
            notOpened();
    });
}

void OcrService::sweepStaleOcrTempFiles()
{
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-1);
    QDir dir(QDir::tempPath());
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("quillora-ocr-*.txt")},
                                                    QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    int removed = 0;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (entry.lastModified() < cutoff && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    if (removed > 0)
        LOG_DEBUG("OcrService", QStringLiteral("Removed %1 stale OCR temp file(s)").arg(removed));
}
