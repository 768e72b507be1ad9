/*
 * Turns scan requests into background decodes and reports each outcome through signals.
 * performScan() ties a future watcher to the request's label in m_pendingScans and hands the
 * decoder to the pool; when the watcher finishes, onDecodeFinished() takes the entry out, has
 * postProcess() tidy the results and emits them. That map is also the busy state, so it must
 * change before busyChanged is emitted. Requests may overlap and finish in any order, which is why
 * the label travels with each signal.
 */
#include "recognition/BarcodeService.h"

#include "core/AnalyticsEvents.h"
#include "core/Logger.h"
#include "recognition/BarcodeDecoder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// First part of the labels CodeScanSession builds and splits again at ':', so it must not hold a
// colon itself.
const QString BarcodeService::ScanOverlayLabel = QStringLiteral("scan_overlay");

namespace {

// Cuts a label at its first colon, "scan_overlay:3:0" to "scan_overlay", so that session and
// screen numbers don't split one source into many in the events. A label without a colon passes
// whole.
QString eventSource(const QString& sourceLabel)
{
    return sourceLabel.section(QLatin1Char(':'), 0, 0);
}

} // namespace

BarcodeService::BarcodeService(Decoder decoder, QObject* parent)
    : QObject(parent)
    , m_decoder(decoder ? std::move(decoder) : Decoder(&BarcodeDecoder::decode))
{
    qRegisterMetaType<BarcodeResult>("BarcodeResult");
}

// Disconnecting comes first, so that no finished signal reaches onDecodeFinished() and changes the
// map during this loop or calls into a half-destroyed service. The wait then lasts until each
// running decode returns. The watchers are children and are deleted afterwards by QObject.
BarcodeService::~BarcodeService()
{
    for (auto it = m_pendingScans.keyBegin(); it != m_pendingScans.keyEnd(); ++it) {
        (*it)->disconnect(this);
        (*it)->waitForFinished();
    }
}

void BarcodeService::performScan(const QImage& image, const QString& sourceLabel)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2) {
        LOG_WARN("BarcodeService", QStringLiteral("Scan called with empty or undersized image"));
        rejectScan(QStringLiteral("empty_image"), tr("Nothing to scan — the image is empty."), sourceLabel);
        return;
    }
    auto* watcher = new QFutureWatcher<QList<BarcodeResult>>(this);
    // Read before the insert, which makes isBusy() true. Two overlapping scans thus give one
    // busyChanged at the first start and one at the last finish.
    const bool wasBusy = isBusy();
    m_pendingScans.insert(watcher, sourceLabel);
    // Connected before setFuture(), or a quick decode could finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { onDecodeFinished(watcher); });
    if (!wasBusy)
        emit busyChanged();
    emit scanStarted(sourceLabel);
    // The task holds its own copies of the decoder and the image, so it touches no member of the
    // service from the pool thread.
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [decoder = m_decoder, image] { return decoder(image); }));
}

// Ends a request that never became a task: it has no scanStarted and no busy change, and
// scanFailed goes out before performScan() returns. `reason` is the fixed word for the events,
// `message` the translated text for the user.
void BarcodeService::rejectScan(const QString& reason, const QString& message, const QString& sourceLabel)
{
    emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed, {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                                           {AnalyticsEvents::KeyReason, reason},
                                                           {AnalyticsEvents::KeySource, eventSource(sourceLabel)}});
    emit scanFailed(message, sourceLabel);
}

// Runs on the service's thread. Finding no code is still a completed scan with an empty list for
// listeners, although the event counts it as failed; scanFailed is left to rejected images.
void BarcodeService::onDecodeFinished(QFutureWatcher<QList<BarcodeResult>>* watcher)
{
    const QString label = m_pendingScans.take(watcher);
    const QList<BarcodeResult> results = postProcess(watcher->future().result());
    // Deleted later because this call comes from the watcher's own signal.
    watcher->deleteLater();
    if (m_pendingScans.isEmpty())
        emit busyChanged();

    if (!results.isEmpty()) {
        // The log line and the event carry counts, formats and the source but not the decoded
        // text, which may be a password.
        LOG_INFO("BarcodeService", QStringLiteral("Scan completed: %1 code(s), first=%2 (source=%3)")
                                       .arg(results.size())
                                       .arg(results.first().format, label));
        const bool hasUrl =
            std::any_of(results.cbegin(), results.cend(), [](const BarcodeResult& r) { return r.isUrl(); });
        emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed,
                            {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValSuccess},
                             {AnalyticsEvents::KeyCodesFound, QString::number(results.size())},
                             {AnalyticsEvents::KeyBarcodeFormat, results.first().format},
                             {AnalyticsEvents::KeyHasUrl, hasUrl ? QStringLiteral("true") : QStringLiteral("false")},
                             {AnalyticsEvents::KeySource, eventSource(label)}});
        emit scanCompleted(toVariantList(results), label);
        return;
    }
    LOG_INFO("BarcodeService", QStringLiteral("Scan completed with no codes (source=%1)").arg(label));
    emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed, {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                                           {AnalyticsEvents::KeyReason, QStringLiteral("no_code")},
                                                           {AnalyticsEvents::KeySource, eventSource(label)}});
    emit scanCompleted({}, label);
}

// Orders the results by rows from top to bottom and from left to right within a row, then drops
// repeats and fills the links. The sort by top edge must come first, as the row search only looks
// at neighbours in that order.
QList<BarcodeResult> BarcodeService::postProcess(QList<BarcodeResult> results)
{
    std::sort(results.begin(), results.end(), [](const BarcodeResult& a, const BarcodeResult& b) {
        return a.boundingRect.top() < b.boundingRect.top();
    });

    // Rows: each result joins the row of the anchor it overlaps vertically by half the smaller
    // height or more; the first one that does not starts the next row.
    QList<BarcodeResult> ordered;
    ordered.reserve(results.size());
    qsizetype start = 0;
    while (start < results.size()) {
        // The anchor stays the topmost box of the row, so a staircase of boxes can't chain into
        // one row. With an anchor from 100 to 140, a box from 115 to 155 overlaps by 25 of 40 and
        // joins; one from 125 to 165 overlaps by 15 and starts the next row.
        const QRectF anchor = results[start].boundingRect;
        qsizetype end = start + 1;
        while (end < results.size()) {
            const QRectF r = results[end].boundingRect;
            const double h = qMin(anchor.height(), r.height());
            const double overlap = qMin(anchor.bottom(), r.bottom()) - qMax(anchor.top(), r.top());
            // A box without height can't be measured by overlap, so it shares no row.
            if (!(h > 0 && overlap >= 0.5 * h))
                break;
            ++end;
        }
        std::sort(results.begin() + start, results.begin() + end, [](const BarcodeResult& a, const BarcodeResult& b) {
            return a.boundingRect.left() < b.boundingRect.left();
        });
        for (qsizetype i = start; i < end; ++i)
            ordered.append(results[i]);
        start = end;
    }

    QList<BarcodeResult> kept;
    for (const BarcodeResult& result : std::as_const(ordered)) {
        // Both decoder passes may report the same code, and their boxes then overlap. The same
        // payload printed at two separate places is kept twice.
        const bool duplicate = std::any_of(kept.cbegin(), kept.cend(), [&](const BarcodeResult& k) {
            return k.text == result.text && k.format == result.format && k.boundingRect.intersects(result.boundingRect);
        });
        if (!duplicate)
            kept.append(result);
    }
    for (BarcodeResult& result : kept)
        result.url = actionUrlFor(result.text);
    return kept;
}

QUrl BarcodeService::actionUrlFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    // Text without a scheme, or with a scheme but no host, stops here.
    if (!url.isValid() || url.host(QUrl::FullyDecoded).isEmpty())
        return {};
    const QString scheme = url.scheme();
    // QUrl stores the scheme in lower case, so a code with "HTTPS:" in capitals matches too.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return {};
    return url;
}

// Looks only at the prefix, so a malformed payload counts as secret too. copyToClipboard() doesn't
// ask this; a caller that copies unprompted must do so first.
bool BarcodeService::isSecretPayload(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("otpauth:"), Qt::CaseInsensitive)
           || trimmed.startsWith(QLatin1String("WIFI:"), Qt::CaseInsensitive);
}

// Wraps whole structs, so that a C++ listener can get them back with value<BarcodeResult>(), as
// CodeScanSession does.
QVariantList BarcodeService::toVariantList(const QList<BarcodeResult>& results)
{
    QVariantList list;
    list.reserve(results.size());
    for (const BarcodeResult& result : results)
        list.append(QVariant::fromValue(result));
    return list;
}

void BarcodeService::copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text, QClipboard::Clipboard);
    // Logs the length only, as the text may be secret.
    LOG_DEBUG("BarcodeService", QStringLiteral("Copied %1 chars to clipboard").arg(text.size()));
}
