#pragma once

#include <QMutex>
#include <QQuickImageProvider>

#include <atomic>

class AssetManager;

// Serves a document's imported images to QML as "image://media/<asset id>", decoded at the
// requested size when one is given (fitting within it, never larger than the image). The window manager points it at
// the store of the document shown in the editor and detaches it before that store goes away.
//
// requestImage runs on the QML image loader thread and on the GUI thread; the mutex serialises
// every request with setAssetManager, and is always taken before the store's own lock. A release
// waits for the request under way only: one asked for meanwhile is refused.
class MediaImageProvider : public QQuickImageProvider
{
public:
    explicit MediaImageProvider(AssetManager* assetManager);
    ~MediaImageProvider() override;

    void setAssetManager(AssetManager* assetManager);
    // Detaches the provider when it serves `assetManager`, which is about to go (a closed
    // document), and says whether it did; another store it serves stays.
    bool releaseAssetManager(const AssetManager* assetManager);
    AssetManager* assetManager() const;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    AssetManager* m_assetManager;
    mutable QMutex m_mutex;
    // Releases waiting for the mutex.
    std::atomic<int> m_releasing{0};
};
