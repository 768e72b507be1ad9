#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class BarcodeService;
class CodeScanImageProvider;
class CrossPlatformManager;

// One Scan Codes pass over every screen: grabs each screen once on a pool thread (the one under
// the cursor first), hands the grabs to the "codescan" provider for the overlays' backdrops,
// has each decoded by the barcode service, reports every screen as soon as it is known, and,
// when the whole scan found exactly one code, copies it. Published to QML as the singleton `CodeScanSession`.
//
// GUI thread; only the grab job runs on the pool.
class CodeScanSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool allDone READ allDone NOTIFY progressChanged)
    Q_PROPERTY(int totalCodes READ totalCodes NOTIFY progressChanged)
    Q_PROPERTY(int autoCopiedScreen READ autoCopiedScreen NOTIFY progressChanged)

public:
    enum ScreenScanState { Capturing = 0, Scanning = 1, Done = 2, Failed = 3 };

    struct ScreenScan
    {
        QRect geometry;
        int state = Capturing;
        QVariantList results;
    };

    using GrabFunction = std::function<QImage(const QRect&)>;

    CodeScanSession(CrossPlatformManager* platform, BarcodeService* barcodeService, CodeScanImageProvider* provider,
                    GrabFunction grab, QObject* parent = nullptr);
    ~CodeScanSession() override;

    bool isActive() const { return m_active; }
    bool allDone() const { return m_allDone; }
    int totalCodes() const { return m_totalCodes; }
    int autoCopiedScreen() const { return m_autoCopiedScreen; }

    void start();
    void dismiss();

    QRect screenGeometry(int screenIndex) const;
    int screenCount() const { return int(m_screens.size()); }
    int cursorScreen() const { return m_cursorScreen; }

    void onGrabbed(int sessionId, int screenIndex, const QImage& image);
    void onScanCompleted(const QVariantList& results, const QString& sourceLabel);
    void onScanFailed(const QString& reason, const QString& sourceLabel);

signals:
    void activeChanged();
    void progressChanged();
    void started();
    void screenBackdropReady(int screenIndex, const QString& url);
    void screenResultsReady(int screenIndex, const QVariantList& results);
    void screenScanFailed(int screenIndex, const QString& reason);
    void completed(int totalCodes, int screenCount);
    void codeAutoCopied(const QString& text, const QString& format);
    void dismissed();

private:
    void checkCompletion();
    QString labelFor(int screenIndex) const;
    bool parseLabel(const QString& label, int* screenIndex) const;

    CrossPlatformManager* m_platform = nullptr;
    BarcodeService* m_barcodeService = nullptr;
    CodeScanImageProvider* m_provider = nullptr;
    GrabFunction m_grab;
    QVector<ScreenScan> m_screens;
    int m_sessionId = 0;
    int m_cursorScreen = 0;
    bool m_active = false;
    bool m_allDone = false;
    int m_totalCodes = 0;
    int m_autoCopiedScreen = -1;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // Every grab job still running: a dismissed scan's job may outlive a newer one, and each uses
    // the session and the platform facade until it ends.
    QList<QFuture<void>> m_jobs;
};
