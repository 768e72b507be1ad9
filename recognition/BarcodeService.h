#pragma once

#include "recognition/BarcodeResult.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// Scans images for QR and bar codes: runs the decoder on Qt's global pool, one task per
// request, puts the results in reading order without duplicates, fills their links and
// reports them with the request's label. Published to QML as the singleton `BarcodeService`.
//
// GUI thread; only the decoder runs on the pool.
class BarcodeService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    using Decoder = std::function<QList<BarcodeResult>(const QImage&)>;

    static const QString ScanOverlayLabel;

    // An empty decoder means BarcodeDecoder::decode.
    explicit BarcodeService(Decoder decoder = {}, QObject* parent = nullptr);
    ~BarcodeService() override;

    bool isBusy() const { return !m_pendingScans.isEmpty(); }

    Q_INVOKABLE void performScan(const QImage& image, const QString& sourceLabel);
    Q_INVOKABLE void copyToClipboard(const QString& text);

    // The web link (http or https, with a host) that a decoded text stands for, else empty.
    static QUrl actionUrlFor(const QString& text);

    // A one-time password ("otpauth:") or Wi-Fi network ("WIFI:") payload, ignoring white space
    // around it and letter case: never copied or remembered without the user's own action.
    static bool isSecretPayload(const QString& text);

signals:
    void busyChanged();
    void scanStarted(const QString& sourceLabel);
    void scanCompleted(const QVariantList& results, const QString& sourceLabel);
    void scanFailed(const QString& reason, const QString& sourceLabel);
    void analyticsEvent(const QString& eventName, const QVariantMap& properties);

private:
    void rejectScan(const QString& reason, const QString& message, const QString& sourceLabel);
    void onDecodeFinished(QFutureWatcher<QList<BarcodeResult>>* watcher);
    static QList<BarcodeResult> postProcess(QList<BarcodeResult> results);
    static QVariantList toVariantList(const QList<BarcodeResult>& results);

    Decoder m_decoder;
    QHash<QFutureWatcher<QList<BarcodeResult>>*, QString> m_pendingScans;

    friend class TestBarcodeService;
};
