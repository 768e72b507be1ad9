// The stage the scene test draws: both scenes where the onboarding places them, its key light and
// a fill, and a camera the test moves to each framing.
import QtQuick
import QtQuick3D
import com.bramblecove.components

View3D {
    property alias cameraPosition: cam.position
    property alias cameraRotation: cam.rotation
    property alias robotPosition: spin.position
    property alias robotYaw: spin.eulerRotation.y
    camera: cam
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#101216"
        lightProbe: Texture {
            source: "qrc:/ibl/studio_kontrast_04_1k.ktx"
        }
        probeOrientation: Qt.vector3d(0, 21.6, 0)
        probeExposure: 0.24
    }
    PerspectiveCamera {
        id: cam
        fieldOfView: 39.6
        fieldOfViewOrientation: PerspectiveCamera.Horizontal
        clipNear: 200
        clipFar: 4500
    }
    DirectionalLight {
        eulerRotation: Qt.vector3d(-36, -8, 0)
        color: "#fcfff4"
        brightness: 1.5
        castsShadow: true
        shadowFactor: 100
        shadowMapFar: 2000
        shadowBias: 20
    }
    DirectionalLight {
        eulerRotation: Qt.vector3d(-15, 150, 0)
        brightness: 0.6
    }
    Desk_set {
        scale: Qt.vector3d(96, 96, 96)
        position: Qt.vector3d(0, -212, 0)
        reducedShadows: true
        reducedTranslucency: true
    }
    Node {
        id: spin
        Robot {
            objectName: "robot"
            scale: Qt.vector3d(96, 96, 96)
            position: Qt.vector3d(844.032, 0, -595.68)
            reducedShadows: true
            reducedTranslucency: true
        }
    }
}
