"""The robot guide: a friendly big-headed robot about 2.03 units tall, feet at 0. Rigid
parts hang on the bones of rig.py; the two hands are skinned to the hand and finger bones."""
import math

import numpy as np

import maps
from geom import Part, align_y, qmat, quat, qmul, rigid_parts, superquadric, torus, trs
from rig import ANCHORS, FINGERS, armature_matrix, build_rig, mirror_p
from surfaces import RoundedBox

# Materials in declaration order: name, glTF description (the component's adjustments are
# applied afterwards).
BLEND = "BLEND"


def srgb(h):
    v = int(h[1:], 16)
    a, r, g, b = (v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255
    return [((c / 255) ** 2.2) for c in (r, g, b)] + [a / 255]


MATERIALS = [
    ("GLTF_Lime Green Sticker", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("lime", "lime_mr"))),
    ("GLTF_iridescent Green", dict(baseColor=srgb("#ffaee71f"), metallic=0.219, roughness=0.899)),
    ("GLTF_Pink Heart", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("pink", "pink_mr"))),
    ("GLTF_Head Translucent Plastic Inner", dict(baseColor=srgb("#59e2ff23"), alphaMode=BLEND, roughness=0.26)),
    ("GLTF_Black Radiation Sticker", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("radiation", "radiation_mr"))),
    ("GLTF_Head Green Translucent Plastic", dict(baseColor=srgb("#73e2ff23"), alphaMode=BLEND, roughness=0.03)),
    ("White Plastic", dict(baseColor=srgb("#ffe7e7e7"), metallic=0.032, roughness=0.312)),
    ("GLTF_Chibi Combined.001", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("atlas", "atlas_mr"))),
    ("GLTF_Lime Green Circle", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("circle", "circle_mr"))),
    ("Black Carbon", dict(baseColor=srgb("#ff171717"), roughness=0.25)),
    ("GLTF_Green Translucent Plastic", dict(baseColor=srgb("#73aee71f"), alphaMode=BLEND, roughness=0.1)),
    ("GLTF_Inner Plastic", dict(baseColor=srgb("#59b0e700"), alphaMode=BLEND)),
    ("Light Source", dict(baseColor=srgb("#ffe7e7e7"), emissive=(1, 1, 1))),
    ("Light Source Dimmer", dict(baseColor=srgb("#ffe7e7e7"), emissive=(0.47, 1, 0.016))),
    ("Heart Material", dict(baseColor=srgb("#ff000000"), roughness=1)),
    ("GLTF_Black Absorb", dict(baseColor=srgb("#e6303030"), alphaMode=BLEND, unlit=True)),
    ("GLTF_Left Heart", dict(alphaMode=BLEND, metallic=1, roughness=1, tex=("leftheart", "leftheart_mr"))),
]

# The maps, by the component's url property, in the order the component declares them,
# with their pixel size.
MAPS = [
    ("textureData", "lime_mr", (512, 418)), ("textureData117", "circle_mr", (172, 172)),
    ("textureData115", "circle", (172, 172)), ("textureData110", "radiation_mr", (512, 487)),
    ("textureData24", "atlas", (1024, 1024)), ("textureData26", "atlas_mr", (1024, 1024)),
    ("textureData28", "atlas_normal", (1024, 1024)), ("textureData30", "atlas_glow", (1024, 1024)),
    ("textureData108", "radiation", (512, 487)), ("textureData101", "pink_mr", (512, 418)),
    ("textureData99", "pink", (512, 418)), ("textureData46", "lime", (512, 418)),
    ("textureData53", "leftheart", (512, 418)), ("textureData55", "leftheart_mr", (512, 418)),
]


def draw_maps():
    lime = maps.sticker_lime()
    pink = maps.sticker_heart()
    left = maps.sticker_heart(colour=(232, 40, 72, 255), outline=(255, 244, 248, 255))
    rad = maps.sticker_radiation()
    circle = maps.sticker_circle()
    atlas, atlas_mr, atlas_normal, atlas_glow = maps.decal_atlas()
    return {
        "lime": lime, "lime_mr": maps.metal_rough(lime.size, 0.6, lime),
        "pink": pink, "pink_mr": maps.metal_rough(pink.size, 0.5, pink),
        "leftheart": left, "leftheart_mr": maps.metal_rough(left.size, 0.5, left),
        "radiation": rad, "radiation_mr": maps.metal_rough(rad.size, 0.55, rad),
        "circle": circle, "circle_mr": maps.metal_rough(circle.size, 0.6, circle),
        "atlas": atlas, "atlas_mr": atlas_mr, "atlas_normal": atlas_normal, "atlas_glow": atlas_glow,
    }


# -- shapes of the body, in the armature's space ------------------------------------------
BODY = RoundedBox((0, 0.50, 0), (0.34, 0.23, 0.27), 3.3)
HEAD = RoundedBox((0, 1.40, 0), (0.80, 0.63, 0.60), 4.8)
CHEST = np.array([0.0, 0.450506 + 0.0953726, 0.264341])
FACE_Y = 1.38
FACE_W, FACE_H = 1.24, 1.24 / 2.02


def sphere(centre, r, nu=14, nv=8, **kw):
    return Part(superquadric((r, r, r)), trs(centre), nu, nv, **kw)


def capsule(a, b, r, e=0.45, nu=14, nv=10, **kw):
    """A rounded tube from point a to point b."""
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    length = np.linalg.norm(b - a)
    return Part(superquadric((r, length / 2 + r * 0.6, r), e_lat=e),
                trs((a + b) / 2, align_y(b - a)), nu, nv, **kw)


def ring(centre, axis_q, R, r, sx=1.0, sz=1.0, nu=24, nv=6, **kw):
    """A torus about the local z axis turned by axis_q; sx, sz stretch it into an oval."""
    m = trs(centre, axis_q) @ np.diag([sx, sz, 1, 1])
    return Part(torus(R, r), m, nu, nv, **kw)


def disc(centre, q, r, thickness, **kw):
    return Part(superquadric((r, thickness, r), e_lat=0.25), trs(centre, q), 20, 4, **kw)


FLAT_X = quat((1, 0, 0), 90)   # a ring about z turned to lie in the xz plane
FACE_Z = quat((1, 0, 0), 90)   # a disc about y turned to face +z
SIDE_X = quat((0, 0, 1), 90)   # a disc about y turned to face x


def gear(r, thickness, teeth=10):
    base = superquadric((1, thickness, 1), e_lat=0.22)

    def f(U, V):
        P, N = base(U, V)
        u = -math.pi + 2 * math.pi * U
        tooth = 1 + 0.1 * np.tanh(4 * np.sin(teeth * u))
        P = P * np.stack([r * tooth, np.ones_like(u), r * tooth], axis=-1)
        return P, None
    return f


def head_decal(axis, sign, a_range, b_range, region, lift=0.004, swap=False, **kw):
    return Part(HEAD.panel(axis, sign, a_range, b_range, lift, swap), np.eye(4), 10, 8,
                rect=region, outward=HEAD.centre, **kw)


def body_decal(axis, sign, a_range, b_range, region, lift=0.003, swap=False, **kw):
    return Part(BODY.panel(axis, sign, a_range, b_range, lift, swap), np.eye(4), 10, 8,
                rect=region, outward=BODY.centre, **kw)


def tube_decal(a, b, r, lon, lat, region, lift=0.004):
    """A sticker wrapped on the capsule from a to b: lon and lat are its angular ranges."""
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    length = np.linalg.norm(b - a)
    f = superquadric((r + lift, length / 2 + r * 0.6 + lift, r + lift), e_lat=0.45, lat=lat, lon=lon)
    return Part(f, trs((a + b) / 2, align_y(b - a)), 8, 8, rect=region)


class Model:
    def __init__(self, name, parent, mesh, materials, shadow, subsets, local=None, keys=None,
                 skin=None, children=()):
        self.name, self.parent, self.mesh, self.materials = name, parent, mesh, materials
        self.shadow, self.subsets, self.local, self.skin = shadow, subsets, local, skin
        self.keys = keys or ("POSITION", "NORMAL", "TEXCOORD_0")
        self.children = list(children)


DECAL_KEYS = ("POSITION", "NORMAL", "TEXCOORD_0", "TEXCOORD_1")
COLOR_KEYS = ("POSITION", "NORMAL", "TEXCOORD_0", "COLOR_0")
SKIN_KEYS = ("POSITION", "NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0")
A = maps.ATLAS


def hand_parts(rig, side, joint_index):
    """The palm and the three segments of four fingers, each weighted to its bone and, near
    its base, blended with the bone before it."""
    root_space = armature_matrix()
    parts = []

    def weights_for(bone, parent):
        jb, jp = joint_index[bone], joint_index[parent]

        def skin(U, V, P):
            n = U.shape[0]
            w_parent = np.clip(0.5 - V / 0.5, 0, 0.5) if parent != bone else np.zeros(n)
            joints = np.zeros((n, 4), dtype=np.uint16)
            weights = np.zeros((n, 4))
            joints[:, 0], joints[:, 1] = jb, jp
            weights[:, 0], weights[:, 1] = 1 - w_parent, w_parent
            return joints, weights
        return skin

    hand = "Hand." + side
    g = root_space @ rig.global_of(hand)
    parts.append(Part(superquadric((0.028, 0.05, 0.05), e_lat=0.5, e_lon=0.5),
                      g @ trs((0, 0.045, 0)), 12, 8, skin=weights_for(hand, hand)))
    for finger in FINGERS:
        parent = hand
        for k in range(3):
            bone = "%s%d.%s" % (finger, k + 1, side)
            length = (0.032, 0.026, 0.024)[k]
            r = 0.017 - 0.002 * k
            g = root_space @ rig.global_of(bone)
            f = superquadric((r, length / 2 + r * 0.7, r), e_lat=0.7)
            parts.append(Part(f, g @ trs((0, length / 2, 0)), 8, 6,
                              skin=weights_for(bone, parent)))
            parent = bone
    return parts


def models(rig):
    G = rig.global_of
    torso_y = 0.450506

    def p(bone, offset=(0, 0, 0)):
        return G(bone)[:3, 3] + np.asarray(offset)

    out = []
    # The skinned hands, modelled in the robot root's space.
    joint_index = {n: i for i, n in enumerate(rig.joint_order())}
    out.append(Model("HandMesh.L", "Armature", "Cube.027", [10], "caster",
                     [hand_parts(rig, "L", joint_index)], keys=SKIN_KEYS, skin="skin5"))
    out.append(Model("HandMesh.R", "Armature", "Cube.005", [10], "caster",
                     [hand_parts(rig, "R", joint_index)], keys=SKIN_KEYS, skin="skin"))

    # Head: the shell, visor rim, ear domes and rings; the face and the parts on it.
    ear = {s: np.array([0.80 * sx, 1.232, -0.045]) for s, sx in (("L", 1), ("R", -1))}
    shell = Part(superquadric(HEAD.radii, HEAD.e(), HEAD.e()), trs(HEAD.centre), 40, 28)
    rim = Part(HEAD.panel(2, 1, (-0.675, 0.675), (FACE_Y - 0.34 - HEAD.centre[1],
                                                  FACE_Y + 0.34 - HEAD.centre[1]), 0.004),
               trs((0, 0, 0)), 24, 14, outward=HEAD.centre)
    ear_rings = [ring(ear[s] * np.array([1.0, 1, 1]) - np.array([0.012 * (1 if s == "L" else -1), 0, 0]),
                      quat((0, 1, 0), 90), 0.15, 0.022, nu=20, nv=6) for s in ("L", "R")]
    ear_domes = [Part(superquadric((0.07, 0.15, 0.15), lon=(0, math.pi) if s == "L" else (-math.pi, 0)),
                      trs(ear[s]), 16, 8) for s in ("L", "R")]
    head_decals = [
        head_decal(1, 1, (-0.08, 0.08), (0.40, -0.46), A["stripe"], swap=True),
        head_decal(0, 1, (0.34, 0.46), (-0.40, -0.28), A["bolts"], swap=True),
        head_decal(0, -1, (0.34, 0.46), (-0.28, -0.40), A["bolts"], swap=True),
    ]
    # The visor's front takes the top half of the live face texture (V 0 to 0.5).
    face = Part(HEAD.panel(2, 1, (-FACE_W / 2, FACE_W / 2),
                           (FACE_Y - FACE_H / 2 - HEAD.centre[1], FACE_Y + FACE_H / 2 - HEAD.centre[1]),
                           0.009), np.eye(4), 32, 16, rect=(0, 0, 1, 0.5), outward=HEAD.centre)
    head_children = [
        Model("Face", "HeadMesh", "Cube.003", [10], "receiver", [[face]], local="none", keys=COLOR_KEYS),
        Model("Head Inner Plastic.L", "HeadMesh", "Cube.026", [4], "receiver",
              [[disc(ear["L"] - np.array([0.005, 0, 0]), SIDE_X, 0.12, 0.03)]], local="none", keys=COLOR_KEYS),
        Model("Head Inner Plastic.R", "HeadMesh", "Cube.023", [4], "receiver",
              [[disc(ear["R"] + np.array([0.005, 0, 0]), SIDE_X, 0.12, 0.03)]], local="none", keys=COLOR_KEYS),
        Model("INSTANT_103_a63d53e9-3c73-4a5f-9be4-06cfb7854fc2.001_projected", "HeadMesh", "Cube.014", [1],
              "decal", [[head_decal(0, -1, (0.0, 0.246), (-0.36, -0.06), (0, 0, 1, 1), lift=0.006, swap=True)]],
              local="none"),
        Model("INSTANT_103_a63d53e9-3c73-4a5f-9be4-06cfb7854fc2.003_projected", "HeadMesh", "Cube.020", [17],
              "decal", [[head_decal(0, 1, (0.0, 0.246), (-0.06, -0.36), (0, 0, 1, 1), lift=0.006, swap=True)]],
              local="none"),
        Model("Neck", "HeadMesh", "Sphere.012", [10], "caster",
              [[Part(superquadric((0.08, 0.05, 0.08), e_lat=0.6), trs((0, 0.75, 0)), 14, 6)]], local="none"),
        Model("Neck Ring Top", "HeadMesh", "Cube.007", [10], "receiver",
              [[ring((0, 0.762, 0), FLAT_X, 0.115, 0.02)]], local="none", keys=COLOR_KEYS),
    ]
    out.append(Model("HeadDecals", "Head", "HeadDecals", [8], "decal", [head_decals], keys=DECAL_KEYS))
    out.append(Model("HeadMesh", "Head", "HeadMesh", [10, 7, 6], "caster",
                     [[rim] + ear_rings, [shell], ear_domes], keys=COLOR_KEYS, children=head_children))

    # Legs: knee ball on the leg; shin, knee cap and boot on the ankle.
    for s, sx in (("L", 1), ("R", -1)):
        hip, knee, ankle = p("Leg." + s), p("Shin." + s), p("Ankle." + s)
        boot_c = np.array([0.2706 * sx, 0.0, 0.035])
        shin = [capsule(knee, ankle + np.array([0, 0.02, 0]), 0.062),
                Part(superquadric((0.085, 0.06, 0.11), 0.5, 0.6), trs(boot_c + np.array([0, 0.095, -0.01])), 16, 8)]
        black = [sphere(knee, 0.066)]
        sole = [Part(superquadric((0.092, 0.036, 0.125), 0.45, 0.6), trs(boot_c + np.array([0, 0.036, 0])), 16, 6)]
        decal = [Part(superquadric((0.0865, 0.0605, 0.1105), 0.5, 0.6, lat=(-0.25, 0.55),
                                   lon=(0.9, 2.2) if s == "L" else (-2.2, -0.9)),
                      trs(boot_c + np.array([0, 0.095, -0.01])), 8, 6, rect=A["chevrons"])]
        out.append(Model("AnkleDecals." + s, "Ankle." + s, "AnkleDecals." + s, [8], "decal", [decal], keys=DECAL_KEYS))
        out.append(Model("Leg.Shin." + s, "Ankle." + s, "Leg.Shin." + s, [7, 10, 2], "caster", [shin, black, sole]))
        out.append(Model("Leg.Joint." + s, "Leg." + s, {"L": "Sphere.025", "R": "Sphere.009"}[s], [10], "caster",
                         [[capsule(hip, hip + (knee - hip) * 0.75, 0.055, nu=12, nv=8)]]))

    # Arms: the upper arm on the shoulder bone, the gauntlet and its stickers on the forearm.
    for s, sx in (("L", 1), ("R", -1)):
        shoulder, elbow, wrist = p("UpperArm." + s), p("Forearm." + s), p("Wrist." + s)
        hand = p("Hand." + s)
        gauntlet = [capsule(elbow, hand, 0.062, e=0.55)]
        cuff_q = align_y(wrist - elbow)
        black = [sphere(elbow, 0.06)]
        green = [ring(wrist + (wrist - elbow) * 0.05, qmul(cuff_q, FLAT_X), 0.058, 0.016, nu=18, nv=6)]
        front = (-0.55, 0.55)
        if s == "L":
            stickers = [("ArmHeart.L", "Cylinder.014", 3, (-2.1, -1.2), (-0.25, 0.35), 0.005),
                        ("Radiation.L", "Cylinder.015", 5, (-0.45, 0.45), (-0.35, 0.45), 0.007),
                        ("RadiationBG.L", "Cylinder.013", 9, (-0.55, 0.55), (-0.45, 0.55), 0.004)]
        else:
            stickers = [("ArmHeart.R", "Cylinder.007", 3, (1.2, 2.1), (-0.25, 0.35), 0.005),
                        ("Radiation.R", "Cylinder.009", 5, (-0.45, 0.45), (-0.35, 0.45), 0.007),
                        ("RadiationBG.R", "Cylinder.008", 9, (-0.55, 0.55), (-0.45, 0.55), 0.004)]
        sticker_models = [Model(n, "Forearm." + s if s == "L" else "ForearmMesh.R", m, [mat], "decal",
                                [[tube_decal(elbow, hand, 0.062, lon, lat, (0, 0, 1, 1), lift)]],
                                local=None if s == "L" else "none")
                          for n, m, mat, lon, lat, lift in stickers]
        fm = Model("ForearmMesh." + s, "Forearm." + s, "ForearmMesh." + s, [7, 10, 2], "caster",
                   [gauntlet, black, green], children=sticker_models if s == "R" else ())
        if s == "L":
            out.extend([sticker_models[0], fm, sticker_models[1], sticker_models[2]])
        else:
            out.append(fm)
        out.append(Model("Shoulder." + s, "UpperArm." + s, {"L": "Sphere.024", "R": "Sphere.027"}[s], [10],
                         "caster", [[capsule(shoulder, elbow, 0.05, nu=12, nv=8)]]))

    # Torso: sockets, the belly dome and its core, the body shell, the heart, the neck ring.
    for s, sx in (("L", 1), ("R", -1)):
        out.append(Model("Arm Socket." + s, "Torso", {"L": "Sphere.026", "R": "Sphere.004"}[s], [10], "receiver",
                         [[sphere(p("UpperArm." + s) * np.array([0.93, 1, 1]), 0.08)]]))
    out.append(Model("Belly", "Torso", "Sphere.010", [11], "caster",
                     [[Part(superquadric((0.135, 0.135, 0.12), lon=(-math.pi / 2, math.pi / 2)),
                            trs(CHEST - np.array([0, 0, 0.02])), 20, 10)]]))
    light = Model("Belly Light Source", "Belly Gears", "Belly Light Source", [13, 14], "receiver",
                  [[ring((0, 0, 0.018), (1, 0, 0, 0), 0.07, 0.009, nu=24, nv=4)],
                   [disc((0, 0, 0.014), FACE_Z, 0.052, 0.004)]], local="none")
    out.append(Model("Belly Gears", "Torso", "Cylinder.002", [12], "receiver",
                     [[Part(gear(0.095, 0.014), trs((0, 0, 0), FACE_Z), 60, 4)]],
                     local=((-3.8147e-06, 0.0953726, 0.264341), (1, 4.48144e-08, -7.45058e-08, 1.77636e-15),
                            (0.999999, 0.999999, 1)), children=[light]))
    belt = ring((0, 0.37, 0), FLAT_X, 1.0, 0.045, sx=0.318, sz=0.253, nu=32, nv=6)
    out.append(Model("Body", "Torso", "Body", [7, 10, 15], "caster",
                     [[Part(superquadric(BODY.radii, BODY.e(), BODY.e()), trs(BODY.centre), 32, 22)],
                      [belt],
                      [Part(superquadric((0.128, 0.128, 0.012)), trs(CHEST - np.array([0, 0, 0.004])), 20, 4)]]))
    out.append(Model("Heart", "Torso", "Cube.006", [16], "receiver",
                     [[heart_part()]],
                     local=((-4.76837e-06, 0.0953731, 0.264342), (1, 0, -1.3411e-07, 0), None)))
    out.append(Model("Neck Ring Bottom", "Torso", "Neck Ring Bottom", [2, 10], "receiver",
                     [[ring((0, 0.712, 0), FLAT_X, 0.105, 0.03)],
                      [disc((0, 0.722, 0), (1, 0, 0, 0), 0.1, 0.012)]]))
    torso_decals = [
        body_decal(0, 1, (0.58 - 0.5, 0.40 - 0.5), (-0.10, 0.10), A["vents"], swap=True),
        body_decal(0, -1, (0.58 - 0.5, 0.40 - 0.5), (0.10, -0.10), A["vents"], swap=True),
        body_decal(2, -1, (0.12, -0.12), (0.0, 0.05), A["leds"]),
    ]
    out.append(Model("TorsoDecals", "Torso", "TorsoDecals", [8], "decal", [torso_decals], keys=DECAL_KEYS))
    return out


def heart_part():
    """A plump heart facing +z, about 0.1 across, in front of the gears."""
    def f(U, V):
        t = 2 * math.pi * U
        s = V
        x = 16 * np.sin(t) ** 3
        y = 13 * np.cos(t) - 5 * np.cos(2 * t) - 2 * np.cos(3 * t) - np.cos(4 * t)
        k = np.sin(math.pi * s)  # from the back point through the outline to the front point
        z = np.cos(math.pi * s)
        P = np.stack([x * 0.0032 * k, y * 0.0032 * k + 0.004, -z * 0.018 + 0.05], axis=-1)
        return P, None
    return Part(f, np.eye(4), 32, 8, outward=(0, 0.004, 0.05))


def _shift(f, d):
    def g(U, V):
        P, N = f(U, V)
        return P + np.asarray(d), N
    return g
