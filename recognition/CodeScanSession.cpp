/*
 * Runs one scan over all screens, from grabbing them to a single summary. start() records the
 * screens and queues a pool job that grabs them one by one; each picture returns to the session's
 * thread in onGrabbed(), goes to the provider and the barcode service, and comes back through
 * onScanCompleted() or onScanFailed(). checkCompletion() closes the scan once no screen is
 * capturing or scanning. Late answers are told apart by the session number, which both start() and
 * dismiss() raise. A finished scan stays active until dismiss(), and start() does nothing before
 * that.
 */
#include "recognition/CodeScanSession.h"

#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "recognition/BarcodeResult.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

CodeScanSession::CodeScanSession(CrossPlatformManager* platform, BarcodeService* barcodeService,
                                 CodeScanImageProvider* provider, GrabFunction grab, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_barcodeService(barcodeService)
    , m_provider(provider)
    , m_grab(std::move(grab))
{
    if (!m_grab) {
        // Called on a pool thread, as any grab function passed in will be. Without a platform it
        // returns a null image, which onGrabbed() reports as a failed screen.
        m_grab = [platform](const QRect& rect) {
            return platform ? platform->capture()->captureArea(rect, false, nullptr) : QImage();
        };
    }
    if (m_barcodeService) {
        connect(m_barcodeService, &BarcodeService::scanCompleted, this, &CodeScanSession::onScanCompleted);
        connect(m_barcodeService, &BarcodeService::scanFailed, this, &CodeScanSession::onScanFailed);
    }
}

// Raising the flag first lets the job stop after its current grab instead of going through the
// remaining screens. Jobs of dismissed sessions may still be in m_jobs and are waited for too,
// since they hold this object's address.
CodeScanSession::~CodeScanSession()
{
    if (m_cancel)
        m_cancel->store(true, std::memory_order_release);
    for (QFuture<void>& job : m_jobs)
        job.waitForFinished();
}

QRect CodeScanSession::screenGeometry(int screenIndex) const
{
    // After dismiss() the list is empty, so all indexes give an empty rectangle.
    if (screenIndex < 0 || screenIndex >= m_screens.size())
        return {};
    return m_screens.at(screenIndex).geometry;
}

void CodeScanSession::start()
{
    if (m_active) {
        LOG_DEBUG("CodeScanSession", QStringLiteral("start() while active — ignored"));
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        LOG_WARN("CodeScanSession", QStringLiteral("No screens — nothing to scan"));
        return;
    }
    ++m_sessionId;
    // A new flag for each session: a job left from a dismissed one keeps its own, still raised.
    // Lowering a shared flag again would set that job going once more.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_screens.clear();
    // The position in this list is the screen's index everywhere else: in the labels, the image
    // URLs and the signals.
    for (QScreen* screen : screens)
        m_screens.append({screen->geometry(), Capturing, {}});
    m_cursorScreen = 0;
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos())) {
        const qsizetype index = screens.indexOf(under);
        if (index >= 0)
            m_cursorScreen = int(index);
    }
    m_active = true;
    m_allDone = false;
    m_totalCodes = 0;
    m_autoCopiedScreen = -1;
    emit activeChanged();
    emit progressChanged();
    LOG_INFO("CodeScanSession", QStringLiteral("Session %1: %2 screen(s), cursor on %3")
                                    .arg(m_sessionId)
                                    .arg(m_screens.size())
                                    .arg(m_cursorScreen));
    emit started();
    // A listener may have called dismiss() during started(), which empties m_screens; the lookups
    // below would then run out of range.
    if (!m_active)
        return;

    // The screen under the cursor is grabbed first, so its result can show earliest: with the
    // cursor on 1 of three screens the order is 1, 0, 2.
    QList<int> order{m_cursorScreen};
    for (int i = 0; i < m_screens.size(); ++i) {
        if (i != m_cursorScreen)
            order.append(i);
    }
    // Copied here so that the job doesn't read m_screens, which belongs to the session's thread.
    QList<QRect> rects;
    for (int index : std::as_const(order))
        rects.append(m_screens.at(index).geometry);

    // The destructor waits for the job, and a queued call to a destroyed session is dropped, so
    // the job may hold the session's address.
    CodeScanSession* self = this;
    // Only finished jobs may be dropped; the destructor has to wait for the others.
    m_jobs.removeIf([](const QFuture<void>& job) { return job.isFinished(); });
    m_jobs.append(
        QtConcurrent::run(QThreadPool::globalInstance(), [self, sessionId = m_sessionId, cancel = m_cancel,
                                                          grab = m_grab, order, rects, platform = m_platform] {
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (cancel->load(std::memory_order_acquire))
                break;
            const QImage image = grab(rects.at(k));
            // Asked again because a grab takes time, and a scan dismissed meanwhile has no use for
            // the picture.
            if (cancel->load(std::memory_order_acquire))
                break;
            // Queued, so that members are touched on the session's thread only. The session number
            // goes along because dismiss() may come between queuing and delivery.
            QMetaObject::invokeMethod(self, [self, sessionId, index = order.at(k), image] {
                self->onGrabbed(sessionId, index, image);
            }, Qt::QueuedConnection);
        }
        // A dismissed scan leaves the stream alone: a capture started since then may be using it.
        if (platform && !cancel->load(std::memory_order_acquire))
            platform->capture()->stopCapture();
    }));
}

// A screen that can't be grabbed is marked as failed and the others carry on; checkCompletion()
// must still run, as this may have been the last one open.
void CodeScanSession::onGrabbed(int sessionId, int screenIndex, const QImage& image)
{
    if (!m_active || screenIndex < 0 || sessionId != m_sessionId || screenIndex >= m_screens.size())
        return;
    if (image.isNull()) {
        LOG_WARN("CodeScanSession", QStringLiteral("Screen %1: grab failed").arg(screenIndex));
        m_screens[screenIndex].state = Failed;
        emit screenScanFailed(screenIndex, tr("Could not capture this screen."));
        checkCompletion();
        return;
    }
    // Stored before the URL is announced, since a listener may request the picture at once.
    if (m_provider)
        m_provider->setImage(screenIndex, image);
    // Set before performScan(), which can reject an undersized image and call onScanFailed()
    // before it returns; setting it afterwards would overwrite Failed and leave the scan open.
    m_screens[screenIndex].state = Scanning;
    emit screenBackdropReady(screenIndex, QStringLiteral("image://codescan/%1?%2").arg(screenIndex).arg(m_sessionId));
    if (m_barcodeService)
        m_barcodeService->performScan(image, labelFor(screenIndex));
}

// Session 3, screen 0 gives "scan_overlay:3:0", the form parseLabel() takes apart.
QString CodeScanSession::labelFor(int screenIndex) const
{
    return QStringLiteral("%1:%2:%3").arg(BarcodeService::ScanOverlayLabel).arg(m_sessionId).arg(screenIndex);
}

// The service reports the scans of all its callers, so foreign labels arrive here and are turned
// away, as are those of earlier sessions. `screenIndex` is written only on success.
bool CodeScanSession::parseLabel(const QString& label, int* screenIndex) const
{
    const QStringList parts = label.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != BarcodeService::ScanOverlayLabel)
        return false;
    bool sessionOk = false, screenOk = false;
    const int session = parts.at(1).toInt(&sessionOk, 10);
    const int screen = parts.at(2).toInt(&screenOk, 10);
    if (!sessionOk || !screenOk || session != m_sessionId || screen < 0 || screen >= m_screens.size())
        return false;
    *screenIndex = screen;
    return true;
}

void CodeScanSession::onScanCompleted(const QVariantList& results, const QString& sourceLabel)
{
    int screen = -1;
    if (!m_active || !parseLabel(sourceLabel, &screen))
        return;
    // An empty list also means Done: the screen was read and holds no code.
    m_screens[screen].state = Done;
    m_screens[screen].results = results;
    emit screenResultsReady(screen, results);
    checkCompletion();
}

void CodeScanSession::onScanFailed(const QString& reason, const QString& sourceLabel)
{
    int screen = -1;
    if (!m_active || !parseLabel(sourceLabel, &screen))
        return;
    m_screens[screen].state = Failed;
    emit screenScanFailed(screen, reason);
    checkCompletion();
}

// Called whenever a screen settles, and returns early while another is open, so the last one to
// settle gets to the summary. Failed screens count as settled with no codes.
void CodeScanSession::checkCompletion()
{
    int total = 0, lastWithCodes = -1;
    for (int i = 0; i < m_screens.size(); ++i) {
        const ScreenScan& screen = m_screens.at(i);
        if (screen.state == Capturing || screen.state == Scanning)
            return;
        total += int(screen.results.size());
        if (!screen.results.isEmpty())
            lastWithCodes = i;
    }
    m_allDone = true;
    m_totalCodes = total;
    // Copies only when there is no choice to make: counts of 0, 1, 0 copy the code of screen 1,
    // while 0, 1, 1 copy nothing, even if both screens show the same code. With a total of 1,
    // lastWithCodes is sure to be a valid index.
    if (total == 1) {
        const BarcodeResult code = m_screens.at(lastWithCodes).results.first().value<BarcodeResult>();
        // A one-time password or a network's password is copied only when the user asks.
        if (!BarcodeService::isSecretPayload(code.text)) {
            if (m_barcodeService)
                m_barcodeService->copyToClipboard(code.text);
            m_autoCopiedScreen = lastWithCodes;
            emit codeAutoCopied(code.text, code.format);
        }
    }
    LOG_INFO("CodeScanSession", QStringLiteral("Session %1 complete: %2 code(s) across %3 screen(s)")
                                    .arg(m_sessionId)
                                    .arg(total)
                                    .arg(m_screens.size()));
    emit progressChanged();
    emit completed(total, int(m_screens.size()));
}

// Doesn't wait for the job or for running decodes: the flag stops the job after its current grab,
// and the raised session number makes late results fall through. A second call does nothing.
void CodeScanSession::dismiss()
{
    if (!m_active)
        return;
    LOG_DEBUG("CodeScanSession", QStringLiteral("Session %1 dismissed").arg(m_sessionId));
    if (m_cancel)
        m_cancel->store(true, std::memory_order_release);
    ++m_sessionId;
    m_active = false;
    m_screens.clear();
    // Releases the stored grabs, so that no picture of the screens outlives the scan in the
    // provider.
    if (m_provider)
        m_provider->clear();
    // Emitted after the state is cleared, so listeners already see an inactive session without
    // screens.
    emit activeChanged();
    emit progressChanged();
    emit dismissed();
}
