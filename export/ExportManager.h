#pragma once

#include "document/Document.h"
#include "export/ExportCache.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class DocumentRenderer;
class PinnedImageWidget;
class QQuickItem;
class QQuickWindow;
class QWindow;

Q_MOC_INCLUDE(<QQuickItem>)
Q_MOC_INCLUDE(<QWindow>)

// The export service (the QML singleton `ExportManager`): renders the editor's exportable
// content at a scale and resolution factor (through the active document's export cache when
// it has one), encodes it, lists the offered formats, and puts images on the clipboard or
// drags them out.
//
// Clipboard: image/png data together with the URL of a PNG file (text/uri-list and the file
// managers' copied-files entry); the file is "quillora_clipboard.png" in a private folder of our
// own (mode 0700) under the temporary location, always replaced atomically, and offered only
// once it holds the PNG whole. Of overlapping copies the one requested last wins, whatever
// order their encodings finish in. The application stays the clipboard's owner while it runs.
// A background copy touches the clipboard only once its PNG and file are ready.
//
// GUI thread, except the PNG encoding of copyImageToClipboardAsync, which runs on Qt's global
// pool and touches only its own image, its buffer and the clipboard file.
class ExportManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    // Set while the content is grabbed ahead of need (prewarmCache): the editor leaves out of
    // the image what an export leaves out (its chrome over the document, drawn transparent)
    // without showing that an export runs or hiding anything that takes the pointer.
    Q_PROPERTY(bool isRenderingAhead READ isRenderingAhead NOTIFY isRenderingAheadChanged)
    Q_PROPERTY(double exportDPI READ exportDPI WRITE setExportDPI NOTIFY exportDPIChanged)

public:
    explicit ExportManager(QObject* parent = nullptr);
    ~ExportManager() override;

    bool isExporting() const { return m_exporting; }
    bool isRenderingAhead() const { return m_renderingAhead; }
    double exportDPI() const { return m_exportDPI; }
    void setExportDPI(double dpi);
    // The quality of lossy formats where an export asks for none (a negative quality).
    void setImageQuality(int quality) { m_imageQuality = quality; }
    void setExporting(bool exporting);
    Q_INVOKABLE void setActiveDocument(Document* document);
    Document* activeDocument() const { return m_activeDocument; }

    Q_INVOKABLE QStringList supportedFormats() const;
    // The formats among the given writer names, in the order offered.
    static QStringList offeredFormats(const QList<QByteArray>& writerNames);

    // The editor's actions on its exportable content: the clipboard, a file in the named
    // format (the format, not the path's suffix, decides the encoding; an existing file is
    // replaced only by a complete new one), a drag-out of a PNG file named fileName, the share
    // picker for a file in the format anchored at a point beside the window, and a PNG in the
    // pin folder handed to a QML callback (success, filePath, width, height).
    Q_INVOKABLE void copyToClipboard(QQuickItem* exportableContent, double scale);
    Q_INVOKABLE void exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                  const QString& filePath);
    Q_INVOKABLE void exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                  const QUrl& fileUrl);
    Q_INVOKABLE void dragToExternal(QQuickItem* exportableContent, double scale, const QString& fileName);
    Q_INVOKABLE void shareImage(QQuickItem* exportableContent, double scale, const QString& format, QWindow* window,
                                const QPoint& anchorPoint, const QString& fileName);
    Q_INVOKABLE void pinToScreen(QQuickItem* exportableContent, double scale, const QString& fileName,
                                 const QJSValue& callback);
    // Opens the pinned-image window for a pin file (closing the one shown before); whether a
    // window is shown.
    Q_INVOKABLE bool showPinnedWidget(const QString& imagePath, int width, int height);
    // The pinned-image window shown last, while it is open.
    PinnedImageWidget* pinnedWidget() const;
    // Asks the active document's cache to grab ahead of the first drag or share.
    Q_INVOKABLE void prewarmCache(QQuickItem* exportableContent);
    void startDragWithFile(QPointer<QQuickWindow> window, const QImage& image, const QString& filePath);

    // The resolution multiplier of a render on a window of the given pixel ratio: the
    // resolution factor, never above the window's own ratio, relative to it. "HiDPI" thus gives
    // the content's own pixels on every screen and "LoDPI" one pixel per logical point; on a
    // screen of ratio 1 both are the content's pixels, so "100%" means what it says.
    static double dpiMultiplier(double exportDPI, double devicePixelRatio);
    // Every export's resolution stamp: the density rendered, `dpiMul` times the pixel ratio of
    // the content drawn (1 for a render of the content's own pixels), over the screen's logical
    // dots per inch (`baseDPI`).
    static QImage stampRenderedDensity(const QImage& image, double dpiMul, double devicePixelRatio, double baseDPI);

    // The folder of pin files under the temporary location, and the removal of files an
    // earlier process left there.
    static QString pinTempDirPath();
    static void sweepStalePinTempFiles();
    // The pin file's name: the stem, "_", the milliseconds, then the extension.
    static QString pinFileName(const QString& fileName, qint64 msecsSinceEpoch);

    // Renders the saved document at `documentPath` at full resolution through the renderer the
    // application gives (setDocumentRenderer) and writes it as a PNG file of its own in a
    // private folder, named after the document; answers once, later, with documentRendered,
    // passing `context` back unchanged and an empty path when the render failed (exportFailed
    // says why).
    void setDocumentRenderer(DocumentRenderer* renderer);
    Q_INVOKABLE void renderDocumentToTempAsync(const QString& documentPath, const QVariantMap& context);
    // A new capture's document is listed (and its card shown) before its file is written: renders
    // of it asked for meanwhile wait for that first save to end, and then draw the file, or fail
    // with documentRenderFailed when the save wrote none.
    void awaitDocumentFile(const QString& documentPath);
    void documentFileSettled(const QString& documentPath);
    static QString renderTempDirPath();

    Q_INVOKABLE void copyImageFile(const QString& filePath);
    Q_INVOKABLE void saveImageFileAs(const QString& srcPath, const QUrl& destUrl);
    Q_INVOKABLE void dragImageFile(const QString& filePath, QWindow* sourceWindow = nullptr);

    void contentToImage(QQuickItem* item, double scale, const QString& purpose,
                        std::function<void(const QImage&)> onImage);
    void performGrab(QQuickItem* item, double scale, double dpiMul, std::function<void(const QImage&)> onImage);
    QByteArray encodeImage(const QImage& image, const QString& format, int quality) const;

    static void copyImageToClipboard(const QImage& image);
    static void copyImageToClipboardAsync(const QImage& image);

    // The pasteboard and drag-out.
    static void copyImageToClipboardNative(const QImage& image);
    // Puts PNG bytes encoded elsewhere, and the URL of `filePath` when it is not empty, on the
    // clipboard; neither encodes nor writes anything.
    static void copyEncodedPngToClipboardNative(const QByteArray& png, const QString& filePath);
    // Starts a drag of the image and the file from the window; the completion runs once, later,
    // on the GUI thread, with whether a target accepted the drop (at once with false for a null
    // window).
    static void startNativeDragFromView(QWindow* view, const QImage& image, const QString& filePath,
                                        std::function<void(bool)> completion);

    // The private folder of the clipboard file (created 0700 and checked to be ours); empty
    // when no such folder can be had.
    static QString clipboardDirPath();
    static QString clipboardFilePath();
    // The size of the drag image: 128 pixels on the longer side (the height for a square).
    static QSize dragThumbnailSize(const QSize& imageSize);

signals:
    void isExportingChanged();
    void isRenderingAheadChanged();
    void exportDPIChanged();
    void exportStarted();
    void exportCompleted(const QString& destination);
    void exportFailed(const QString& error);
    void dragCompleted(bool success);
    // A share through the picker of shareImage reached an application (its title).
    void shareCompleted(const QString& service);
    void documentRendered(const QVariantMap& context, const QString& imagePath);
    // A render of renderDocumentToTempAsync failed, with the user-facing reason; emitted beside
    // exportFailed, before documentRendered answers with an empty path.
    void documentRenderFailed(const QVariantMap& context, const QString& error);

private:
    void presentSharePicker(const QString& path, int width, int height, QPointer<QWindow> window,
                            const QPoint& anchorPoint);
    static double itemDpiMultiplier(QQuickItem* item, double exportDPI);

    bool m_exporting = false;
    bool m_renderingAhead = false;
    double m_exportDPI = 2.0;
    QPointer<PinnedImageWidget> m_pinnedWidget;
    int m_imageQuality = 90;
    QPointer<Document> m_activeDocument;
    QPointer<DocumentRenderer> m_documentRenderer;
    // Documents whose first file is still being written, with the renders waiting for it.
    QHash<QString, QList<QVariantMap>> m_awaitedFiles;
};
