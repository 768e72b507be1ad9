#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The "codescan" image provider: the grabs of the running code scan, by screen index, served
// whole to the overlays' frozen backdrops ("image://codescan/<screen>?<session>").
//
// Thread-safe: the GUI thread stores and clears, the QML engine's loader thread reads.
class CodeScanImageProvider : public QQuickImageProvider
{
public:
    CodeScanImageProvider();
    ~CodeScanImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setImage(int screenIndex, const QImage& image);
    void clear();

private:
    QMutex m_mutex;
    QHash<int, QImage> m_images;
};
