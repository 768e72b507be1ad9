/*
 * Gives the scene graph a blended, single-colour material and the order it needs to sort and batch
 * strokes.
 */
#include "document/annotations/StrokeMaterial.h"

#include "document/annotations/StrokeMaterialShader.h"

StrokeMaterial::StrokeMaterial()
{
    setFlag(Blending);
}

QSGMaterialType* StrokeMaterial::type() const
{
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* StrokeMaterial::createShader(QSGRendererInterface::RenderMode renderMode) const
{
    Q_UNUSED(renderMode);
    return new StrokeMaterialShader();
}

// Colours are compared as 8-bit RGBA, so two that round to the same value count as equal.
int StrokeMaterial::compare(const QSGMaterial* other) const
{
    const QRgb mine = m_color.rgba();
    const QRgb theirs = static_cast<const StrokeMaterial*>(other)->m_color.rgba();
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}
