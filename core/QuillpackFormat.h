/*
 * Holds the document format's names as constants built before main, so native code reads them
 * without an instance. QML cannot read C++ static members, so the private getters hand the same
 * strings out as constant properties of the singleton. Both sides therefore read one text and
 * cannot drift apart.
 */
#pragma once

#include <QObject>
#include <QString>

// The names of the document format: its file ending and the file-dialog filters, the same
// texts for native code (QuillpackFormat::extension) and QML (the singleton QuillpackFormat).
class QuillpackFormat : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString extension READ extensionText CONSTANT)
    Q_PROPERTY(QString suffix READ suffixText CONSTANT)
    Q_PROPERTY(QString fileDialogFilter READ fileDialogFilterText CONSTANT)
    Q_PROPERTY(QString imageFileDialogFilter READ imageFileDialogFilterText CONSTANT)
    Q_PROPERTY(QString allSupportedFilter READ allSupportedFilterText CONSTANT)

public:
    using QObject::QObject;

    static inline const QString extension = QStringLiteral(".quillpack");
    static inline const QString suffix = QStringLiteral("quillpack");
    static inline const QString fileDialogFilter = QStringLiteral("quillpack files (*.quillpack)");
    static inline const QString imageFileDialogFilter =
        QStringLiteral("Image files (*.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp)");
    // The ";;" separates the entries of the dialog's filter list. The image endings here repeat
    // those of imageFileDialogFilter, so a newly supported ending has to be added in both texts.
    static inline const QString allSupportedFilter =
        QStringLiteral("All supported files (*.quillpack *.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp);;"
                       "quillpack files (*.quillpack);;"
                       "Image files (*.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp)");

private:
    QString extensionText() const { return extension; }
    QString suffixText() const { return suffix; }
    QString fileDialogFilterText() const { return fileDialogFilter; }
    QString imageFileDialogFilterText() const { return imageFileDialogFilter; }
    QString allSupportedFilterText() const { return allSupportedFilter; }
};
