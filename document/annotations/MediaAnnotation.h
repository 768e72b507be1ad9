/*
 * Declares the image annotation as a corner box with an asset id and an original pixel size. The
 * image itself is not held here, only the id that names it. The id and the size are ordinary
 * notifying properties marked DESIGNABLE false, so the collector leaves them out of its metadata;
 * they are stored through the CBOR overrides.
 */
#pragma once

#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/CornerAnnotation.h"

#include <QPointF>
#include <QString>

// An imported image, referenced by the id of an asset in the document's asset store.
//
// GUI thread only.
class MediaAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY assetIdChanged DESIGNABLE false)
    Q_PROPERTY(int originalWidth READ originalWidth WRITE setOriginalWidth NOTIFY originalWidthChanged DESIGNABLE false)
    Q_PROPERTY(
        int originalHeight READ originalHeight WRITE setOriginalHeight NOTIFY originalHeightChanged DESIGNABLE false)
    ANNOTATION_SHADOW(true)
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "Top-left corner of the media", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Bottom-right corner of the media", "", "0", "")
    ANNOTATION_PROPERTY_INFO(assetId, "Asset ID", "UUID reference to media asset", "", "0", "")
    ANNOTATION_PROPERTY_INFO(originalWidth, "Original Width", "Original media width in pixels", "", "0", "")
    ANNOTATION_PROPERTY_INFO(originalHeight, "Original Height", "Original media height in pixels", "", "0", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    // Starts with default corners and with no asset and no size; these come later through the
    // setters or fromCbor().
    explicit MediaAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QString assetId() const { return m_assetId; }
    int originalWidth() const { return m_originalWidth; }
    int originalHeight() const { return m_originalHeight; }
    // Each of the three setters returns without a signal when the value is unchanged, so a binding
    // that writes back the same value ends there.
    void setAssetId(const QString& value);
    void setOriginalWidth(const int& value);
    void setOriginalHeight(const int& value);
    // Width divided by height, or 1.0 while the height is below 1. Computed from the fields at
    // each call, and invokable from QML.
    Q_INVOKABLE double originalAspectRatio() const;

    // Must match the string that registerType() gives the factory.
    QString type() const override { return QStringLiteral("media"); }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QCborMap toCbor() const override;
    // Replaces all three fields, falling back to an empty id and to 0 where the map has no usable
    // value.
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;

signals:
    void assetIdChanged();
    void originalWidthChanged();
    void originalHeightChanged();

private:
    QString m_assetId;
    // In pixels of the source image, independent of the size of the box; 0 until set.
    int m_originalWidth = 0;
    int m_originalHeight = 0;
};
