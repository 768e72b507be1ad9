#pragma once

#include "document/annotations/FreehandAnnotation.h"

#include <QColor>

// A highlighter stroke: wide, translucent and untapered.
//
// GUI thread only.
class HighlighterAnnotation : public FreehandAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double thinning READ thinning WRITE setThinning NOTIFY thinningChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)
    Q_CLASSINFO("strokeWidth.displayName", "Size")
    Q_CLASSINFO("strokeWidth.tooltip", "Highlighter stroke size")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.5")
    Q_CLASSINFO("strokeWidth.max", "120.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Highlighter color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("thinning.displayName", "Pressure")
    Q_CLASSINFO("thinning.tooltip", "How much velocity affects stroke width")
    Q_CLASSINFO("thinning.icon", "icons/pressure.qml")
    Q_CLASSINFO("thinning.min", "0")
    Q_CLASSINFO("thinning.max", "100")
    Q_CLASSINFO("thinning.uiOrder", "2")
    Q_CLASSINFO("thinning.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    explicit HighlighterAnnotation(QObject* parent = nullptr);
    static void registerType();

    double strokeWidth() const { return m_strokeWidth; }
    QColor color() const { return m_color; }
    double thinning() const { return m_thinning; }
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setStrokeWidth(const double& width);
    void setColor(const QColor& color);
    void setThinning(const double& thinning);
    void setShadowEnabled(const bool& enabled);

    QString type() const override { return QStringLiteral("highlight"); }
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;

signals:
    void strokeWidthChanged();
    void colorChanged();
    void thinningChanged();
    void shadowEnabledChanged();

private:
    double m_strokeWidth = 45.0;
    QColor m_color = QColor::fromRgba64(0xFFFF, 0xF0F0, 0x1F1F, 0x6666);
    double m_thinning = 25.0;
    bool m_shadowEnabled = false;
};
