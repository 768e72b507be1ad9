#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

#include <functional>

// The "capture" image provider: a process-wide table of images by id, filled by the capture
// models (the current frame of each capture as "<capture id>_<frame index>", the frozen screen
// as "frozen", the overlay's "live_preview" and "live_thumb") and read by every QML Image whose
// source is an image://capture URL. Text after the first "?" of a requested id only makes the
// URL new and is ignored. A darkened square copy of a frame ("<id>_blur") is made on first
// request.
//
// Threads: the table is guarded by its own mutex, so every function may be called from the GUI
// thread and requestImage from Qt Quick's image threads as well. The lock is never held while an
// image is scaled or painted.
class CaptureImageProvider : public QQuickImageProvider
{
public:
    CaptureImageProvider();
    ~CaptureImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The darkened square copy of the source, size × size (null for a null source).
    static QImage generateBlur(const QImage& source, int size);

    void setScreenshot(const QImage& image, const QString& id);
    bool hasScreenshot(const QString& id) const;
    // The image held under `id`, sharing its pixels; null when there is none.
    QImage screenshot(const QString& id) const;
    void removeScreenshot(const QString& id);
    void renameScreenshot(const QString& oldId, const QString& newId);
    void clearExcept(const QString& prefix);
    void removeMatching(const QString& prefix);

private:
    struct Removal
    {
        int count = 0;
        qint64 bytes = 0;
        qsizetype remaining = 0;
    };

    Removal removeWhere(const std::function<bool(const QString&)>& matches);
    static QString blurId(const QString& id) { return id + QStringLiteral("_blur"); }
    static qint64 estimatedBytes(const QImage& image);
    static QImage scaledForRequest(const QImage& image, const QSize& requestedSize);

    mutable QMutex m_mutex;
    QHash<QString, QImage> m_images;
};
