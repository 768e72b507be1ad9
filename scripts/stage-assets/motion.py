"""The robot's motion: each clip as turns (degrees about the bone's own x, y, z) and offsets
from the rest pose, as smooth functions of time. The pose relations the controller relies
on (loops, walk stages meeting, gestures that begin and end where "Idle" begins) hold
because the clips share these functions."""
import math

import numpy as np

from clips import LAST_STEP, STEP, held_value
from geom import qmul, qnorm, quat

TAU = 2 * math.pi


def smooth(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def envelope(t, rise_end, fall_start, fall_end, rise_start=0.0):
    """0 before rise_start, up to 1 by rise_end, 1 until fall_start, back to 0 by fall_end."""
    if t <= rise_start:
        return 0.0
    if t < rise_end:
        return smooth((t - rise_start) / (rise_end - rise_start))
    if t <= fall_start:
        return 1.0
    return 1.0 - smooth((t - fall_start) / (fall_end - fall_start))


def side(node):
    return -1.0 if node.endswith(".R") else 1.0


def mirror(node, turn):
    """Turns are written as the robot's left would make them (for both sides): a right-side
    bone mirrors its turn, so the same numbers give the mirrored motion."""
    x, y, z = turn
    return (x, y * side(node), z * side(node))


# -- poses: {node: (turn degrees (x, y, z), offset)} -----------------------------------
def idle_base():
    """The first pose of "Idle": knees a little soft, the torso a hair lower."""
    return {
        "Leg.L": ((4.0, 0, 0), None), "Leg.R": ((4.0, 0, 0), None),
        "Shin.L": ((-4.7, 0, 0), None), "Shin.R": ((-4.7, 0, 0), None),
        "Ankle.L": ((2.2, 0, 0), None), "Ankle.R": ((2.2, 0, 0), None),
        "Torso": ((0, 0, 0), (0, -0.000914, 0)),
    }


def add(pose, node, turn=(0, 0, 0), offset=None, weight=1.0):
    t0, o0 = pose.get(node, ((0, 0, 0), None))
    t = tuple(a + weight * b for a, b in zip(t0, turn))
    if offset is not None:
        o0 = tuple(a + weight * b for a, b in zip(o0 or (0, 0, 0), offset))
    pose[node] = (t, o0)


def blend(a, b, s):
    out = {}
    for node in set(a) | set(b):
        ta, oa = a.get(node, ((0, 0, 0), None))
        tb, ob = b.get(node, ((0, 0, 0), None))
        oa0, ob0 = oa or (0, 0, 0), ob or (0, 0, 0)
        out[node] = (tuple(x + (y - x) * s for x, y in zip(ta, tb)),
                     tuple(x + (y - x) * s for x, y in zip(oa0, ob0)) if (oa or ob) else None)
    return out


def scaled(pose, s):
    return blend({}, pose, s)


def idle(t):
    p = t / 1792.0
    c = math.sin(TAU * p)
    bob = (1 - math.cos(TAU * p)) / 2
    pose = idle_base()
    add(pose, "Leg.L", (2.5 * bob, 0, 0))
    add(pose, "Leg.R", (2.5 * bob, 0, 0))
    add(pose, "Shin.L", (-4.0 * bob, 0, 0))
    add(pose, "Shin.R", (-4.0 * bob, 0, 0))
    add(pose, "Ankle.L", (1.5 * bob, 0, 0))
    add(pose, "Ankle.R", (1.5 * bob, 0, 0))
    add(pose, "Torso", (0, 1.5 * c, 1.2 * c), (0, -0.006 * bob, 0))
    add(pose, "Head", (2.0 * math.sin(2 * TAU * p), 3.0 * c, -1.5 * c))
    add(pose, "UpperArm.L", (2.0 * c, 0, 2.5 * bob))
    add(pose, "UpperArm.R", (-2.0 * c, 0, 2.5 * bob))
    return pose


def walk(p):
    """One stride in place; p runs 0 to 1 and the stride repeats."""
    s, c = math.sin(TAU * p), math.cos(TAU * p)
    pose = {}
    add(pose, "Leg.L", (24 * s, 0, 0))
    add(pose, "Leg.R", (-24 * s, 0, 0))
    add(pose, "Shin.L", (-28 * max(0.0, -s) - 6, 0, 0))
    add(pose, "Shin.R", (-28 * max(0.0, s) - 6, 0, 0))
    add(pose, "Ankle.L", (8 * c, 0, 0))
    add(pose, "Ankle.R", (-8 * c, 0, 0))
    add(pose, "Foot.L", offset=(0, 0.03 * max(0.0, -s), 0.12 * s))
    add(pose, "Foot.R", offset=(0, 0.03 * max(0.0, s), -0.12 * s))
    add(pose, "AnkleTarget.L", (10 * s, 0, 0))
    add(pose, "AnkleTarget.R", (-10 * s, 0, 0))
    add(pose, "UpperArm.L", (-18 * s, 0, 6))
    add(pose, "UpperArm.R", (18 * s, 0, 6))
    add(pose, "Torso", (3 * abs(s), 6 * s, 2.5 * c))
    add(pose, "Head", (-2 * abs(s), -4 * s, -1.5 * c))
    return pose


WALK_RISE = (0, 0.226542 - 0.179734, 0)
WALK_SHIN_L = np.array((-0.00905042, 0.193788, -0.000515741)) - np.array((-0.000503186, 0.151649, -0.000169428))


def walk_start(t):
    s = smooth(t / 500.0)
    pose = scaled(walk(0.0), s)
    lift = math.sin(math.pi * min(t / 500.0, 1.0))
    add(pose, "Leg.R", (10 * lift, 0, 0))
    add(pose, "Shin.R", (-14 * lift, 0, 0))
    # the left foot's step is over by 458.333 ms, where its track ends
    step = math.sin(math.pi * min(t / 458.333, 1.0))
    add(pose, "Foot.L", offset=(0, 0.02 * step, 0.04 * step))
    add(pose, "Torso", (0, 4 * lift, 0), WALK_RISE, weight=1.0)
    pose["Torso"] = (pose["Torso"][0], tuple(np.asarray(WALK_RISE) * s))
    add(pose, "Shin.L", offset=tuple(WALK_SHIN_L * s))
    for f in ("Forearm.L", "Forearm.R"):
        add(pose, f, offset=(0, 0.0015 * lift, 0))
    return pose


def walk_cycle(t):
    pose = walk(t / 1083.333)
    add(pose, "Torso", offset=WALK_RISE)
    add(pose, "Shin.L", offset=tuple(WALK_SHIN_L))
    return pose


def walk_end(t):
    u = t / 1083.333
    s = smooth(u)
    pose = scaled(walk(u * 0.5), 1 - s)
    add(pose, "Torso", offset=tuple(np.asarray(WALK_RISE) * (1 - s)))
    add(pose, "Shin.L", offset=tuple(WALK_SHIN_L * (1 - s)))
    for f in ("Forearm.L", "Forearm.R"):
        add(pose, f, offset=(0, 0.0015 * math.sin(math.pi * u), 0))
    return pose


def wave(t):
    e = envelope(t, 450, 2050, 2500)
    w = math.sin(TAU * 3 * (t - 450) / 1600.0) if 450 <= t <= 2050 else 0.0
    pose = {}
    add(pose, "UpperArm.R", (50 * e, 0, 78 * e))
    add(pose, "Forearm.R", (0, 0, 25 * e * w + 20 * e), (0, 0.004 * e * w, 0))
    add(pose, "Hand.R", (0, 10 * e * w, -12 * e * w))
    for f in ("Pointer2.R", "Pinky2.R", "Pinky3.R"):
        add(pose, f, (0, 0, 25 * e * (0.5 + 0.5 * w)))
    add(pose, "UpperArm.L", (0, 0, 6 * e))
    add(pose, "Head", (-4 * e, -12 * e, 6 * e * w))
    add(pose, "Torso", (0, -6 * e, 3 * e), (0, -0.004 * e, 0))
    add(pose, "Leg.L", (3 * e, 0, -2 * e), (0, 0.002 * e, 0))
    add(pose, "Leg.R", (-2 * e, 0, 2 * e))
    add(pose, "Shin.L", (-5 * e, 0, 0), (0, 0.0, 0))
    add(pose, "Shin.R", (-3 * e, 0, 0), (0, 0.0, 0))
    add(pose, "Ankle.L", (2 * e, 0, 0))
    add(pose, "Ankle.R", (3 * e, 0, 0))
    return pose


FINGERS = ("Middle", "Pinky", "Pointer", "Thumb")


def curl(pose, hand, degrees, skip=(), thumb=None):
    for f in FINGERS:
        for k in (1, 2, 3):
            node = "%s%d.%s" % (f, k, hand)
            if f in skip:
                continue
            amount = thumb if (f == "Thumb" and thumb is not None) else degrees
            add(pose, node, (0, 0, -amount * (0.6 if k == 1 else 1.0) if f != "Thumb" else -amount * 0.5))


def explaining(t):
    e = envelope(t, 350, 1350, 1834)
    g = math.sin(TAU * 2 * t / 1834.0)
    pose = {}
    add(pose, "UpperArm.L", (35 * e + 10 * e * g, 0, 25 * e))
    add(pose, "UpperArm.R", (35 * e - 10 * e * g, 0, 25 * e))
    add(pose, "Forearm.L", (0, 0, 30 * e), (0, 0.003 * e, 0))
    add(pose, "Forearm.R", offset=(0, 0.003 * e, 0))
    add(pose, "Hand.L", (0, 25 * e * g, 0))
    add(pose, "Hand.R", (0, -25 * e * g, 0))
    for hand in ("L", "R"):
        curl(pose, hand, 20 * e * (1 + g), thumb=15 * e)
    add(pose, "Torso", (3 * e, 4 * e * g, 0), (0, -0.003 * e, 0))
    add(pose, "Head", (4 * e * g, -5 * e * g, 3 * e))
    for s in ("L", "R"):
        add(pose, "Leg." + s, (3 * e, 0, 0))
        add(pose, "Shin." + s, (-5 * e, 0, 0))
        add(pose, "Ankle." + s, (2 * e, 0, 0))
    add(pose, "AnkleTarget.L", (3 * e, 0, 0))
    add(pose, "AnkleTarget.R", (3 * e, 0, 0))
    return pose


def giggling(t):
    e = envelope(t, 400, 2800, 3334)
    sh = math.sin(TAU * 7 * t / 3334.0)
    sw = math.sin(TAU * 2 * t / 3334.0)
    pose = {}
    add(pose, "UpperArm.L", (45 * e * sw, 0, 20 * e))
    add(pose, "UpperArm.R", (-45 * e * sw, 0, 20 * e))
    add(pose, "Hand.L", (0, 40 * e * sh, 0))
    add(pose, "Hand.R", (0, -40 * e * sh, 0))
    add(pose, "Torso", (4 * e, 3 * e * sh, 5 * e * sh), (0, -0.02 * e * (0.6 + 0.4 * abs(sh)), 0))
    add(pose, "Head", (-6 * e, 6 * e * sh, -7 * e * sh))
    for s in ("L", "R"):
        add(pose, "Leg." + s, (12 * e, 0, 0))
        add(pose, "Shin." + s, (-20 * e, 0, 0), (0, 0, 0))
        add(pose, "Ankle." + s, (8 * e, 0, 0))
    add(pose, "Forearm.L", offset=(0, 0.002 * e, 0))
    add(pose, "Forearm.R", (0, 0, 0), (0, 0.002 * e, 0))
    return pose


def dancing(t):
    e = envelope(t, 300, 1850, 2250)
    beat = math.sin(TAU * 4 * t / 2250.0)
    sway = math.sin(TAU * 2 * t / 2250.0)
    pose = idle_base()
    add(pose, "UpperArm.L", (50 * e + 20 * e * sway, 0, 55 * e + 20 * e * beat))
    add(pose, "UpperArm.R", (50 * e - 20 * e * sway, 0, 55 * e + 20 * e * beat))
    add(pose, "Forearm.L", (0, 0, 35 * e * beat), (0, 0.003 * e, 0))
    add(pose, "Forearm.R", (0, 0, -35 * e * beat), (0, 0.003 * e, 0))
    add(pose, "Hand.L", (0, 30 * e * sway, 0))
    add(pose, "Hand.R", (0, -30 * e * sway, 0))
    for hand in ("L", "R"):
        curl(pose, hand, 35 * e * (1 + beat) / 2, thumb=12 * e)
    add(pose, "Torso", (0, 15 * e * sway, 6 * e * beat), (0, -0.015 * e * abs(beat), 0))
    add(pose, "Head", (6 * e * beat, -8 * e * sway, -8 * e * beat))
    for s, k in (("L", 1), ("R", -1)):
        add(pose, "Leg." + s, (10 * e * abs(beat), 0, 4 * e * k * sway))
        add(pose, "Shin." + s, (-16 * e * abs(beat), 0, 0), (0, 0.0, 0))
        add(pose, "Ankle." + s, (6 * e * abs(beat), 0, 0))
    return pose


def pointing(t):
    e = envelope(t, 400, 1450, 1917)
    pose = {}
    add(pose, "UpperArm.R", (80 * e, 0, 35 * e))
    add(pose, "Forearm.R", offset=(0, 0.003 * e, 0))
    curl(pose, "R", 80 * e, skip=("Pointer",), thumb=40 * e)
    add(pose, "Pointer2.R", (0, 0, -3 * e))
    add(pose, "Pointer1.L", (0, 0, -20 * e))
    add(pose, "Pinky1.L", (0, 0, -20 * e))
    add(pose, "UpperArm.L", (-10 * e, 0, 12 * e))
    add(pose, "Hand.L", (0, 10 * e, 0))
    add(pose, "Hand.R", (0, -20 * e, 0))
    add(pose, "Forearm.L", offset=(0, 0.002 * e, 0))
    add(pose, "Head", (-6 * e, -58 * e, 4 * e))
    add(pose, "Torso", (0, -12 * e, 3 * e), (0, -0.004 * e, 0))
    add(pose, "Leg.L", (4 * e, 0, -3 * e), (0, 0.003 * e, 0))
    add(pose, "Leg.R", (-3 * e, 0, 3 * e))
    add(pose, "Shin.L", (-8 * e, 0, 0))
    add(pose, "Shin.R", (-10 * e, 0, 0))
    add(pose, "Ankle.L", (4 * e, 0, 0))
    add(pose, "Ankle.R", (6 * e, 0, 0))
    add(pose, "AnkleTarget.L", (4 * e, 0, 0))
    add(pose, "AnkleTarget.R", (-4 * e, 0, 0))
    return pose


def thumbs_up(t):
    e = envelope(t, 250, 583, 1541.667)
    he = envelope(t, 300, 900, 1750)
    pose = idle_base()
    add(pose, "UpperArm.R", (70 * e, 0, 40 * e))
    add(pose, "UpperArm.L", (50 * e, 0, 30 * e))
    add(pose, "Forearm.R", (0, 0, 40 * e), (0, 0.002 * e, 0))
    add(pose, "Forearm.L", (0, 0, 40 * e), (0, 0.002 * e, 0))
    add(pose, "Wrist.R", (0, -30 * e, 0))
    add(pose, "Hand.L", (0, 25 * e, 0))
    add(pose, "Hand.R", (0, -25 * e, 0))
    for hand in ("L", "R"):
        curl(pose, hand, 95 * e, thumb=-40 * e)
    for s in ("L", "R"):
        add(pose, "Leg." + s, (12 * e, 0, 0))
        add(pose, "Shin." + s, (-23 * e, 0, 0))
        add(pose, "Ankle." + s, (11 * e, 0, 0))
    add(pose, "Torso", offset=(0, -0.008 * e, 0))
    add(pose, "Head", (-6 * he, 8 * he, 8 * he))
    return pose


def tummy_heart(t):
    """Four double beats per loop; the last ends with the loop."""
    beats = (667, 833), (2083, 2292), (3625, 3792), (5042, 5250)
    s = 0.0
    for a, b in beats:
        for c in (a, b):
            s = max(s, math.exp(-((t - c) / 70.0) ** 2))
    if t >= 5333.0:
        s = 0.0
    return 1.0 + 0.174 * s


def tummy_gears(t):
    """Degrees about z: a slow start, a quick swing, a settle, a hold, a swing back with three
    diminishing rebounds, then rest."""
    pts = [(0, 0), (667, -20), (1083, -112), (1417, -102), (2542, -102), (3125, 0), (3375, -25),
           (3625, 0), (3833, -6), (4000, 0), (4100, -1.6), (4166.667, 0), (5334, 0)]
    for (t0, a0), (t1, a1) in zip(pts, pts[1:]):
        if t <= t1:
            return a0 + (a1 - a0) * smooth((t - t0) / (t1 - t0))
    return 0.0


CLIP_POSES = {2: idle, 3: wave, 4: walk_start, 5: walk_cycle, 6: walk_end, 7: explaining,
              8: giggling, 9: dancing, 10: pointing, 11: thumbs_up}


def make_motion(rig):
    def motion(clip, node, prop, ms, end):
        """The value of node's prop at ms of clip, for a track whose last key is at end."""
        if clip == 12:
            if prop == "scale":
                s = tummy_heart(ms)
                return (s, s, s)
            q = qmul((1, 0, 0, 0), quat((0, 0, 1), tummy_gears(ms)))
            return tuple(qnorm(q))
        pose = CLIP_POSES[clip](ms)
        turn, offset = pose.get(node, ((0, 0, 0), None))
        bone = rig.bones[node]
        if prop == "position":
            return tuple(bone.pos + np.asarray(offset if offset is not None else (0, 0, 0)))
        x, y, z = mirror(node, turn)
        q = qmul(bone.rot, qmul(quat((1, 0, 0), x), qmul(quat((0, 1, 0), y), quat((0, 0, 1), z))))
        q = qnorm(q)
        return tuple(q if q[0] >= 0 else -q)
    return motion
