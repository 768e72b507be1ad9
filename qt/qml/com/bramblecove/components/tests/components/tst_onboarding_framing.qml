import QtQuick
import QtTest
import com.bramblecove.components

// The stage framings at rest and between them.
TestCase {
    id: testCase
    name: "OnboardingFraming"

    Component {
        id: framingComponent
        OnboardingFraming {}
    }

    function near3(actual, expected, tolerance, what) {
        verify(Math.abs(actual.x - expected[0]) < tolerance && Math.abs(actual.y - expected[1]) < tolerance && Math.abs(actual.z - expected[2]) < tolerance, what + ": " + actual + " is not " + expected);
    }

    function nearQ(actual, expected, what) {
        verify(Math.abs(actual.scalar - expected[0]) < 1e-4 && Math.abs(actual.x - expected[1]) < 1e-4 && Math.abs(actual.y - expected[2]) < 1e-4 && Math.abs(actual.z - expected[3]) < 1e-4, what + ": " + actual + " is not " + expected);
    }

    function test_framingsAtRest_data() {
        return [
            {
                tag: "desk",
                s: 0,
                c: 0,
                cam: [-17.57, 33.0, 1389.5],
                quat: [0.875441, -0.043328, 0.480791, 0.023796],
                probe: 0.24,
                key: [-36, -8, 0],
                keyBrightness: 1.5,
                rim: 0,
                fill: 0,
                robot: [-844.032, -212, 595.68],
                yaw: 0,
                baked: 1
            },
            {
                tag: "monitor",
                s: 1,
                c: 0,
                cam: [350.111, 73.561, 791.014],
                quat: [0.706262, -0.008738, 0.707843, 0.008757],
                probe: 0.20,
                key: [-36, -8, 0],
                keyBrightness: 1.25,
                rim: 0.4,
                fill: 0,
                robot: [-907.032, -212, 445.68],
                yaw: 30,
                baked: 1
            },
            {
                tag: "closeup",
                s: 1,
                c: 1,
                cam: [-124.078, -97, 192.726],
                quat: [0.317207, -0.007890, 0.948030, 0.023582],
                probe: 0.15,
                key: [-48, 70, 0],
                keyBrightness: 1.5,
                rim: 0.4,
                fill: 0.4,
                robot: [-626.199, -212, 661.236],
                yaw: 84.737,
                baked: 0.9
            }
        ];
    }
    function test_framingsAtRest(data) {
        const f = createTemporaryObject(framingComponent, testCase, {
            stepProgress: data.s,
            closeupProgress: data.c
        });
        near3(f.cameraPosition, data.cam, 0.002, "camera");
        nearQ(f.cameraRotation, data.quat, "orientation");
        fuzzyCompare(f.fieldOfView, 39.6, 1e-9);
        fuzzyCompare(f.probeExposure, data.probe, 1e-9);
        near3(f.keyRotation, data.key, 1e-4, "key light");
        fuzzyCompare(f.keyBrightness, data.keyBrightness, 1e-9);
        fuzzyCompare(f.rimBrightness, data.rim, 1e-9);
        fuzzyCompare(f.fillBrightness, data.fill, 1e-9);
        near3(f.robotPosition, data.robot, 0.002, "robot wrapper");
        fuzzyCompare(f.robotEulerRotation.y, data.yaw, 0.001);
        fuzzyCompare(f.bakedExposure, data.baked, 1e-9);
    }

    function test_derivedPlacements() {
        const f = createTemporaryObject(framingComponent, testCase);
        near3(f.robotChildOffset, [844.032, 0, -595.68], 1e-3, "child offset");
        near3(f.robotCloseupShift, [-19.167, 0, -14.444], 0.001, "closeup slide");
        near3(f.fillPosition, [-293.112, -57.25, 361.760], 0.002, "fill light");
        fuzzyCompare(f.keyYaw3, 70, 1e-9);
    }

    // The blend takes the shorter arc: a quaternion and its negation are one rotation, and
    // blending towards the negated one turns the short way.
    function test_quaternionBlendTakesTheShorterArc() {
        const f = createTemporaryObject(framingComponent, testCase);
        const q = f.camQuat2;
        const negated = Qt.quaternion(-q.scalar, -q.x, -q.y, -q.z);
        const half = f._nlerpQ(f.camQuat1, negated, 0.5);
        const straight = f._nlerpQ(f.camQuat1, q, 0.5);
        nearQ(half, [straight.scalar, straight.x, straight.y, straight.z], "negated");
        const zero = f._nlerpQ(Qt.quaternion(0, 0, 0, 0), Qt.quaternion(0, 0, 0, 0), 0.5);
        compare(zero.scalar, 0);
    }

    // A jump from the closing section to the legal step runs both drivers at once: every
    // intermediate camera pose stays a unit rotation and moves without a leap.
    function test_bothDriversTogetherStayContinuous() {
        const f = createTemporaryObject(framingComponent, testCase, {
            stepProgress: 1,
            closeupProgress: 1
        });
        let previous = f.cameraPosition;
        for (let i = 1; i <= 20; ++i) {
            const t = 1 - i / 20;
            f.stepProgress = t;
            f.closeupProgress = t;
            const r = f.cameraRotation;
            fuzzyCompare(r.scalar * r.scalar + r.x * r.x + r.y * r.y + r.z * r.z, 1, 1e-6);
            verify(f.cameraPosition.minus(previous).length() < 120);
            previous = f.cameraPosition;
        }
        near3(f.cameraPosition, [-17.57, 33.0, 1389.5], 1e-3, "back at the desk");
    }
}
