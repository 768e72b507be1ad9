#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <memory>

class QFileInfo;
class SettingsManager;

// The list of capture documents (".quillpack" files) in the save directory, newest first:
// the source of the Open Recent menus and of the preview folder. It watches the directory and
// rescans 75 ms after the last change; a freshly captured document shows as a pending row until
// its first save lands, and is then adopted in place (dataChanged, no reset). Frame counts,
// menu icons and whether a document can be opened are read from the archives lazily, off the
// GUI thread, only for rows a view asks for, remembered per path and modification time.
//
// GUI thread; the archive reads run on Qt's global pool and touch no member.
class CaptureHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(qlonglong totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY totalBytesChanged)
    Q_PROPERTY(QString saveDirectory READ saveDirectory NOTIFY saveDirectoryChanged)
    Q_PROPERTY(int scanGeneration READ scanGeneration NOTIFY scanGenerationChanged)

public:
    enum Roles {
        PathRole = Qt::UserRole + 1,
        DisplayNameRole,
        MtimeRole,
        FileSizeRole,
        FrameCountRole,
        ThumbnailRole,
        ReadableRole,
        LoadErrorRole,
    };
    Q_ENUM(Roles)
    enum Disposition { MoveToTrash = 0, DeletePermanently = 1 };
    Q_ENUM(Disposition)

    struct Entry
    {
        QString path;
        QString displayName;
        QDateTime mtime;
        qint64 fileSize = 0;
    };
    struct MenuIcon
    {
        QString iconPath;
        QDateTime mtime;
        bool readable = false;
        QString loadError;
    };

    // Lists the documents of the store's save directory (none without a store or for an empty
    // one), and lists anew whenever the store announces another.
    explicit CaptureHistoryModel(SettingsManager* settings, QObject* parent = nullptr);
    ~CaptureHistoryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    qlonglong totalBytes() const { return m_totalBytes; }
    QString totalSizeText() const;
    QString saveDirectory() const;
    int scanGeneration() const { return m_scanGeneration; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void noteSourceMissing(const QString& path);
    // Shows the row's document selected in the file manager (its folder when none answers).
    Q_INVOKABLE void revealInFinder(int row);
    // Opens the save directory in the file manager; nothing without one.
    Q_INVOKABLE void openSaveDirectory();
    Q_INVOKABLE QString extractThumbnailToTemp(int row);
    Q_INVOKABLE void extractThumbnailToTempAsync(int row, const QVariantMap& context);
    Q_INVOKABLE void extractThumbnailToTempAsync(int row) { extractThumbnailToTempAsync(row, {}); }
    // Deletes one listed document, or all of them, in one batch at a time: off the GUI thread in
    // chunks, rows retired as their files go, cancellable between chunks. deleteStarted, then
    // per retirement countChanged, totalBytesChanged and captureDeleted per path, then
    // captureDeleteFailed once when something failed, then deleteFinished. A path that is not
    // listed, or a request while a batch runs, is dropped without a signal.
    Q_INVOKABLE void deleteCapture(const QString& path, CaptureHistoryModel::Disposition disposition);
    Q_INVOKABLE void deleteAllCaptures(CaptureHistoryModel::Disposition disposition);
    Q_INVOKABLE void cancelDelete();
    bool isDeleteInFlight() const { return m_deleteInFlight; }

    void addPendingEntry(const QString& path);
    void removePendingEntry(const QString& path);
    void forgetCachedArtefacts(const QString& path);

    // Worker-side reads; any thread, no model state.
    static bool extractMenuIcon(const QString& archivePath, const QString& iconPath, QString* error);
    static bool extractThumbnailFile(const QString& archivePath, const QString& destinationPath);
    static int readFrameCount(const QString& archivePath);

signals:
    void captureDeleted(const QString& path);
    void captureDeleteFailed(const QString& path, const QString& reason);
    void deleteStarted(int count);
    void deleteFinished(int deleted, int failed, bool cancelled);
    void countChanged();
    void totalBytesChanged();
    void saveDirectoryChanged();
    void scanGenerationChanged();
    void thumbnailExtracted(int row, const QVariantMap& context, const QString& tempPath);
    // Nothing on the desktop opened the save folder: no file manager is installed, or the one
    // there could not open it.
    void saveDirectoryOpenFailed(const QString& folder, bool noFileManager);

private slots:
    // Another save directory: the caches are dropped, the folder watched and listed anew.
    void onSaveDirectoryChanged();

private:
    struct FrameCountRecord
    {
        int count = 0;
        QDateTime mtime;
    };
    struct ExtractedThumb
    {
        QString tempPath;
        QDateTime mtime;
    };

    void rewatchSaveDirectory();
    void scanFromSaveDirectory();
    static Entry entryFromFileInfo(const QFileInfo& info);
    int rowOf(const QString& path) const;

    int frameCountForRow(int row) const;
    // The row's remembered menu icon and load check, or null (pending, or a read started).
    const MenuIcon* menuIconForRow(int row) const;
    QUrl thumbnailUrlForRow(int row) const;
    bool readableForRow(int row) const;
    QString loadErrorForRow(int row) const;
    void scheduleFrameCountRead(const QString& path, const QDateTime& mtime) const;
    void scheduleThumbnailRead(const QString& path, const QDateTime& mtime) const;
    QString thumbnailTempPathFor(const QString& path, const QDateTime& mtime) const;
    void rememberExtractedThumb(const QString& path, const QString& tempPath, const QDateTime& mtime) const;
    // What a request for the thumbnail of `row` finds: the row's document and its time, and
    // either the file extracted before for that time or the file to extract it to (both empty
    // for a row that is gone, whose document is missing, or without a temporary folder).
    struct ThumbExtraction
    {
        QString path;
        QDateTime mtime;
        QString extracted;
        QString target;
    };
    ThumbExtraction thumbExtractionFor(int row);

    struct BatchResult
    {
        QStringList failed;
        QString firstError;
        int deleted = 0;
        bool cancelled = false;
    };
    void beginDelete(const QStringList& paths, Disposition disposition);
    static BatchResult runDeleteBatch(QPointer<CaptureHistoryModel> model, const QStringList& paths,
                                      Disposition disposition, std::shared_ptr<std::atomic_int> cancel);
    void retireDeletedRows(const QStringList& paths);
    void finishDelete(int deleted, const QStringList& failed, const QString& firstError, Disposition disposition,
                      bool cancelled);

    bool m_deleteInFlight = false;
    std::shared_ptr<std::atomic_int> m_deleteCancel;
    QPointer<SettingsManager> m_settings;
    QList<Entry> m_entries;
    qint64 m_totalBytes = 0;
    QSet<QString> m_pendingPaths;
    QFileSystemWatcher m_watcher;
    QTimer m_rescanTimer;
    QString m_watchedDirectory;
    QString m_lastScannedDirectory;
    int m_scanGeneration = 0;
    mutable QHash<QString, FrameCountRecord> m_frameCounts;
    mutable QSet<QString> m_frameCountReads;
    mutable std::unique_ptr<QTemporaryDir> m_thumbnailDir;
    mutable QHash<QString, ExtractedThumb> m_extractedThumbs;
    mutable QHash<QString, MenuIcon> m_menuIcons;
    mutable QSet<QString> m_menuIconReads;
};
