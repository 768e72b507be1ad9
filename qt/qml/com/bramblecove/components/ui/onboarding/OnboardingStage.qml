import QtQuick
import QtQuick3D
import QtQuick3D.Helpers
import com.bramblecove.components

// The onboarding's 3D stage: the robot standing at a desk with a monitor, lit by a studio
// environment, a key, a rim and (at the full level only) a closeup fill light. The camera, the
// lights, the exposure and the robot wrapper's slide and turn all follow `framing`, which is a
// pure function of the window's two drivers.
//
// The desk and the robot are built by two asynchronous loaders in one shared world transform
// (world = 96 x scene position, minus 212 in y); the window gives them their sources. The two
// live materials put 2D content onto the loaded models: the robot's LED face and the desk
// monitor's screen. The resource preloader hands the renderer what the staged start-up
// releases, batch by batch.
View3D {
    id: robotStage
    objectName: "robotStage"

    // Given by the window; the bindings rest at neutral values while either is missing.
    required property OnboardingFraming framing
    required property OnboardingSceneStartup startup
    property bool reducedQuality3D: true
    // The loaders run while the window shows the stage and the start-up has begun.
    property bool loadersActive: false
    property Item faceSource: null
    property Item monitorSource: null

    readonly property alias stageCam: stageCam
    readonly property alias deskLoader: deskLoader
    readonly property alias robotLoader: robotLoader
    readonly property alias liveFaceMaterial: liveFaceMaterial
    readonly property alias liveScreenMaterial: liveScreenMaterial
    readonly property alias monitorTexture: monitorTexture
    readonly property bool assetsReady: deskLoader.status === Loader3D.Ready && robotLoader.status === Loader3D.Ready
    readonly property bool assetsFailed: deskLoader.status === Loader3D.Error || robotLoader.status === Loader3D.Error

    signal deskLoaded(var item)
    signal robotLoaded(var item)

    // The scene renders at the display's native density; only a change of display or layout
    // resizes the render target.
    readonly property real renderPixelRatio: Screen.devicePixelRatio
    renderMode: View3D.Offscreen
    explicitTextureWidth: Math.max(1, Math.round(width * renderPixelRatio))
    explicitTextureHeight: Math.max(1, Math.round(height * renderPixelRatio))
    // The desk scene carries a camera of its own, which the view would otherwise pick.
    camera: stageCam

    environment: stageEnvironment

    Texture {
        id: stageProbe
        source: "qrc:/ibl/studio_kontrast_04_1k.ktx"
    }

    // One environment for both quality levels: glow, antialiasing and ambient occlusion only
    // at the full level.
    ExtendedSceneEnvironment {
        id: stageEnvironment
        objectName: "stageEnvironment"
        backgroundMode: SceneEnvironment.Color
        // The back wall does not fill the frustum, and a transparent clear would let the
        // window's background show through the gaps.
        clearColor: "#1c1c1b"
        lightProbe: stageProbe
        probeOrientation: Qt.vector3d(0, 21.6, 0)
        probeExposure: robotStage.framing?.probeExposure ?? 1
        antialiasingQuality: SceneEnvironment.Medium
        antialiasingMode: robotStage.reducedQuality3D ? SceneEnvironment.NoAA : SceneEnvironment.MSAA
        fxaaEnabled: !robotStage.reducedQuality3D
        specularAAEnabled: !robotStage.reducedQuality3D
        aoEnabled: !robotStage.reducedQuality3D
        aoStrength: 45
        aoDistance: 18
        aoSoftness: 50
        glowEnabled: !robotStage.reducedQuality3D
        glowQualityHigh: true
        glowUseBicubicUpscale: true
        glowStrength: 1.0
        glowIntensity: 0.75
        // Any bloom mixes pixels under the threshold into the glow: the whole white shell
        // would bloom. Only the eyes and the belly core pass 1.6.
        glowBloom: 0.0
        glowHDRMinimumValue: 1.6
        glowLevel: ExtendedSceneEnvironment.GlowLevel.One | ExtendedSceneEnvironment.GlowLevel.Two
        glowBlendMode: ExtendedSceneEnvironment.GlowBlendMode.Additive
    }

    // At the full level the environment's glow runs 15 passes; the two levels in use need the
    // blurs of levels One and Two and the screen pass only.
    function trimGlowPasses() {
        if (!stageEnvironment.glowEnabled)
            return;
        let effect = null;
        for (const child of stageEnvironment.children) {
            if (child && child.passes !== undefined && child.passes.length === 15)
                effect = child;
        }
        const passes = effect ? effect.passes : null;
        if (!effect || !passes[0].output || !passes[3].output || passes[14].output) {
            Logger.warn("Onboarding", "glow pass trim skipped: unexpected ExtendedSceneEnvironment pass layout");
            return;
        }
        effect.passes = [passes[0], passes[1], passes[2], passes[3], passes[14]];
    }
    Component.onCompleted: Qt.callLater(trimGlowPasses)

    // A light's brightness as the stage sets it: never quite out. A light at zero leaves every
    // material's shader, and bringing it back (the rim light on the way from the legal step to
    // the sections) would build all of them again in one frame, seconds on a software renderer,
    // in front of the user. The floor is far below anything visible, so the shaders that the
    // staged start-up builds behind the cover serve every framing.
    function lit(brightness) {
        return Math.max(brightness, 0.001);
    }

    PerspectiveCamera {
        id: stageCam
        objectName: "stageCam"
        position: robotStage.framing?.cameraPosition ?? Qt.vector3d(0, 0, 0)
        rotation: robotStage.framing?.cameraRotation ?? Qt.quaternion(1, 0, 0, 0)
        fieldOfView: robotStage.framing?.fieldOfView ?? 60
        fieldOfViewOrientation: PerspectiveCamera.Horizontal
        // A tight depth range: the robot's floating decals flicker otherwise.
        clipNear: 200
        clipFar: 4500
    }

    ResourceLoader {
        textures: robotStage.startup?.textures ?? []
        meshSources: robotStage.startup?.meshes ?? []
    }

    Node {
        id: robotRoot

        Loader3D {
            id: deskLoader
            objectName: "deskLoader"
            asynchronous: true
            active: robotStage.loadersActive
            onLoaded: robotStage.deskLoaded(item)
        }

        // The props carry baked light and render unlit: the key reaches the desk top and the
        // robot. No light is scoped to models (scoping crashed the renderer beside a shadow).
        DirectionalLight {
            id: keyLight
            objectName: "keyLight"
            eulerRotation: robotStage.framing?.keyRotation ?? Qt.vector3d(0, 0, 0)
            color: "#fcfff4"
            brightness: robotStage.lit(robotStage.framing?.keyBrightness ?? 0)
            castsShadow: true
            shadowFactor: 100
            shadowMapQuality: robotStage.reducedQuality3D ? Light.ShadowMapQualityMedium : Light.ShadowMapQualityHigh
            shadowMapFar: 2000
            softShadowQuality: robotStage.reducedQuality3D ? Light.PCF4 : Light.PCF16
            pcfFactor: 8
            shadowBias: 20
        }

        DirectionalLight {
            id: rimLight
            objectName: "rimLight"
            eulerRotation: Qt.vector3d(-5, 140, 0)
            color: "#1d01ff"
            brightness: robotStage.lit(robotStage.framing?.rimBrightness ?? 0)
            castsShadow: false
        }

        // Removed, not dimmed, at the reduced level: the light count is built into every
        // material's shader.
        PointLight {
            id: fillLight
            objectName: "fillLight"
            visible: !robotStage.reducedQuality3D
            position: robotStage.framing?.fillPosition ?? Qt.vector3d(0, 0, 0)
            color: "#fff6e8"
            brightness: robotStage.lit(robotStage.framing?.fillBrightness ?? 0)
            constantFade: 1
            quadraticFade: 0.02
            castsShadow: false
        }

        // The robot's spin wrapper, on its vertical axis in world space: turning it turns the
        // robot in place about its feet.
        Loader3D {
            id: robotLoader
            objectName: "robotLoader"
            asynchronous: true
            active: robotStage.loadersActive
            position: robotStage.framing?.robotPosition ?? Qt.vector3d(0, 0, 0)
            eulerRotation: robotStage.framing?.robotEulerRotation ?? Qt.vector3d(0, 0, 0)
            onLoaded: robotStage.robotLoaded(item)
        }

        // A copy of the visor's material that draws both faces and carries the face in its
        // emissive map: black emits nothing, lit pixels glow in exactly `faceColor`.
        PrincipledMaterial {
            id: liveFaceMaterial
            objectName: "liveFaceMaterial"
            readonly property color faceColor: "#96e82b"
            readonly property real faceBoost: 2.8
            baseColor: "#171717"
            roughness: 0.25
            cullMode: Material.NoCulling
            emissiveFactor: Qt.vector3d(Math.pow(faceColor.r, 2.2) * faceBoost, Math.pow(faceColor.g, 2.2) * faceBoost, Math.pow(faceColor.b, 2.2) * faceBoost)
            emissiveMap: Texture {
                objectName: "faceTexture"
                sourceItem: robotStage.startup?._started ? robotStage.faceSource : null
                flipV: false
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }

        CustomMaterial {
            id: liveScreenMaterial
            objectName: "liveScreenMaterial"
            shadingMode: CustomMaterial.Unshaded
            cullMode: Material.NoCulling
            property real sharpness: 0.45
            property TextureInput screenMap: TextureInput {
                texture: monitorTexture
            }
            vertexShader: "qrc:/qt/qml/com/bramblecove/components/ui/shaders/monitorsharpen.vert"
            fragmentShader: "qrc:/qt/qml/com/bramblecove/components/ui/shaders/monitorsharpen.frag"
        }

        Texture {
            id: monitorTexture
            objectName: "monitorTexture"
            sourceItem: robotStage.startup?._started ? robotStage.monitorSource : null
            flipV: false
            generateMipmaps: true
            mipFilter: Texture.Linear
        }
    }
}
