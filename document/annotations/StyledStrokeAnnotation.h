#pragma once

#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/FreehandAnnotation.h"

#include <QColor>

// The style a drawn stroke carries: width, colour, thinning and shadow. Pen and highlighter
// differ only in their defaults, limits and stroke shape; each declares the ranges of these
// properties itself. A changed width or thinning redraws the outline, so those two setters are
// this class's own.
//
// GUI thread only.
class StyledStrokeAnnotation : public FreehandAnnotation
{
    Q_OBJECT
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    ANNOTATION_COLOR(QColor())
    Q_PROPERTY(double thinning READ thinning WRITE setThinning NOTIFY thinningChanged)
    ANNOTATION_SHADOW(true)

public:
    double strokeWidth() const { return m_strokeWidth; }
    double thinning() const { return m_thinning; }
    void setStrokeWidth(const double& width);
    void setThinning(const double& thinning);

signals:
    void strokeWidthChanged();
    void thinningChanged();

protected:
    StyledStrokeAnnotation(double strokeWidth, const QColor& color, double thinning, bool shadowEnabled,
                           QObject* parent);

    // A stroke drawn freehand with the pointer held, with the defaults of `defaultsGroup`.
    static AnnotationSpec strokeSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup);
    // The outline of the stroke's width and thinning, smoothed, streamlined and with simulated
    // pressure; the pen adds its tapers.
    PerfectFreehand::StrokeOptions strokeOptions() const;

    double m_strokeWidth;
    double m_thinning;
};
