#include "document/annotations/StrokeMaterialShader.h"

#include "document/annotations/StrokeMaterial.h"

#include <cstring>

StrokeMaterialShader::StrokeMaterialShader()
{
    setShaderFileName(VertexStage, QStringLiteral(":/shaders/ui/shaders/stroke.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/shaders/ui/shaders/stroke.frag.qsb"));
}

bool StrokeMaterialShader::updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial)
{
    QByteArray* buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= 96);
    bool changed = false;
    if (state.isMatrixDirty()) {
        const QMatrix4x4 matrix = state.combinedMatrix();
        std::memcpy(buffer->data(), matrix.constData(), 64);
        changed = true;
    }
    if (state.isOpacityDirty()) {
        const float opacity = state.opacity();
        std::memcpy(buffer->data() + 64, &opacity, 4);
        changed = true;
    }
    const auto* material = static_cast<StrokeMaterial*>(newMaterial);
    const auto* previous = static_cast<StrokeMaterial*>(oldMaterial);
    if (!previous || previous->color() != material->color()) {
        const QColor c = material->color();
        const float rgba[4] = {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
        std::memcpy(buffer->data() + 80, rgba, 16);
        changed = true;
    }
    return changed;
}
