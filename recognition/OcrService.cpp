#include "recognition/OcrService.h"

#include "core/AnalyticsEvents.h"
#include "core/Logger.h"
#include "capture/CaptureModel.h"
#include "capture/FramePixels.h"
#include "platform/CrossPlatformManager.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cstring>

const QString OcrService::TrayCaptureLabel = QStringLiteral("tray_capture");
const QString OcrService::NoTextPlaceholder = QStringLiteral("<QUILLORA OCR: NO TEXT FOUND>");

namespace {

// Images whose shorter side is below this are enlarged kSmallScale times before recognition when
// their lines of text are small: a crop of a few lines of screen text is far below what the
// recogniser reads well. The recogniser doubles the image again and then brings each line to its
// network's input height of 36 pixels; a line that ends up taller is shrunk back, and loses
// finer shapes on the way (a monospace "l" read as "L"). So only lines of at most
// kTallestSmallLine pixels (36 / 2 / 2) are enlarged here, and images whose lines cannot be
// measured (no ink, or too faint).
constexpr int kSmallSide = 160;
constexpr int kTallestSmallLine = 9;
constexpr int kSmallScale = 2;
constexpr int kMargin = 16;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The usual height of the lines of dark text on a light background `gray`: the median height of
// the runs of rows that hold ink, a pixel darker than halfway from `background` to the darkest
// tone. 0 when there is no ink, or too little contrast to tell it.
int typicalLineHeight(const QImage& gray, int background)
{
    const int w = gray.width(), h = gray.height();
    int darkest = 255;
    for (int y = 0; y < h; ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < w; ++x)
            darkest = qMin(darkest, int(row[x]));
    }
    if (background - darkest < 32)
        return 0;
    const int ink = (background + darkest) / 2;
    QList<int> runs;
    int run = 0;
    for (int y = 0; y <= h; ++y) {
        bool inked = false;
        if (y < h) {
            const uchar* row = gray.constScanLine(y);
            for (int x = 0; x < w && !inked; ++x)
                inked = row[x] < ink;
        }
        if (inked) {
            ++run;
        } else if (run > 0) {
            runs.append(run);
            run = 0;
        }
    }
    if (runs.isEmpty())
        return 0;
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

} // namespace

OcrService::OcrService(CrossPlatformManager* platform, QObject* parent)
    : QObject(parent), m_platform(platform)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &OcrService::onDetectionFinished);
    sweepStaleOcrTempFiles();
    if (!m_platform)
        return;
    m_available = true;
    connect(&m_availability, &QFutureWatcherBase::finished, this, [this] {
        const bool available = m_availability.result();
        if (available == m_available)
            return;
        m_available = available;
        emit availableChanged();
    });
}

void OcrService::checkAvailability()
{
    if (!m_platform || m_availabilityChecked)
        return;
    m_availabilityChecked = true;
    m_availability.setFuture(QtConcurrent::run([platform = m_platform] { return platform->isTextDetectionAvailable(); }));
}

OcrService::~OcrService()
{
    for (QFutureWatcherBase* watcher : std::initializer_list<QFutureWatcherBase*>{&m_watcher, &m_availability}) {
        if (watcher->isRunning()) {
            watcher->disconnect(this);
            watcher->waitForFinished();
        }
    }
}

bool OcrService::isAvailable() const
{
    return m_platform && m_platform->isTextDetectionAvailable();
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
        refuse(QStringLiteral("busy"), tr("OCR is already running — please wait."),
               AnalyticsEvents::ValOcrSourceImage, sourceLabel);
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
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                          [platform, copy] { return recognize(platform, copy); }));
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
    const QRect clipped = FramePixels::toImage(nativeRect, model->frameCanvasSize(frameIndex), frame.size())
                              .intersected(frame.rect());
    if (clipped.isEmpty()) {
        refuse(QStringLiteral("outside_bounds"), tr("The selected region is outside the image."), region,
               sourceLabel);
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

QImage OcrService::prepareForRecognition(const QImage& image, int* scale, int* margin)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);

    // The background is the tone of the border: light text on a dark background reads far
    // better inverted.
    quint64 borderSum = 0, borderCount = 0;
    std::array<quint64, 256> borderTones{};
    const int w = gray.width(), h = gray.height();
    const auto count = [&](uchar tone) {
        borderSum += tone;
        ++borderCount;
        ++borderTones[tone];
    };
    for (int x = 0; x < w; ++x) {
        count(gray.constScanLine(0)[x]);
        count(gray.constScanLine(h - 1)[x]);
    }
    for (int y = 1; y < h - 1; ++y) {
        count(gray.constScanLine(y)[0]);
        count(gray.constScanLine(y)[w - 1]);
    }
    const bool darkBackground = borderCount > 0 && borderSum < 128 * borderCount;
    const int borderMean = borderCount > 0 ? int(borderSum / borderCount) : 255;
    // The background's tone: the median of the border, which a letter cut by the edge does not
    // move the way it moves the mean.
    int borderTone = 255;
    for (quint64 seen = 0, tone = 0; borderCount > 0 && tone < 256; ++tone) {
        seen += borderTones[tone];
        if (2 * seen >= borderCount) {
            borderTone = int(tone);
            break;
        }
    }
    if (darkBackground)
        gray.invertPixels();

    *scale = 1;
    if (qMin(w, h) < kSmallSide) {
        const int lineHeight = typicalLineHeight(gray, darkBackground ? 255 - borderMean : borderMean);
        if (lineHeight <= kTallestSmallLine)
            *scale = kSmallScale;
    }
    if (*scale != 1)
        gray = gray.scaled(gray.size() * *scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The margin takes the background's own tone: a mid-grey or coloured background framed in
    // white reads to the page layout as a picture, and none of its text is looked at.
    *margin = kMargin;
    QImage padded(gray.width() + 2 * kMargin, gray.height() + 2 * kMargin, QImage::Format_Grayscale8);
    padded.fill(uint(darkBackground ? 255 - borderTone : borderTone));
    for (int y = 0; y < gray.height(); ++y)
        memcpy(padded.scanLine(y + kMargin) + kMargin, gray.constScanLine(y), size_t(gray.width()));
    return padded;
}

QList<TextLineRegion> OcrService::recognize(CrossPlatformManager* platform, const QImage& image)
{
    int scale = 1, margin = 0;
    const QImage prepared = prepareForRecognition(image, &scale, &margin);
    QList<TextLineRegion> lines = platform->detectTextLines(prepared, true);
    const QRectF bounds(image.rect());
    for (TextLineRegion& line : lines) {
        const QRectF r = line.boundingRect.translated(-margin, -margin);
        line.boundingRect = QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale)
                                .intersected(bounds);
    }
    return lines;
}

void OcrService::onDetectionFinished()
{
    const QList<TextLineRegion> lines = m_watcher.future().result();
    const QString sourceLabel = std::exchange(m_sourceLabel, QString());
    const QString ocrSource = std::exchange(m_ocrSource, QString());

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
    // The recogniser's blocks (a sidebar, a message beside it) keep their reading order; rows
    // order the lines within one block only, so a column is never interleaved with its
    // neighbour. Not a strict weak ordering (sharing a row is not transitive), so a plain
    // insertion sort: it stays within the list whatever the comparison answers.
    const auto before = [](const TextLineRegion& a, const TextLineRegion& b) {
        if (a.block != b.block)
            return a.block < b.block;
        const double ca = a.boundingRect.y() + a.boundingRect.height() * 0.5;
        const double cb = b.boundingRect.y() + b.boundingRect.height() * 0.5;
        if (qAbs(ca - cb) < qMin(a.boundingRect.height(), b.boundingRect.height()) * 0.5)
            return a.boundingRect.x() < b.boundingRect.x();
        return ca < cb;
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        for (qsizetype j = i; j > 0 && before(lines[j], lines[j - 1]); --j)
            lines.swapItemsAt(j, j - 1);
    }
    QStringList kept;
    for (const TextLineRegion& line : std::as_const(lines)) {
        const QString text = line.text.trimmed();
        if (!text.isEmpty())
            kept.append(text);
    }
    return kept.join(QLatin1Char('\n'));
}

OcrService::Delivery OcrService::deliver(const QString& joinedText, const QString& sourceLabel)
{
    Q_UNUSED(sourceLabel);
    Delivery delivery;
    // An empty result leaves the clipboard as it was, whoever asked: replacing what the user
    // had copied with a placeholder would lose it.
    if (joinedText.isEmpty())
        return delivery;
    delivery.copiedText = joinedText;
    if (m_options.removeLineBreaks)
        delivery.copiedText.replace(QLatin1Char('\n'), QLatin1Char(' '));

    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(delivery.copiedText, QClipboard::Clipboard);

    if (!m_options.openEditorAfterCopy)
        return delivery;

    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("quillora-ocr-%1.txt")
                                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // Written beside the target and renamed over it: a file or link planted under the name in
    // the shared temporary folder is replaced, never written through. Private to the user.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        LOG_ERROR("OcrService", QStringLiteral("Failed to write temp OCR file: %1").arg(file.errorString()));
        return delivery;
    }
    file.write(delivery.copiedText.toUtf8());
    if (!file.commit()) {
        LOG_ERROR("OcrService", QStringLiteral("Failed to write temp OCR file: %1").arg(file.errorString()));
        return delivery;
    }

    delivery.editorLaunched = openInTextEditor(path);
    if (!delivery.editorLaunched)
        LOG_WARN("OcrService", QStringLiteral("Failed to launch text editor; text is in clipboard"));
    return delivery;
}

bool OcrService::openInTextEditor(const QString& filePath)
{
    const QString editorPath = m_options.textEditorPath;
    if (!editorPath.isEmpty()) {
        if (QFileInfo::exists(editorPath)) {
            if (openInCustomEditor(editorPath, filePath))
                return true;
            LOG_WARN("OcrService",
                     QStringLiteral("Configured OCR editor failed to launch, falling back to default: %1").arg(editorPath));
        } else {
            LOG_WARN("OcrService",
                     QStringLiteral("Configured OCR editor not found, using system default: %1").arg(editorPath));
        }
    }
    return openInPlatformDefaultEditor(filePath);
}

bool OcrService::openInCustomEditor(const QString& editorPath, const QString& filePath)
{
    // Desktops have no application bundles: the chosen editor is a program, given the file.
    return QProcess::startDetached(editorPath, {filePath});
}

bool OcrService::openInPlatformDefaultEditor(const QString& filePath)
{
    // The desktop's opener starts the application registered for plain text.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {filePath});
}

void OcrService::sweepStaleOcrTempFiles()
{
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-1);
    QDir dir(QDir::tempPath());
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("quillora-ocr-*.txt")},
                                                    QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                    QDir::Unsorted);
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
