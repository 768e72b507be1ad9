#pragma once

#include <QObject>

// Switches for tuning the interface, fixed for the whole run: read from the environment once,
// when the interface first reaches them (the singleton DebugOptions).
class DebugOptions : public QObject
{
    Q_OBJECT
    // The onboarding stage shows its render statistics: draw calls, passes, pipelines,
    // materials, textures and the synchronise, prepare and render times. Asked for by
    // QUILLORA_3D_DEBUG being present, with any value or none.
    Q_PROPERTY(bool debug3DOverlay READ debug3DOverlay CONSTANT)
    // The build is a debug build: the settings window then lists its Debug page.
    Q_PROPERTY(bool isDebugBuild READ isDebugBuild CONSTANT)

public:
    explicit DebugOptions(QObject* parent = nullptr)
        : QObject(parent)
        , m_debug3DOverlay(qEnvironmentVariableIsSet("QUILLORA_3D_DEBUG"))
    {
    }

    bool debug3DOverlay() const { return m_debug3DOverlay; }
    static constexpr bool isDebugBuild()
    {
#ifdef QT_DEBUG
        return true;
#else
        return false;
#endif
    }

private:
    const bool m_debug3DOverlay;
};
