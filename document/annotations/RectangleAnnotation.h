#pragma once

#include "document/annotations/CornerAnnotation.h"

#include <QColor>
#include <QPointF>

// A rectangle outline or fill between two corners, resized through the editor's bounding box.
//
// GUI thread only.
class RectangleAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(CornerStyle cornerStyle READ cornerStyle WRITE setCornerStyle NOTIFY cornerStyleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(FillStyle fillStyle READ fillStyle WRITE setFillStyle NOTIFY fillStyleChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")

public:
    enum CornerStyle { Sharp = 0, Rounded = 1 };
    Q_ENUM(CornerStyle)
    enum FillStyle { Open = 0, Filled = 1 };
    Q_ENUM(FillStyle)

    explicit RectangleAnnotation(QObject* parent = nullptr);
    static const AnnotationRegistration& registration();

    double strokeWidth() const { return m_strokeWidth; }
    CornerStyle cornerStyle() const { return m_cornerStyle; }
    QColor color() const { return m_color; }
    FillStyle fillStyle() const { return m_fillStyle; }
    bool shadowEnabled() const { return m_shadowEnabled; }

    void setStrokeWidth(const double& width);
    void setCornerStyle(const CornerStyle& style);
    void setColor(const QColor& color);
    void setFillStyle(const FillStyle& style);
    void setShadowEnabled(const bool& enabled);

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QCborMap toCbor() const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;

signals:
    void strokeWidthChanged();
    void cornerStyleChanged();
    void colorChanged();
    void fillStyleChanged();
    void shadowEnabledChanged();

private:
    double m_strokeWidth = 6.0;
    CornerStyle m_cornerStyle = Sharp;
    QColor m_color = QColor(QStringLiteral("#A2EAEB"));
    FillStyle m_fillStyle = Open;
    bool m_shadowEnabled = true;
};
