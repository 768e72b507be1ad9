#pragma once

#include "document/annotations/FreehandAnnotation.h"

#include <QColor>

// The style a drawn stroke carries: width, colour, thinning and shadow. Pen and highlighter
// differ only in their defaults, limits and stroke shape; each declares the class infos of
// these properties (their tooltips and ranges) itself.
//
// GUI thread only.
class StyledStrokeAnnotation : public FreehandAnnotation
{
    Q_OBJECT
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double thinning READ thinning WRITE setThinning NOTIFY thinningChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    double strokeWidth() const { return m_strokeWidth; }
    QColor color() const { return m_color; }
    double thinning() const { return m_thinning; }
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setStrokeWidth(const double& width);
    void setColor(const QColor& color);
    void setThinning(const double& thinning);
    void setShadowEnabled(const bool& enabled);

signals:
    void strokeWidthChanged();
    void colorChanged();
    void thinningChanged();
    void shadowEnabledChanged();

protected:
    StyledStrokeAnnotation(double strokeWidth, const QColor& color, double thinning, bool shadowEnabled,
                           QObject* parent);

    double m_strokeWidth;
    QColor m_color;
    double m_thinning;
    bool m_shadowEnabled;
};
