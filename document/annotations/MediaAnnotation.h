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
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Top-left corner of the media")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Bottom-right corner of the media")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("assetId.displayName", "Asset ID")
    Q_CLASSINFO("assetId.tooltip", "UUID reference to media asset")
    Q_CLASSINFO("assetId.icon", "")
    Q_CLASSINFO("assetId.uiOrder", "0")
    Q_CLASSINFO("assetId.group", "")
    Q_CLASSINFO("originalWidth.displayName", "Original Width")
    Q_CLASSINFO("originalWidth.tooltip", "Original media width in pixels")
    Q_CLASSINFO("originalWidth.icon", "")
    Q_CLASSINFO("originalWidth.uiOrder", "0")
    Q_CLASSINFO("originalWidth.group", "")
    Q_CLASSINFO("originalHeight.displayName", "Original Height")
    Q_CLASSINFO("originalHeight.tooltip", "Original media height in pixels")
    Q_CLASSINFO("originalHeight.icon", "")
    Q_CLASSINFO("originalHeight.uiOrder", "0")
    Q_CLASSINFO("originalHeight.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    explicit MediaAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    QString assetId() const { return m_assetId; }
    int originalWidth() const { return m_originalWidth; }
    int originalHeight() const { return m_originalHeight; }
    void setAssetId(const QString& value);
    void setOriginalWidth(const int& value);
    void setOriginalHeight(const int& value);
    Q_INVOKABLE double originalAspectRatio() const;

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QCborMap toCbor() const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;

signals:
    void assetIdChanged();
    void originalWidthChanged();
    void originalHeightChanged();

private:
    QString m_assetId;
    int m_originalWidth = 0;
    int m_originalHeight = 0;
};
