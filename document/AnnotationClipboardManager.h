#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Document;

// Copies a document's annotations to the system clipboard and pastes them back, into the same
// document or another one, as one undoable step. The clipboard carries the annotations as CBOR
// under a private MIME type; an imported image travels only as the id of its asset, which the
// pasting document must hold (it then gets its own copy of the image). GUI thread only.
class AnnotationClipboardManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AnnotationClipboardManager is created internally as part of Document")

public:
    static constexpr const char* kMimeType = "application/x-quillora-annotations";
    // How far a pasted annotation lands right of and below the place it was copied from.
    static constexpr double kPasteOffset = 40.0;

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
    QStringList fail(const QString& message, const QString& reason, bool error);

    Document* m_document = nullptr;
};
