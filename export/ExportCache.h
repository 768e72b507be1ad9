#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

class Document;
class DocumentCommandStack;
class QQuickItem;

Q_MOC_INCLUDE(<QQuickItem>)

// One document's grabbed export images and the files encoded from them, kept while the
// document's content is unchanged (only selection steps between), so that a second copy, drag,
// share or export reuses the last grab, and concurrent requests for one grab share one render.
//
// Each export key (scale, resolution factor) writes its files into a folder of its own inside
// the cache's private temporary folder, so two keys never hand out each other's bytes. A grab
// is stamped with the content state current when it was requested: an edit made while the
// scene graph renders leaves the stored picture invalid instead of passing it off as current.
//
// GUI thread only: requests, grab completions, undo-index changes, encoding and file writes.
// Answers come through callbacks, either during the call (refusals) or later from the event
// loop. A failure is not logged here: it goes to the error callback, whose caller logs it.
class ExportCache : public QObject
{
    Q_OBJECT

public:
    struct ImageKey
    {
        double scale = 1.0;
        double dpiMul = 1.0;
        bool operator==(const ImageKey& other) const;
    };

    using ImageCallback = std::function<void(const QImage&)>;
    using FileCallback = std::function<void(const QString&, const QImage&)>;
    using ErrorCallback = std::function<void(const QString&)>;
    using Transform = std::function<QImage(const QImage&)>;

    explicit ExportCache(DocumentCommandStack* commandStack, QObject* parent = nullptr);
    ~ExportCache() override;

    // The cache of a document: its child cache, made with the document's command stack the
    // first time it is asked for; it lives and dies with the document. Null for no document.
    static ExportCache* forDocument(Document* document);

    void requestImage(QQuickItem* item, const ImageKey& key, ImageCallback onReady, ErrorCallback onError = {},
                      Transform transform = {});
    void requestFilePath(QQuickItem* item, const ImageKey& key, const QString& format, int quality,
                         const QString& fileName, FileCallback onReady, ErrorCallback onError = {},
                         Transform transform = {});
    bool hasValidImage(const ImageKey& key) const;
    bool isBusy() const { return !m_inFlight.isEmpty(); }
    void invalidateAll();

    // Makes the export image of `item` at scale 1 ahead of use, unless it would hold more than
    // kMaxPrewarmPixels: the render of a picture that large and the image read back from it cost
    // several copies of it, which an export then made when asked for costs only while it runs.
    // `settled` runs once, at once when nothing is to be grabbed, else when the grab has ended.
    void prewarm(QQuickItem* item, double dpiMultiplier, std::function<void()> settled = {});
    static constexpr qint64 kMaxPrewarmPixels = qint64(4096) * 4096;

public slots:
    void onUndoIndexChanged(int newIndex);

signals:
    void busyChanged();

private:
    struct Entry
    {
        QImage image;
        int undoIndex = -1;
        int contentVersion = -1;
        QHash<QString, QString> files;
    };
    struct InFlight
    {
        QList<ImageCallback> readyCallbacks;
        QList<ErrorCallback> errorCallbacks;
        Transform transform;
        int undoIndex = 0;
        int contentVersion = 0;
    };

    Entry* findEntry(const ImageKey& key);
    const Entry* findEntry(const ImageKey& key) const;
    Entry& upsertEntry(const ImageKey& key);
    InFlight* findInFlight(const ImageKey& key);
    void removeInFlight(const ImageKey& key);
    bool isValid(const Entry& entry) const;
    static QString fileKey(const QString& format, int quality, const QString& fileName);
    QString keyFolder(const ImageKey& key) const;
    QString writeFile(const ImageKey& key, Entry& entry, const QString& format, int quality, const QString& fileName,
                      QString* error);
    void dispatchGrab(QQuickItem* item, const ImageKey& key);
    void completeGrab(const ImageKey& key, const QImage& grabbed);
    static void removeFiles(const Entry& entry);
    int currentUndoIndex() const;
    int currentContentVersion() const;

    QPointer<DocumentCommandStack> m_commandStack;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QList<std::pair<ImageKey, Entry>> m_entries;
    QList<std::pair<ImageKey, InFlight>> m_inFlight;
    int m_lastPrewarmedUndoIndex = -1;
};
