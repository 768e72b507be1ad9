#pragma once

#include "platform/TextLineRegion.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class CaptureModel;
class CrossPlatformManager;
class SettingsManager;

// Turns an image, or a rectangle of one frame of a capture, into text: one request at a time,
// recognised on Qt's global pool through the platform's text detector, then put in reading
// order, copied to the clipboard and, when the user asked for it, opened in a text editor.
// Every outcome is reported by signals and as one usage event. Published to QML as the singleton `OcrService`.
//
// GUI thread; only the recognition job runs on the pool.
class OcrService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    static const QString TrayCaptureLabel;
    static const QString NoTextPlaceholder;

    // Images larger than this many pixels are read a piece at a time (TextImagePreparation::
    // pieces): the recogniser's time grows faster than the text it reads, and each recognition is
    // bounded in time. A piece stopped at that bound is read again in halves.
    static constexpr qint64 LargestPiece = 1920 * 1200;

    // `settings` (not owned, may be null) steers what is done with the text beside copying it:
    // its line breaks removed, the text opened in an editor (the chosen one, else the desktop's).
    OcrService(CrossPlatformManager* platform, SettingsManager* settings, QObject* parent = nullptr);
    ~OcrService() override;

    bool isBusy() const { return m_busy; }

    Q_INVOKABLE bool isAvailable() const;
    Q_INVOKABLE void performOcr(const QImage& image, const QString& sourceLabel = QString());
    Q_INVOKABLE void performOcrOnFrameRegion(CaptureModel* model, int frameIndex, const QRect& nativeRect,
                                             const QString& sourceLabel = QString());

    // The lines in the order a person reads them (ReadingOrder: a table or form row by row,
    // columns of prose one after the other), trimmed, blank ones dropped: the lines of one row
    // joined by a space (a tab between a table's cells) into one line, the rows by line feeds.
    static QString joinLinesSorted(QList<TextLineRegion> lines);

    // Removes this service's temporary text files that are more than a day old.
    static void sweepStaleOcrTempFiles();

    // Whether an editor was started for the file; `notOpened` runs when the desktop's editor
    // cannot be started or, later, when the desktop has none that opens it.
    bool openInTextEditor(const QString& filePath, const std::function<void()>& notOpened = {});
    static bool openInCustomEditor(const QString& editorPath, const QString& filePath);
    static bool openInPlatformDefaultEditor(const QString& filePath, const std::function<void()>& notOpened = {});

signals:
    void busyChanged();
    void ocrStarted(const QString& sourceLabel);
    void ocrCompleted(int lineCount, int charCount, const QString& sourceLabel);
    void ocrFailed(const QString& reason, const QString& sourceLabel);
    void ocrAnalyticsEvent(const QString& eventName, const QVariantMap& properties);
    // The recognised text is on the clipboard and no editor shows it, though one was to: none
    // could be started, or the desktop has none for text.
    void textLeftOnClipboard(const QString& sourceLabel);

private slots:
    void onDetectionFinished();

private:
    struct Delivery
    {
        QString copiedText;
        bool editorLaunched = false;
    };

    // What a running recognition job tells the service beside its lines, and what it is told.
    struct JobState
    {
        std::atomic<bool> stopped{false};   // a piece was stopped at the time bound, too small to cut
        std::atomic<bool> cancelled{false}; // the service is going: read no further piece
    };

    void refuse(const QString& code, const QString& reasonText, const QString& ocrSource, const QString& sourceLabel);
    Delivery deliver(const QString& joinedText, const QString& sourceLabel);
    static QList<TextLineRegion> recognize(CrossPlatformManager* platform, const QImage& image, JobState& state);
    static QList<TextLineRegion> recognizePiece(CrossPlatformManager* platform, const QImage& image, bool* stopped);

    CrossPlatformManager* m_platform = nullptr;
    SettingsManager* m_settings = nullptr;
    QFutureWatcher<QList<TextLineRegion>> m_watcher;
    bool m_busy = false;
    QString m_sourceLabel;
    QString m_ocrSource;
    std::shared_ptr<JobState> m_job;
};
