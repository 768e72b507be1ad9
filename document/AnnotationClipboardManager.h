#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Document;

// Copies a document's annotations to the system clipboard and pastes them back, into the same
// document or another one, as one undoable step. The clipboard carries the annotations as CBOR
// under a private MIME type; an imported image travels only as the id of its asset, which the
// pasting document must hold (it then gets its own copy of the image).
//
// Any program may offer that type, so a paste is read as a document's annotations are: within
// the same bounds as it is decoded and in each annotation's data, on a worker when it is more
// than a few annotations (the paste then returns no ids, and annotationsPasted follows), made
// together and added as rows inserted together; one beyond the bounds is refused with
// pasteError. GUI thread only, but for the reading on the worker.
class AnnotationClipboardManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AnnotationClipboardManager is created internally as part of Document")

public:
    static constexpr const char* kMimeType = "application/x-quillora-annotations";
    // How far a pasted annotation lands right of and below the place it was copied from.
    static constexpr double kPasteOffset = 40.0;
    // What is read at once, in the paste's call: a few annotations' worth.
    static constexpr qsizetype kMaxBytesReadAtOnce = 1 << 20;

    AnnotationClipboardManager(Document* document, QObject* parent);

    Q_INVOKABLE void copyAnnotations(const QStringList& annotationIds);
    Q_INVOKABLE bool hasClipboardAnnotations() const;
    Q_INVOKABLE QStringList pasteAnnotations(const QStringList& oldSelectionIds);
    Q_INVOKABLE QStringList pasteAnnotations();

signals:
    void annotationsCopied(int count);
    void annotationsPasted(const QStringList& ids);
    void pasteError(const QString& reason);

private:
    struct PasteRead;
    // Any thread.
    static PasteRead readPaste(const QByteArray& bytes);
    QStringList paste(const PasteRead& read, const QStringList& oldSelectionIds);
    QStringList fail(const QString& message, const QString& reason, bool error);

    Document* m_document = nullptr;
};
