"""The robot's thirteen clips: which node properties each drives, from a keyframe file (F)
or held at one value (H), and the motion sampled on a 24-per-second key grid."""
import heapq
import math

import numpy as np

from geom import qmul, qnorm, qslerp, quat

STEP = 1000.0 / 24.0

CLIPS = ["[Action Stash]", "[Action Stash].001", "Idle", "Wave", "WalkStart", "WalkCycle", "WalkEnd",
         "Explaining", "Giggling", "Dancing", "Pointing", "ThumbsUp", "Tummy Idle"]
# The latest key of each clip, in key steps.
LAST_STEP = [46, 26, 43, 60, 12, 26, 26, 44, 80, 54, 46, 43, 128]

# node, property, codes for clips 0..12
GROUPS = [
    ("Torso", "position", "FHFFFHFFFFFF-"), ("Torso", "rotation", "FFFFFFFFFFF--"),
    ("Head", "rotation", "FFFFFFFFFFFF-"), ("UpperArm.L", "rotation", "FFFFFFFFFFFF-"),
    ("Forearm.L", "position", "FHHHFHFFFFFF-"), ("Forearm.L", "rotation", "FHHHFHF-HFHF-"),
    ("Hand.L", "rotation", "FHHHFHFFFFFF-"), ("Thumb2.L", "rotation", "-------F-F-F-"),
    ("Thumb3.L", "rotation", "FH--FHFF-F-F-"), ("Pointer1.L", "rotation", "----------F--"),
    ("Pointer2.L", "rotation", "-------F-F-F-"), ("Pointer3.L", "rotation", "-------F-F-F-"),
    ("Middle2.L", "rotation", "-------F-F-F-"), ("Middle3.L", "rotation", "-------F-F-F-"),
    ("Pinky1.L", "rotation", "----------F--"), ("Pinky2.L", "rotation", "-------F-F-F-"),
    ("Pinky3.L", "rotation", "-------F-F-F-"), ("UpperArm.R", "rotation", "FFFFFFFFFFFF-"),
    ("Forearm.R", "position", "FHHFFHFFFFFF-"), ("Forearm.R", "rotation", "FHHFFHFHHFHF-"),
    ("Wrist.R", "rotation", "-----------F-"), ("Hand.R", "rotation", "FHHFFHFFFFFF-"),
    ("Thumb1.R", "rotation", "----------F--"), ("Thumb2.R", "rotation", "-------F-FFF-"),
    ("Thumb3.R", "rotation", "-H-H-HHF-FFF-"), ("Pointer2.R", "rotation", "---F---F-FFF-"),
    ("Pointer3.R", "rotation", "-------F-F-F-"), ("Middle2.R", "rotation", "-------F-FFF-"),
    ("Middle3.R", "rotation", "-------F-FFF-"), ("Pinky1.R", "rotation", "----------F--"),
    ("Pinky2.R", "rotation", "---F---F-FFF-"), ("Pinky3.R", "rotation", "---F---F-FFF-"),
    ("Leg.L", "position", "F--FF-F---F--"), ("Leg.L", "rotation", "FFFFFFFFFFFF-"),
    ("Shin.L", "position", "FHHFFHFHHFHH-"), ("Shin.L", "rotation", "FFFFFFFFFFFF-"),
    ("Ankle.L", "rotation", "FFFFFFFFFFFF-"), ("Foot.L", "position", "FF--FFF------"),
    ("AnkleTarget.L", "rotation", "FFHHFFFFHHFH-"), ("Leg.R", "rotation", "FFFFFFFFFFFF-"),
    ("Shin.R", "position", "FFHFFFFHHFHH-"), ("Shin.R", "rotation", "FFFFFFFFFFFF-"),
    ("Ankle.R", "rotation", "FFFFFFFFFFFF-"), ("Foot.R", "position", "-F---FF------"),
    ("Foot.R", "rotation", "HHHHHHHHHHHH-"), ("AnkleTarget.R", "rotation", "HFHHHFFFHHFH-"),
    ("Heart", "scale", "------------F"), ("Belly Gears", "rotation", "------------F"),
]

V, Q = "vector", "quaternion"
ALL_BODY = list(range(12))
# node, property, value, clips
HELD = [
    ("Torso", "position", (0, 0.226542, 0), [1, 5]),
    ("Forearm.L", "position", (0.000875296, 0.202408, -0.000602581), [3]),
    ("Forearm.L", "position", (0.000875805, 0.202407, -0.000602649), [1, 5]),
    ("Forearm.L", "position", (0.000875967, 0.202407, -0.000602333), [2]),
    ("Forearm.L", "rotation", (0.996042, -0.00654707, -0.000355663, -0.0886374), [2, 10]),
    ("Forearm.L", "rotation", (0.996042, -0.00654707, -0.000355664, -0.0886374), [3, 8]),
    ("Forearm.L", "rotation", (0.996042, -0.00654708, -0.000355639, -0.0886374), [1, 5]),
    ("Hand.L", "rotation", (0.999578, -0.00382025, -1.02016e-07, -0.0287957), [1, 5]),
    ("Hand.L", "rotation", (0.999578, -0.00382026, -6.80189e-08, -0.0287957), [3]),
    ("Hand.L", "rotation", (0.999578, -0.00382026, -7.95525e-08, -0.0287957), [2]),
    ("Thumb3.L", "rotation", (0.994089, -0.00273786, -0.108228, 0.00810997), [1, 5]),
    ("Forearm.R", "position", (-0.000875331, 0.202407, -0.000602343), [2]),
    ("Forearm.R", "position", (-0.000875454, 0.202407, -0.000602304), [1, 5]),
    ("Forearm.R", "rotation", (0.996042, -0.00654707, 0.00035552, 0.0886374), [2]),
    ("Forearm.R", "rotation", (0.996042, -0.00654707, 0.000355528, 0.0886374), [8, 10]),
    ("Forearm.R", "rotation", (0.996042, -0.00654707, 0.000355551, 0.0886374), [1, 5]),
    ("Forearm.R", "rotation", (0.996042, -0.00654708, 0.00035553, 0.0886374), [7]),
    ("Hand.R", "rotation", (0.999578, -0.00382026, 6.69161e-08, 0.0287957), [2]),
    ("Hand.R", "rotation", (0.999578, -0.00382027, 5.2318e-08, 0.0287957), [1, 5]),
    ("Thumb3.R", "rotation", (0.994089, -0.0027379, 0.108228, -0.00810994), [1, 5, 6]),
    ("Thumb3.R", "rotation", (0.994089, -0.0027379, 0.108228, -0.00810996), [3]),
    ("Shin.L", "position", (-0.000503186, 0.151649, -0.000169428), [2, 11]),
    ("Shin.L", "position", (-0.000503187, 0.151649, -0.000169458), [8]),
    ("Shin.L", "position", (-0.000503878, 0.151649, -0.000169414), [7]),
    ("Shin.L", "position", (-0.00268661, 0.162414, -0.000257232), [10]),
    ("Shin.L", "position", (-0.00905042, 0.193788, -0.000515741), [1, 5]),
    ("AnkleTarget.L", "rotation", (0.707107, 3.06266e-07, 8.42937e-08, 0.707107), [2, 3, 8, 9, 11]),
    ("Shin.R", "position", (0.000503492, 0.15165, -0.000167978), [7]),
    ("Shin.R", "position", (0.000503734, 0.15165, -0.000167965), [2, 11]),
    ("Shin.R", "position", (0.000503737, 0.15165, -0.000167943), [8]),
    ("Shin.R", "position", (0.00591139, 0.178311, -0.000388776), [10]),
    ("Foot.R", "rotation", (0.5, 0.5, -0.5, -0.5), ALL_BODY),
    ("AnkleTarget.R", "rotation", (0.707107, 9.02352e-08, 1.21144e-07, -0.707107), [0, 4]),
    ("AnkleTarget.R", "rotation", (0.707107, 9.55319e-08, 1.26441e-07, -0.707107), [2, 3, 8, 9, 11]),
]

# Declared track orders where they are fixed, as (node, property[, keys]) per clip; other
# clips list their groups in the order of GROUPS.
ORDER = {
    9: [("Thumb3.R", "rotation", 18), ("Thumb2.R", "rotation", 18), ("Pointer3.R", "rotation", 46),
        ("Pointer2.R", "rotation", 18), ("Pinky3.R", "rotation", 18), ("Pinky2.R", "rotation", 18),
        ("Middle3.R", "rotation", 18), ("Middle2.R", "rotation", 50), ("Forearm.R", "position", 55),
        ("Forearm.R", "rotation", 50), ("UpperArm.R", "rotation", 44), ("Thumb3.L", "rotation", 18),
        ("Thumb2.L", "rotation", 18), ("Pointer3.L", "rotation", 18), ("Pointer2.L", "rotation", 18),
        ("Pinky3.L", "rotation", 18), ("Torso", "position", 55), ("Torso", "rotation", 47),
        ("Pinky2.L", "rotation", 18), ("Middle3.L", "rotation", 18), ("Middle2.L", "rotation", 21),
        ("Hand.L", "rotation", 55), ("Foot.R", "rotation", 1), ("UpperArm.L", "rotation", 24),
        ("Shin.R", "position", 55), ("Shin.R", "rotation", 55), ("Leg.R", "rotation", 55),
        ("Ankle.L", "rotation", 55), ("Shin.L", "position", 55), ("Shin.L", "rotation", 55),
        ("Ankle.R", "rotation", 55), ("AnkleTarget.L", "rotation", 1), ("Leg.L", "rotation", 55),
        ("Forearm.L", "position", 55), ("Forearm.L", "rotation", 55), ("AnkleTarget.R", "rotation", 1),
        ("Hand.R", "rotation", 23), ("Head", "rotation", 55)],
    10: [("Thumb3.R", "rotation", 47), ("Thumb2.R", "rotation", 47), ("Thumb1.R", "rotation", 47),
         ("Pointer2.R", "rotation", 47), ("Pinky3.R", "rotation", 47), ("Pinky2.R", "rotation", 47),
         ("Pinky1.R", "rotation", 47), ("Middle3.R", "rotation", 47), ("Middle2.R", "rotation", 47),
         ("Forearm.R", "position", 47), ("Forearm.R", "rotation", 1), ("UpperArm.R", "rotation", 47),
         ("Pointer1.L", "rotation", 47), ("Torso", "position", 47), ("Torso", "rotation", 31),
         ("Hand.L", "rotation", 47), ("Foot.R", "rotation", 1), ("UpperArm.L", "rotation", 44),
         ("Shin.R", "position", 1), ("Shin.R", "rotation", 47), ("Leg.R", "rotation", 47),
         ("Ankle.L", "rotation", 47), ("Shin.L", "position", 1), ("Shin.L", "rotation", 47),
         ("Pinky1.L", "rotation", 47), ("Ankle.R", "rotation", 47), ("AnkleTarget.L", "rotation", 47),
         ("Leg.L", "position", 36), ("Leg.L", "rotation", 47), ("Forearm.L", "position", 47),
         ("Forearm.L", "rotation", 1), ("AnkleTarget.R", "rotation", 47), ("Hand.R", "rotation", 47),
         ("Head", "rotation", 47)],
    11: [("Thumb3.R", "rotation", 26), ("Thumb2.R", "rotation", 26), ("Pointer3.R", "rotation", 26),
         ("Pointer2.R", "rotation", 26), ("Pinky3.R", "rotation", 26), ("Pinky2.R", "rotation", 26),
         ("Middle3.R", "rotation", 26), ("Middle2.R", "rotation", 30), ("Forearm.R", "position", 38),
         ("Forearm.R", "rotation", 27), ("UpperArm.R", "rotation", 26), ("Thumb3.L", "rotation", 23),
         ("Thumb2.L", "rotation", 23), ("Pointer3.L", "rotation", 26), ("Pointer2.L", "rotation", 23),
         ("Pinky3.L", "rotation", 23), ("Torso", "position", 31), ("Pinky2.L", "rotation", 23),
         ("Middle3.L", "rotation", 23), ("Middle2.L", "rotation", 25), ("Hand.L", "rotation", 29),
         ("Foot.R", "rotation", 1), ("UpperArm.L", "rotation", 30), ("Shin.R", "position", 1),
         ("Shin.R", "rotation", 31), ("Leg.R", "rotation", 31), ("Ankle.L", "rotation", 31),
         ("Shin.L", "position", 1), ("Shin.L", "rotation", 31), ("Wrist.R", "rotation", 38),
         ("Ankle.R", "rotation", 31), ("AnkleTarget.L", "rotation", 1), ("Leg.L", "rotation", 31),
         ("Forearm.L", "position", 38), ("Forearm.L", "rotation", 31), ("AnkleTarget.R", "rotation", 1),
         ("Hand.R", "rotation", 36), ("Head", "rotation", 29)],
    12: [("Heart", "scale", 119), ("Belly Gears", "rotation", 60)],
}
# The last key step of a track where it ends before its clip: ThumbsUp's tracks but the
# head's end at 1541.667 ms; one WalkStart track at 458.333 ms; the gears at 4166.667 ms.
EARLY_END = {(11, None): 37, (11, ("Head", "rotation")): 43, (4, ("Foot.L", "position")): 11,
             (0, ("Foot.L", "position")): 11, (12, ("Belly Gears", "rotation")): 100}


class Track:
    def __init__(self, node, prop, frames=None, values=None, held=None):
        self.node, self.prop, self.frames, self.values, self.held = node, prop, frames, values, held


class Clip:
    def __init__(self, index, name):
        self.index, self.name, self.tracks = index, name, []

    @property
    def channels(self):
        """glTF channels, held tracks as two equal keys (the component turns them into one
        inline keyframe)."""
        out = []
        end = LAST_STEP[self.index] * STEP
        for t in self.tracks:
            if t.held is not None:
                out.append((t.node, t.prop, [0.0, end], [t.held, t.held]))
            else:
                out.append((t.node, t.prop, t.frames, t.values))
        return out

    @property
    def end_frame(self):
        return int(math.ceil(LAST_STEP[self.index] * STEP - 1e-6))


def held_value(node, prop, clip):
    for n, p, value, clips in HELD:
        if n == node and p == prop and clip in clips:
            return value
    return None


def key_steps(last, keys):
    """keys grid points from 0 to last, spread evenly, always both ends."""
    if keys >= last + 1:
        return list(range(last + 1))
    return sorted({int(round(i * last / (keys - 1))) for i in range(keys)})


def groups_of(clip):
    if clip in ORDER:
        return [(n, p, k) for n, p, k in ORDER[clip]]
    return [(n, p, None) for n, p, codes in GROUPS if codes[clip] != "-"]


def build(motion):
    """motion(clip, node, prop, ms) -> value; returns the thirteen clips."""
    out = []
    for ci, name in enumerate(CLIPS):
        clip = Clip(ci, name)
        for node, prop, keys in groups_of(ci):
            code = [c for n, p, c in GROUPS if n == node and p == prop][0][ci]
            if code == "H":
                value = held_value(node, prop, ci)
                assert value is not None, (name, node, prop)
                clip.tracks.append(Track(node, prop, held=value))
                continue
            assert code == "F", (name, node, prop)
            last = EARLY_END.get((ci, (node, prop)), EARLY_END.get((ci, None), LAST_STEP[ci]))
            if ci == 0:
                # The first stash is the walk's start and then its last pose, held.
                steps = key_steps(last if (node, prop) == ("Foot.L", "position") else 12, 13) + [LAST_STEP[0]]
                src = 4
            else:
                steps = key_steps(last, keys if keys else last + 1)
                src = 5 if ci == 1 else ci
            frames = [s * STEP for s in steps]
            end = min(frames[-1], LAST_STEP[src] * STEP)
            values = [motion(src, node, prop, min(f, end), end) for f in frames]
            clip.tracks.append(Track(node, prop, frames, values))
        out.append(clip)
    thin(out)
    return out


# The keys the clips' files hold in all, by value type; the clips whose track lists fix each
# track's keys (ORDER) keep theirs, and the others give up the keys they need least.
VECTOR_KEYS, QUATERNION_KEYS = 1786, 7266


def interpolate(prop, a, b, s):
    if prop == "rotation":
        return qslerp(a, b, s)
    return np.asarray(a) + (np.asarray(b) - np.asarray(a)) * s


def deviation(prop, a, b):
    """How far two values lie apart: a distance for vectors, the turn between them in degrees."""
    if prop == "rotation":
        d = min(1.0, abs(float(np.dot(qnorm(a), qnorm(b)))))
        return math.degrees(2 * math.acos(d))
    return float(np.linalg.norm(np.asarray(a) - np.asarray(b)))


def thin(clip_list):
    """Drops grid keys from the clips without a fixed track list, the key whose loss moves its
    track least first (measured on every grid key between the neighbours that stay), until the
    files hold VECTOR_KEYS and QUATERNION_KEYS keys. A track's first and last keys stay. The
    second stash copies WalkCycle's keys and the first stash WalkStart's, then its held end, so
    a key dropped there counts twice."""
    def kind(t):
        return "q" if t.prop == "rotation" else "v"

    in_files = {"v": 0, "q": 0}
    for clip in clip_list:
        for t in clip.tracks:
            if t.held is None:
                in_files[kind(t)] += len(t.frames)
    excess = {"v": in_files["v"] - VECTOR_KEYS, "q": in_files["q"] - QUATERNION_KEYS}
    copies = {1: 5, 0: 4}
    free = [c for c in clip_list if c.index not in ORDER and c.index not in copies]
    tracks = [t for c in free for t in c.tracks if t.held is None]
    weight = {id(t): 2 if c.index in copies.values() else 1 for c in free for t in c.tracks}
    kept = {id(t): list(range(len(t.frames))) for t in tracks}

    def cost(t, i):
        keys = kept[id(t)]
        a, b = keys[i - 1], keys[i + 1]
        fa, fb = t.frames[a], t.frames[b]
        return max(deviation(t.prop, t.values[j],
                             interpolate(t.prop, t.values[a], t.values[b], (t.frames[j] - fa) / (fb - fa)))
                   for j in range(a + 1, b))

    heap = []
    for n, t in enumerate(tracks):
        for i in range(1, len(t.frames) - 1):
            heapq.heappush(heap, (cost(t, i), n, kept[id(t)][i]))
    while heap and (excess["v"] > 0 or excess["q"] > 0):
        c, n, key = heapq.heappop(heap)
        t = tracks[n]
        keys = kept[id(t)]
        if key not in keys:
            continue
        i = keys.index(key)
        if i == 0 or i == len(keys) - 1 or cost(t, i) != c:
            continue
        if weight[id(t)] > excess[kind(t)]:
            continue
        excess[kind(t)] -= weight[id(t)]
        del keys[i]
        for j in (i - 1, i):
            if 0 < j < len(keys) - 1:
                heapq.heappush(heap, (cost(t, j), n, keys[j]))
    assert excess == {"v": 0, "q": 0}, excess
    for t in tracks:
        t.frames = [t.frames[i] for i in kept[id(t)]]
        t.values = [t.values[i] for i in kept[id(t)]]
    for copy, source in copies.items():
        originals = {(t.node, t.prop): t for t in clip_list[source].tracks}
        for t in clip_list[copy].tracks:
            if t.held is None:
                s = originals[(t.node, t.prop)]
                end = 1 if copy == 0 else 0
                t.frames = s.frames + t.frames[len(t.frames) - end:]
                t.values = s.values + t.values[len(t.values) - end:]


# Bones whose position no clip keys; the import stores their rest position with every body clip.
STORED_POSITIONS = ["Head", "UpperArm.L", "UpperArm.R", "Hand.L", "Hand.R", "Leg.R", "Ankle.L", "Ankle.R"]


def stored(clip_list, rig):
    """The tracks the import stores beside the body clips that no clip names, as (clip index,
    node, property, frames, values): each body clip's copy of the accessory clip's belly-gear and
    heart motion, and the rest positions of the bones above over the clip's length."""
    accessory = {(t.node, t.prop): t for t in clip_list[12].tracks}
    out = []
    for clip in clip_list[:12]:
        for node, prop in (("Belly Gears", "rotation"), ("Heart", "scale")):
            t = accessory[(node, prop)]
            out.append((clip.index, node, prop, t.frames, t.values))
        end = LAST_STEP[clip.index] * STEP
        for node in STORED_POSITIONS:
            rest = tuple(float(c) for c in rig.bones[node].pos)
            out.append((clip.index, node, "position", [0.0, end], [rest, rest]))
    return out

