#pragma once

#include <QSGMaterialShader>

// Draws stroke capsules exactly: the vertex stage builds each segment's enclosing trapezoid, the
// fragment stage keeps the two circles and the hull between them.
class StrokeMaterialShader : public QSGMaterialShader
{
public:
    StrokeMaterialShader();

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override;
};
