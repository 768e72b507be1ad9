/*
 * Carries one stroke's colour from the renderer's geometry node to the stroke shader, and lets the
 * scene graph tell strokes of different colours apart.
 */
#pragma once

#include <QColor>
#include <QSGMaterial>

// The material of a stroke's capsules: one colour, blended.
class StrokeMaterial : public QSGMaterial
{
public:
    StrokeMaterial();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

private:
    QColor m_color = Qt::black;
};
