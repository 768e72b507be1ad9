"""The robot's skeleton: bones, anchors and their rest transforms, in the space of the
"Armature" node (y up, the robot facing +z, its own left at +x)."""
import numpy as np

from geom import align_y, mat_quat, qmat, qmul, qnorm, quat, trs

ARMATURE_POS = (-8.79233, 0.0, 6.20507)
ARMATURE_ROT = (0.912536, 0.0, 0.408996, 0.0)

# Rest values the clips hold as constants (the right side; the left mirrors it).
FOREARM_POS_L = (0.000875967, 0.202407, -0.000602333)
FOREARM_ROT_L = (0.996042, -0.00654707, -0.000355663, -0.0886374)
FOREARM_POS_R = (-0.000875331, 0.202407, -0.000602343)
FOREARM_ROT_R = (0.996042, -0.00654707, 0.00035552, 0.0886374)
HAND_ROT_L = (0.999578, -0.00382026, -7.95525e-08, -0.0287957)
HAND_ROT_R = (0.999578, -0.00382026, 6.69161e-08, 0.0287957)
WRIST_POS_R = (-3.57628e-07, 0.0574957, 3.86193e-07)
WRIST_ROT_R = (0.938889, -0.0264155, 0.0722836, 0.335506)
THUMB3_ROT_L = (0.994089, -0.00273786, -0.108228, 0.00810997)
THUMB3_ROT_R = (0.994089, -0.0027379, 0.108228, -0.00810994)
SHIN_POS_L = (-0.000503186, 0.151649, -0.000169428)
SHIN_POS_R = (0.000503734, 0.15165, -0.000167965)
ANKLE_TARGET_ROT_L = (0.707107, 3.06266e-07, 8.42937e-08, 0.707107)
ANKLE_TARGET_ROT_R = (0.707107, 9.55319e-08, 1.26441e-07, -0.707107)
FOOT_ROT_R = (-0.5, -0.5, 0.5, 0.5)
# The left hand's rest pose in the robot's root space, as its inverse bind matrix.
HAND_L_INVERSE_BIND = np.array([
    [-0.537743, 0.122562, 0.834154, -9.4544], [-0.0825392, -0.992278, 0.0925864, -0.855207],
    [0.83906, -0.0190626, 0.543706, 3.93429], [0, 0, 0, 1]])

FINGERS = ("Middle", "Pinky", "Pointer", "Thumb")


def mirror_q(q):
    w, x, y, z = q
    return (w, x, -y, -z)


def mirror_p(p):
    return (-p[0], p[1], p[2])


class Bone:
    def __init__(self, name, parent, pos, rot=(1, 0, 0, 0)):
        self.name, self.parent = name, parent
        self.pos = np.asarray(pos, dtype=np.float64)
        self.rot = qnorm(rot)
        self.children = []

    def local(self):
        return trs(self.pos, self.rot)


class Rig:
    """Bones by name in declaration order (a depth-first walk), with rest globals in the
    armature's space."""

    def __init__(self):
        self.bones = {}
        self.order = []

    def add(self, name, parent, pos, rot=(1, 0, 0, 0)):
        b = Bone(name, parent, pos, rot)
        self.bones[name] = b
        if parent:
            self.bones[parent].children.append(name)
        self.order.append(name)
        return b

    def global_of(self, name):
        b = self.bones[name]
        m = b.local()
        while b.parent:
            b = self.bones[b.parent]
            m = b.local() @ m
        return m

    def joint_order(self):
        out = []

        def walk(n):
            out.append(n)
            for c in self.bones[n].children:
                walk(c)
        walk("Root")
        return out


def armature_matrix():
    return trs(ARMATURE_POS, ARMATURE_ROT)


def build_rig():
    rig = Rig()
    rig.add("Root", None, (0, 0.270772, 0))
    rig.add("Foot.L", "Root", (0.270646, -0.2008, 0.0), (0.5, 0.5, 0.5, 0.5))
    rig.add("AnkleTarget.L", "Foot.L", (0, 0.11, 0), ANKLE_TARGET_ROT_L)
    rig.add("Foot.R", "Root", (-0.270647, -0.2008, 0.0), FOOT_ROT_R)
    rig.add("AnkleTarget.R", "Foot.R", (0, 0.11, 0), ANKLE_TARGET_ROT_R)
    rig.add("Torso", "Root", (0, 0.179734, 0))
    rig.add("HeadTurn", "Torso", (0, 0.392555, 0))
    rig.add("Head", "HeadTurn", (0, 0, 0))

    # Legs hang from the hips on the torso down to ankles above the feet.
    for side, sx, shin_pos in (("L", 1, SHIN_POS_L), ("R", -1, SHIN_POS_R)):
        hip = np.array([0.17 * sx, -0.05, 0.0])
        ankle_global = np.array([0.270646 * sx, 0.125, 0.0])
        hip_global = hip + np.array([0, 0.450506, 0])
        leg_dir = ankle_global - hip_global
        q_leg = align_y(leg_dir)
        shin_len = np.linalg.norm(leg_dir) - np.linalg.norm(shin_pos)
        rig.add("Leg." + side, "Torso", hip, q_leg)
        rig.add("Shin." + side, "Leg." + side, shin_pos)
        rig.add("Ankle." + side, "Shin." + side, (0, shin_len, 0))

    # Arms: the left hand's rest pose is fixed by its inverse bind matrix, the forearm and
    # hand turns and the right wrist by the clips' constants; the upper arm's turn and the
    # shoulder follow from them, the right arm mirrors the left.
    arm_global = np.linalg.inv(armature_matrix()) @ np.linalg.inv(HAND_L_INVERSE_BIND)
    hand_r = arm_global[:3, :3]
    wrist_rot_l = mirror_q(WRIST_ROT_R)
    wrist_pos_l = mirror_p(WRIST_POS_R)
    hand_pos = np.array([0.0, 0.03, 0.0])
    ru = hand_r @ np.linalg.inv(qmat(HAND_ROT_L)) @ np.linalg.inv(qmat(wrist_rot_l)) @ \
        np.linalg.inv(qmat(FOREARM_ROT_L))
    q_upper = mat_quat(ru)
    rf = ru @ qmat(FOREARM_ROT_L)
    rw = rf @ qmat(wrist_rot_l)
    shoulder_global = arm_global[:3, 3] - ru @ np.asarray(FOREARM_POS_L) \
        - rf @ np.asarray(wrist_pos_l) - rw @ hand_pos
    shoulder = shoulder_global - np.array([0, 0.450506, 0])
    for side in ("L", "R"):
        m = (lambda p: p) if side == "L" else mirror_p
        mq = (lambda q: q) if side == "L" else mirror_q
        rig.add("UpperArm." + side, "Torso", m(tuple(shoulder)), mq(tuple(q_upper)))
        rig.add("Forearm." + side, "UpperArm." + side, FOREARM_POS_L if side == "L" else FOREARM_POS_R,
                FOREARM_ROT_L if side == "L" else FOREARM_ROT_R)
        rig.add("Wrist." + side, "Forearm." + side, m(wrist_pos_l), mq(wrist_rot_l))
        rig.add("Hand." + side, "Wrist." + side, m(tuple(hand_pos)),
                HAND_ROT_L if side == "L" else HAND_ROT_R)
        # Fingers along the hand's y (down the hand), spread along its z (forward); the palm
        # faces the body (+x of the left hand's frame).
        spread = {"Middle": (0.0, 0.085, 0.0), "Pinky": (0.0, 0.078, -0.03),
                  "Pointer": (0.0, 0.085, 0.03), "Thumb": (0.022, 0.035, 0.035)}
        for finger in FINGERS:
            base = spread[finger]
            if finger == "Thumb":
                r1 = qnorm(qmul(quat((1, 0, 0), 35), quat((0, 0, 1), 20)))
                lengths = (0.03, 0.026, 0.022)
            else:
                r1 = (1, 0, 0, 0)
                lengths = (0.032, 0.026, 0.022)
            if side == "R":
                base, r1 = mirror_p(base), mirror_q(r1)
            parent = "Hand." + side
            for k in range(3):
                name = "%s%d.%s" % (finger, k + 1, side)
                pos = base if k == 0 else (0, lengths[k - 1], 0)
                rot = r1 if k == 0 else (1, 0, 0, 0)
                if finger == "Thumb" and k == 2:
                    rot = THUMB3_ROT_L if side == "L" else THUMB3_ROT_R
                rig.add(name, parent, pos, rot)
                parent = name
    return rig


ANCHORS = (("BubbleAnchor", (0, 1.18531, 0)), ("EarAnchor.L", (0.817174, 0.391061, -0.050705)),
           ("EarAnchor.R", (-0.821445, 0.390211, -0.0380254)))
