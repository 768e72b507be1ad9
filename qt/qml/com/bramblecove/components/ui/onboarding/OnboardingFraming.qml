import QtQuick

// The stage's three framings and everything that moves between them: the desk framing of the
// legal step, the monitor framing of the monitor sections and the closeup of the closing
// section. Every pose here is a pure function of the two eased drivers, `stepProgress` (legal
// step 0, sections 1) and `closeupProgress` (monitor framing 0, closeup 1), so Back, pager
// jumps and interrupted moves land on exactly the pose that going forward gives.
//
// Units are stage world units: world = (96 x, 96 y - 212, 96 z) of the scene files. A
// quaternion is (scalar, x, y, z).
QtObject {
    id: framing

    property real stepProgress: 0
    property real closeupProgress: 0
    readonly property real _s: stepProgress
    readonly property real _c: closeupProgress

    // ---------------------------------------------------------------- camera
    readonly property vector3d camPos1: Qt.vector3d(-17.57, 33.0, 1389.5)
    readonly property quaternion camQuat1: Qt.quaternion(0.875441, -0.043328, 0.480791, 0.023796)
    readonly property real camFov1: 39.6

    readonly property vector3d _camPos2Base: Qt.vector3d(720, 47.7, 1020.2)
    readonly property vector3d _camFwd2: Qt.vector3d(-0.9997, -0.0247, 0.0022)
    readonly property real camBack2: -370
    readonly property real camUp2: 35
    readonly property real camSide2: -230
    readonly property vector3d camPos2: Qt.vector3d(_camPos2Base.x - _camFwd2.x * camBack2, _camPos2Base.y - _camFwd2.y * camBack2 + camUp2, _camPos2Base.z - _camFwd2.z * camBack2 + camSide2)
    readonly property quaternion camQuat2: Qt.quaternion(0.706262, -0.008738, 0.707843, 0.008757)
    readonly property real camFov2: 39.6

    // The closeup orbits the robot rather than turning from the monitor framing: the robot
    // already sits far right in that frame, and a turn would throw it off the edge.
    readonly property real camOrbit3: 45
    readonly property real camDist3: 683
    readonly property real camHeight3: -97
    readonly property real camAimY3: -131
    readonly property real camAimYaw3: 8
    readonly property vector3d _robotCenter3: robotSpinCenter.plus(robotStepShift)
    readonly property vector3d camPos3: Qt.vector3d(_robotCenter3.x + camDist3 * Math.cos(_rad(camOrbit3)), camHeight3, _robotCenter3.z - camDist3 * Math.sin(_rad(camOrbit3)))
    readonly property quaternion camQuat3: _quatYawPitch(90 + camOrbit3 + camAimYaw3, Math.atan2(camAimY3 - camHeight3, camDist3) * 180 / Math.PI)

    // ---------------------------------------------------------------- lights and exposure
    readonly property real keyPitch3: -48
    readonly property real keyYaw3: 90 + camOrbit3 - 65
    readonly property real keyBrightness2: 1.25
    readonly property real keyBrightness3: 1.5
    readonly property real fillBrightness3: 0.4
    readonly property real probeExposure2: 0.20
    readonly property real probeExposure3: 0.15
    readonly property real bakedExposure3: 0.9

    // ---------------------------------------------------------------- robot placement
    // The robot's spin axis is its armature root (the feet centre), not the centre of its
    // bounds, which the outstretched arms pull off the axis.
    readonly property vector3d robotPivot: Qt.vector3d(-8.792, 0.0, 6.205)
    readonly property vector3d robotSpinCenter: Qt.vector3d(96 * robotPivot.x, 96 * robotPivot.y - 212, 96 * robotPivot.z)
    readonly property vector3d robotChildOffset: Qt.vector3d(-96 * robotPivot.x, -96 * robotPivot.y, -96 * robotPivot.z)
    readonly property vector3d robotStepShift: Qt.vector3d(237, 0, 80)
    readonly property vector3d robotMonitorShift: Qt.vector3d(-300, 0, -230)
    readonly property real robotShiftRight3: 24
    readonly property vector3d robotCloseupShift: Qt.vector3d(-Math.sin(_rad(camOrbit3 + camAimYaw3)) * robotShiftRight3, 0, -Math.cos(_rad(camOrbit3 + camAimYaw3)) * robotShiftRight3)
    readonly property real robotYaw2: 30
    readonly property real robotRestYaw: 48.28
    readonly property real robotYaw3: {
        const d = camPos3.minus(_robotCenter3.plus(robotCloseupShift));
        return Math.atan2(d.x, d.z) * 180 / Math.PI - robotRestYaw;
    }

    // ---------------------------------------------------------------- the poses
    readonly property vector3d cameraPosition: _lerp3(_lerp3(camPos1, camPos2, _s), camPos3, _c)
    readonly property quaternion cameraRotation: _nlerpQ(_nlerpQ(camQuat1, camQuat2, _s), camQuat3, _c)
    readonly property real fieldOfView: camFov1 + (camFov2 - camFov1) * _s
    readonly property real probeExposure: 0.24 + (probeExposure2 - 0.24) * _s + (probeExposure3 - probeExposure2) * _c
    readonly property vector3d keyRotation: Qt.vector3d(-36 + (keyPitch3 + 36) * _c, -8 + (keyYaw3 + 8) * _c, 0)
    readonly property real keyBrightness: 1.5 + (keyBrightness2 - 1.5) * _s + (keyBrightness3 - keyBrightness2) * _c
    readonly property real rimBrightness: 0.4 * _s
    readonly property vector3d fillPosition: _lerp3(camPos3, _robotCenter3, 0.35).plus(Qt.vector3d(0, 80, 0))
    readonly property real fillBrightness: fillBrightness3 * _c
    readonly property vector3d robotPosition: robotSpinCenter.plus(robotStepShift.times(_s)).plus(robotCloseupShift.times(_c)).plus(robotMonitorShift.times(_s * (1 - _c)))
    readonly property vector3d robotEulerRotation: Qt.vector3d(0, robotYaw2 * _s + (robotYaw3 - robotYaw2) * _c, 0)
    readonly property real bakedExposure: 1 - (1 - bakedExposure3) * _c

    // ---------------------------------------------------------------- interpolation
    function _rad(degrees) {
        return degrees * Math.PI / 180;
    }

    function _lerp3(a, b, t) {
        return Qt.vector3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }

    // Normalised linear blend along the shorter arc; no spherical interpolation.
    function _nlerpQ(a, b, t) {
        const d = a.scalar * b.scalar + a.x * b.x + a.y * b.y + a.z * b.z;
        const k = d < 0 ? -1 : 1;
        const w = a.scalar * (1 - t) + k * b.scalar * t;
        const x = a.x * (1 - t) + k * b.x * t;
        const y = a.y * (1 - t) + k * b.y * t;
        const z = a.z * (1 - t) + k * b.z * t;
        const length = Math.sqrt(w * w + x * x + y * y + z * z) || 1;
        return Qt.quaternion(w / length, x / length, y / length, z / length);
    }

    // A yaw about world Y followed by a pitch about the camera's own X, no roll.
    function _quatYawPitch(yaw, pitch) {
        const hy = yaw * Math.PI / 360;
        const hp = pitch * Math.PI / 360;
        return Qt.quaternion(Math.cos(hy) * Math.cos(hp), Math.cos(hy) * Math.sin(hp), Math.sin(hy) * Math.cos(hp), -Math.sin(hy) * Math.sin(hp));
    }
}
