"""Finishes the robot component the asset import wrote: the quality switches, the map
properties and textures in their fixed order, the materials as the robot's look defines
them, the two hand skins, shadow flags per model and the clips with their held poses."""
import re

import clips as clipdata
import qmltree

SWITCH_CULL = "node.reducedTranslucency ? PrincipledMaterial.BackFaceCulling : PrincipledMaterial.NoCulling"
BACK = "PrincipledMaterial.BackFaceCulling"
RECEIVE = "!node.reducedShadows"

# url property, texture id, in declaration order
URLS = ["textureData", "textureData117", "textureData115", "textureData110", "textureData24",
        "textureData26", "textureData28", "textureData30", "textureData108", "textureData101",
        "textureData99", "textureData46", "textureData53", "textureData55"]
TEXTURES = [("_0_texture", "textureData24"), ("_1_texture", "textureData26"), ("_2_texture", "textureData28"),
            ("_3_texture", "textureData30"), ("_10_texture", "textureData108"), ("_9_texture", "textureData101"),
            ("_8_texture", "textureData99"), ("_11_texture", "textureData110"), ("_7_texture", "textureData55"),
            ("_12_texture", "textureData115"), ("_4_texture", "textureData46"), ("_13_texture", "textureData117"),
            ("_5_texture", "textureData"), ("_6_texture", "textureData53")]


def decal(base, mr):
    return [("baseColorMap", base), ("metalnessMap", mr), ("roughnessMap", mr), ("metalness", "1"),
            ("roughness", "1"), ("alphaMode", "PrincipledMaterial.Blend"), ("cullMode", SWITCH_CULL),
            ("specularAmount", "0")]


# objectName, id, properties in the order written
MATERIALS = [
    ("GLTF_Lime Green Sticker", "gltf_Lime_Green_Sticker_material", decal("_4_texture", "_5_texture")),
    ("GLTF_iridescent Green", "gltf_iridescent_Green_material",
     [("baseColor", '"#ffaee71f"'), ("metalness", "0.2190348207950592"), ("roughness", "0.8989276885986328"),
      ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("GLTF_Pink Heart", "gltf_Pink_Heart_material", decal("_8_texture", "_9_texture")),
    ("GLTF_Head Translucent Plastic Inner", "gltf_Head_Translucent_Plastic_Inner_material",
     [("baseColor", '"#59e2ff23"'), ("roughness", "0.2600536346435547"),
      ("emissiveFactor", "Qt.vector3d(0.082364, 0.1, 0.00586361)"), ("alphaMode", "PrincipledMaterial.Blend"),
      ("opacity", "0.3499999940395355"), ("cullMode", SWITCH_CULL), ("clearcoatAmount", "0.05361929535865784"),
      ("indexOfRefraction", "1.4500000476837158")]),
    ("GLTF_Black Radiation Sticker", "gltf_Black_Radiation_Sticker_material", decal("_10_texture", "_11_texture")),
    ("GLTF_Head Green Translucent Plastic", "gltf_Head_Green_Translucent_Plastic_material",
     [("baseColor", '"#73e2ff23"'), ("roughness", "0.03217199817299843"), ("alphaMode", "PrincipledMaterial.Blend"),
      ("opacity", "0.44999998807907104"), ("cullMode", SWITCH_CULL), ("clearcoatAmount", "0.05361929535865784"),
      ("indexOfRefraction", "1.4500000476837158")]),
    ("White Plastic", "white_Plastic_material",
     [("baseColor", '"#ffe7e7e7"'), ("metalness", "0.0321715772151947"), ("roughness", "0.31233200430870056"),
      ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("GLTF_Chibi Combined.001", "gltf_Chibi_Combined_001_material",
     [("baseColorMap", "_0_texture"), ("metalnessMap", "_1_texture"), ("roughnessMap", "_1_texture"),
      ("metalness", "1"), ("roughness", "1"), ("normalMap", "_2_texture"), ("emissiveMap", "_3_texture"),
      ("emissiveFactor", "Qt.vector3d(1, 1, 1)"), ("alphaMode", "PrincipledMaterial.Blend"),
      ("cullMode", SWITCH_CULL), ("specularAmount", "0")]),
    ("GLTF_Lime Green Circle", "gltf_Lime_Green_Circle_material", decal("_12_texture", "_13_texture")),
    ("Black Carbon", "black_Carbon_material",
     [("baseColor", '"#ff171717"'), ("roughness", "0.2506702244281769"), ("alphaMode", "PrincipledMaterial.Opaque"),
      ("cullMode", BACK)]),
    ("GLTF_Green Translucent Plastic", "gltf_Green_Translucent_Plastic_material",
     [("baseColor", '"#73aee71f"'), ("roughness", "0.10000000149011612"), ("alphaMode", "PrincipledMaterial.Blend"),
      ("opacity", "0.44999998807907104"), ("cullMode", SWITCH_CULL), ("clearcoatAmount", "0.05361929535865784"),
      ("indexOfRefraction", "1.399999976158142")]),
    ("GLTF_Inner Plastic", "gltf_Inner_Plastic_material",
     [("baseColor", '"#59b0e700"'), ("emissiveFactor", "Qt.vector3d(0.296032, 0.4, 0.0120705)"),
      ("alphaMode", "PrincipledMaterial.Blend"), ("opacity", "0.3499999940395355"), ("cullMode", SWITCH_CULL)]),
    ("Light Source", "light_Source_material",
     [("baseColor", '"#ffe7e7e7"'), ("emissiveFactor", "Qt.vector3d(1.5, 1.5, 1.5)"),
      ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("Light Source Dimmer", "light_Source_Dimmer_material",
     [("baseColor", '"#ffe7e7e7"'), ("emissiveFactor", "Qt.vector3d(1.02883, 2.2, 0.035757)"),
      ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("Heart Material", "heart_Material_material",
     [("baseColor", '"#ff000000"'), ("roughness", "1"), ("alphaMode", "PrincipledMaterial.Opaque"),
      ("cullMode", BACK)]),
    ("GLTF_Black Absorb", "gltf_Black_Absorb_material",
     [("baseColor", '"#e6303030"'), ("alphaMode", "PrincipledMaterial.Blend"), ("opacity", "0.8999999761581421"),
      ("cullMode", SWITCH_CULL), ("lighting", "PrincipledMaterial.NoLighting")]),
    ("GLTF_Left Heart", "gltf_Left_Heart_material", decal("_6_texture", "_7_texture")),
]

# Shadow classes by model.
RECEIVERS = {"Face", "Head Inner Plastic.L", "Head Inner Plastic.R", "Neck Ring Top", "Arm Socket.L",
             "Arm Socket.R", "Belly Gears", "Belly Light Source", "Heart", "Neck Ring Bottom"}


def qml_id(name, suffix=""):
    """Ids of the component: the leading capital (or run of capitals before a non-letter)
    lowered, every other character that cannot stand in an identifier an underscore."""
    m = re.match(r"^([A-Z]+)(?![a-z])", name)
    if m and len(m.group(1)) > 1:
        head = m.group(1).lower()
        rest = name[len(head):]
    else:
        head, rest = name[:1].lower(), name[1:]
    return re.sub(r"[^A-Za-z0-9_]", "_", head + rest) + suffix


def clip_id(name):
    return re.sub(r"[^A-Za-z0-9_]", "_", name[:1].lower() + name[1:]) + "_timeline"


def vec(v):
    return "Qt.vector3d(%s)" % ", ".join(fmt(x) for x in v)


def quatv(q):
    return "Qt.quaternion(%s)" % ", ".join(fmt(x) for x in q)


def fmt(x):
    s = "%.6g" % x
    return "0" if s in ("-0", "0") else s


def finish(balsam_qml, clip_list, decal_models):
    imports, root = qmltree.parse(balsam_qml)
    by_kind = {}
    for c in root.children:
        by_kind.setdefault(c.kind, []).append(c)
    armature = [c for c in root.children if c.kind == "Node"]
    assert len(armature) == 1 and armature[0].name == "Armature", "expected one Armature node"
    armature = armature[0]

    # The hand skins: balsam names them by order; "skin" deforms the right hand, "skin5" the left.
    skins = {s.id: s for s in by_kind["Skin"]}
    hand_skin = {}
    for o in armature.walk():
        if o.name in ("HandMesh.L", "HandMesh.R"):
            hand_skin[o.name] = o.get("skin")
    rename = {hand_skin["HandMesh.R"]: "skin", hand_skin["HandMesh.L"]: "skin5"}
    skin_l = skins[hand_skin["HandMesh.L"]]
    skin_r = skins[hand_skin["HandMesh.R"]]
    assert skin_l.get("joints") == skin_r.get("joints"), "the hand skins must share one joint list"
    skin_r.set("id", "skin")
    skin_l.set("id", "skin5")

    for o in armature.walk():
        if o.kind != "Model":
            continue
        o.remove("castsShadows")
        o.remove("receivesShadows")
        if o.get("skin"):
            o.set("skin", rename[o.get("skin")])
        extra = []
        if o.name in decal_models:
            extra = [("castsShadows", "false"), ("receivesShadows", "false")]
        elif o.name in RECEIVERS:
            extra = [("castsShadows", "false"), ("receivesShadows", RECEIVE)]
        else:
            extra = [("receivesShadows", RECEIVE)]
        # after source/skin/materials, before child models
        o.props.extend(extra)

    # Inverse bind poses that undo exactly the rest transforms the component declares.
    poses = inverse_bind_poses(armature, skin_r.get("joints"))
    skin_r.set("inverseBindPoses", poses)
    skin_l.set("inverseBindPoses", poses)

    out = qmltree.Obj("Node")
    out.props = [("id", "node"), ("property bool reducedTranslucency", "false"),
                 ("property bool reducedShadows", "false")]
    for u in URLS:
        out.props.append(("property url " + u, '"maps/%s.png"' % u))
    for tid, url in TEXTURES:
        t = qmltree.Obj("Texture")
        t.props = [("id", tid), ("source", "node." + url), ("generateMipmaps", "true"),
                   ("mipFilter", "Texture.Linear")]
        out.children.append(t)
    mats = []
    for name, mid, props in MATERIALS:
        m = qmltree.Obj("PrincipledMaterial")
        m.props = [("id", mid), ("objectName", '"%s"' % name)] + props
        mats.append(m)
    out.children.extend(mats[:9])
    out.children.extend([skin_r, skin_l])
    out.children.extend(mats[9:])
    out.children.append(armature)
    for clip in clip_list:
        out.children.append(timeline(clip))
    imports = ["import QtQuick", "import QtQuick3D", "import QtQuick.Timeline"]
    return qmltree.write(imports, out, header=HEADER)


HEADER = ["// Generated by scripts/stage-assets/generate.py from its own glTF through the Qt Quick 3D",
          "// asset import; regenerate instead of editing (see scripts/stage-assets/README.md).", ""]


def timeline(clip):
    t = qmltree.Obj("Timeline")
    end = clip.end_frame
    t.props = [("id", clip_id(clip.name)), ("objectName", '"%s"' % clip.name),
               ("property real framesPerSecond", "1000"), ("startFrame", "0"), ("endFrame", str(end)),
               ("currentFrame", "0"), ("enabled", "false"),
               ("animations", "TimelineAnimation {\nduration: %d\nfrom: 0\nto: %d\nrunning: false\n"
                              "loops: Animation.Infinite\n}" % (end, end))]
    for tr in clip.tracks:
        g = qmltree.Obj("KeyframeGroup")
        nid = qml_id(tr.node)
        g.props = [("target", nid), ("property", '"%s"' % tr.prop)]
        if tr.held is not None:
            k = qmltree.Obj("Keyframe")
            k.props = [("frame", "0"), ("value", quatv(tr.held) if tr.prop == "rotation" else vec(tr.held))]
            g.children.append(k)
        else:
            g.props.append(("keyframeSource", '"animations/%s_%s_%d.qad"' % (nid, tr.prop, clip.index)))
        t.children.append(g)
    return t


def _numbers(text):
    return [float(v) for v in re.findall(r"-?[0-9.]+(?:e-?[0-9]+)?", text.split("(", 1)[1])]


def local_matrix(o):
    import numpy as np
    from geom import trs
    t = _numbers(o.get("position")) if o.get("position") else (0, 0, 0)
    q = _numbers(o.get("rotation")) if o.get("rotation") else (1, 0, 0, 0)
    sc = _numbers(o.get("scale")) if o.get("scale") else (1, 1, 1)
    return trs(t, q, sc)


def inverse_bind_poses(armature, joints_text):
    import numpy as np
    parent, by_id = {}, {}

    def walk(o, p):
        by_id[o.id] = o
        parent[o.id] = p
        for c in o.children:
            walk(c, o.id)
    walk(armature, None)
    rows = []
    for jid in [j.strip().rstrip(",") for j in joints_text.split("\n")[1:-1]]:
        m = np.eye(4)
        n = jid
        while n is not None:
            m = local_matrix(by_id[n]) @ m
            n = parent[n]
        inv = np.linalg.inv(m)
        vals = [("%.9g" % v) if abs(v) > 1e-9 else "0" for v in inv[:3].reshape(-1)] + ["0", "0", "0", "1"]
        rows.append("Qt.matrix4x4(%s)" % ", ".join(vals))
    return "[\n" + ",\n".join(rows) + "\n]"
