#pragma once

#include "platform/TextLineRegion.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <functional>

class CaptureModel;
class CrossPlatformManager;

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
    // Whether text recognition can run, for what shows it while the application starts (the
    // tray's menu): true until the check (checkAvailability), run off the GUI thread, says
    // otherwise, since loading the recogniser and its data to find out takes a while.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    static const QString TrayCaptureLabel;
    static const QString NoTextPlaceholder;

    // What is done with recognised text beside copying it: its line breaks removed, the text
    // opened in an editor (the chosen one, else the desktop's).
    struct Options
    {
        bool removeLineBreaks = false;
        bool openEditorAfterCopy = false;
        QString textEditorPath;
    };

    explicit OcrService(CrossPlatformManager* platform, QObject* parent = nullptr);
    ~OcrService() override;

    void setOptions(const Options& options) { m_options = options; }

    // Starts finding out whether text recognition can run, once. Loading the recogniser holds
    // the dynamic loader's lock for tens of milliseconds, so a process starts it once its first
    // window is on screen rather than beside the libraries that window loads.
    void checkAvailability();

    bool isBusy() const { return m_busy; }
    bool available() const { return m_available; }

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
    void availableChanged();
    void ocrStarted(const QString& sourceLabel);
    void ocrCompleted(int lineCount, int charCount, const QString& sourceLabel);
    void ocrFailed(const QString& reason, const QString& sourceLabel);
    // The recognised text is on the clipboard and no editor shows it, though one was to: none
    // could be started, or the desktop has none for text.
    void textLeftOnClipboard(const QString& sourceLabel);
    void ocrAnalyticsEvent(const QString& eventName, const QVariantMap& properties);

private slots:
    void onDetectionFinished();

private:
    struct Delivery
    {
        QString copiedText;
        bool editorLaunched = false;
    };

    void refuse(const QString& code, const QString& reasonText, const QString& ocrSource, const QString& sourceLabel);
    Delivery deliver(const QString& joinedText, const QString& sourceLabel);
    static QList<TextLineRegion> recognize(CrossPlatformManager* platform, const QImage& image);

    CrossPlatformManager* m_platform = nullptr;
    Options m_options;
    QFutureWatcher<QList<TextLineRegion>> m_watcher;
    QFutureWatcher<bool> m_availability;
    bool m_available = false;
    bool m_availabilityChecked = false;
    bool m_busy = false;
    QString m_sourceLabel;
    QString m_ocrSource;
};
