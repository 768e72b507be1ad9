/*
 * Loads the stroke shaders and fills their 96-byte uniform block, rewriting just the parts whose
 * matrix, opacity or colour changed.
 */
#include "document/annotations/StrokeMaterialShader.h"

#include "document/annotations/StrokeMaterial.h"

#include <cmath>
#include <cstring>

StrokeMaterialShader::StrokeMaterialShader()
{
    setShaderFileName(VertexStage, QStringLiteral(":/shaders/ui/shaders/stroke.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/shaders/ui/shaders/stroke.frag.qsb"));
}

bool StrokeMaterialShader::updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial)
{
    // Byte layout, which the shaders must share: matrix at 0, opacity at 64, minimum radius at 68,
    // colour at 80 with its 16 bytes ending at 96.
    QByteArray* buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= 96);
    bool changed = false;
    if (state.isMatrixDirty()) {
        const QMatrix4x4 matrix = state.combinedMatrix();
        std::memcpy(buffer->data(), matrix.constData(), 64);
        // Half a pixel of the target in the stroke's own units, from the pixels a unit square
        // covers there (the matrix maps the units to clip space, two across the viewport each way).
        const QRect viewport = state.viewportRect();
        // The determinant keeps the area right under rotation too, where the diagonal alone could
        // be 0. At one pixel per unit the area is 1 and the radius 0.5; at double zoom they are 4
        // and 0.25.
        const double unitArea = std::abs(double(matrix(0, 0)) * matrix(1, 1) - double(matrix(0, 1)) * matrix(1, 0))
                                * viewport.width() * viewport.height() / 4.0;
        const float minRadius = unitArea > 0 ? float(0.5 / std::sqrt(unitArea)) : 0.0f;
        std::memcpy(buffer->data() + 68, &minRadius, 4);
        changed = true;
    }
    if (state.isOpacityDirty()) {
        const float opacity = state.opacity();
        std::memcpy(buffer->data() + 64, &opacity, 4);
        changed = true;
    }
    const auto* material = static_cast<StrokeMaterial*>(newMaterial);
    const auto* previous = static_cast<StrokeMaterial*>(oldMaterial);
    // A null previous material means nothing can be reused, so the colour is written.
    if (!previous || previous->color() != material->color()) {
        const QColor c = material->color();
        const float rgba[4] = {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
        std::memcpy(buffer->data() + 80, rgba, 16);
        changed = true;
    }
    return changed;
}
