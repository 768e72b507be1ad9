/*
 * Adds a corner style to the stroke, colour, fill and shadow properties that the macros declare.
 * The style is state with a change signal; neither hit test reads it, so both treat the corners as
 * sharp.
 */
#pragma once

#include "document/annotations/AnnotationStyle.h"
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
    ANNOTATION_STROKE_WIDTH(6.0)
    Q_PROPERTY(CornerStyle cornerStyle READ cornerStyle WRITE setCornerStyle NOTIFY cornerStyleChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
    ANNOTATION_FILL_STYLE(Open)
    ANNOTATION_SHADOW(true)
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")

public:
    enum CornerStyle { Sharp = 0, Rounded = 1 };
    // Registers the names with the meta-object system, which lets QML use them for the cornerStyle
    // property.
    Q_ENUM(CornerStyle)

    explicit RectangleAnnotation(QObject* parent = nullptr);
    static const AnnotationRegistration& registration();

    CornerStyle cornerStyle() const { return m_cornerStyle; }

    void setCornerStyle(const CornerStyle& style);

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    // The using line below keeps the base class's containsPoint overloads callable, as this
    // override would otherwise hide them.
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    using Annotation::containsPoint;

signals:
    void cornerStyleChanged();

private:
    CornerStyle m_cornerStyle = Sharp;
};
