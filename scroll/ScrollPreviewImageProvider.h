#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The "scrollPreview" image provider: the stitched image of the running scrolling capture, as
// the heads-up window's thumbnail shows it. Every id gets the current image; the window adds a
// version to its URL only so that each new image is fetched again.
//
// Threads: setImage() and clear() run on the GUI thread, requestImage() on Qt Quick's image
// threads; the image is guarded by the provider's mutex.
class ScrollPreviewImageProvider : public QQuickImageProvider
{
public:
    ScrollPreviewImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setImage(const QImage& image);
    void clear();

private:
    QMutex m_mutex;
    QImage m_image;
};
