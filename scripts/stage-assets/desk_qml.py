"""Finishes the desk set component the asset import wrote: its switches and map properties,
the textures and materials of the set's baked look, ids that stay unique, and the models'
shadow settings."""
import qmltree
from robot_qml import qml_id

RECEIVE = "!node.reducedShadows"
BACK = "PrincipledMaterial.BackFaceCulling"
NONE = "PrincipledMaterial.NoCulling"
UNLIT = "PrincipledMaterial.NoLighting"
# The leaves are masked, with an opaque depth prepass, so no material of the set needs sorted
# transparency.
PLANT_DEPTH = "PrincipledMaterial.OpaquePrePassDepthDraw"
TINT = "Qt.rgba(Math.pow(node.bakedExposure, 1 / 2.2), Math.pow(node.bakedExposure, 1 / 2.2), " \
       "Math.pow(node.bakedExposure, 1 / 2.2), 1)"

# url property, file, in declaration order
URLS = [("textureData", "png"), ("textureData103", "png"), ("textureData47", "png"), ("textureData9", "png"),
        ("textureData45", "png"), ("textureData97", "png"), ("textureData43", "png"), ("textureData18", "png"),
        ("textureData59", "png"), ("textureData87", "jpg"), ("textureData36", "png"), ("textureData82", "png"),
        ("textureData67", "png"), ("textureData26", "png"), ("textureData31", "png"), ("textureData76", "png")]
# id, url property, indexUV, mipmapped
TEXTURES = [("_3_texture", "textureData31", 0, True), ("_12_texture", "textureData82", 0, True),
            ("_11_texture", "textureData76", 0, True), ("_2_texture", "textureData26", 0, True),
            ("_4_texture", "textureData36", 0, True), ("_13_texture", "textureData87", 0, True),
            ("_10_texture", "textureData67", 0, False), ("_14_texture", "textureData97", 0, True),
            ("_5_texture", "textureData43", 1, True), ("_1_texture", "textureData18", 0, True),
            ("_6_texture", "textureData45", 0, True), ("_15_texture", "textureData103", 0, True),
            ("_7_texture", "textureData47", 0, True), ("_0_texture", "textureData9", 0, True),
            ("_6_texture48", "textureData45", 1, True), ("_8_texture", "textureData", 1, True),
            ("_9_texture", "textureData59", 0, True)]


def baked(tex, metal, rough, cull=BACK):
    props = [("lighting", UNLIT), ("baseColor", TINT), ("baseColorMap", tex)]
    if metal is not None:
        props.append(("metalness", metal))
    props += [("roughness", rough), ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", cull)]
    return props


MATERIALS = [
    ("Wall", "wall_material", [("baseColor", '"#ff272a2b"'), ("roughness", "0.2"),
                               ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("GLTF_DeskMaterial", "gltf_DeskMaterial_material",
     [("baseColorMap", "_5_texture"), ("metalnessMap", "_6_texture"), ("roughnessMap", "_6_texture"),
      ("metalness", "1"), ("roughness", "1"), ("normalMap", "_7_texture"),
      ("occlusionMap", "_6_texture48"),
      ("emissiveMap", "_8_texture"),
      ("emissiveFactor", "Qt.vector3d(node.bakedExposure, node.bakedExposure, node.bakedExposure)"),
      ("alphaMode", "PrincipledMaterial.Opaque"), ("cullMode", BACK)]),
    ("GLTF_KeyBoard_01", "gltf_KeyBoard_01_material", baked("_10_texture", None, "0.5")),
    ("GLTF_Material.005", "gltf_Material_005_material", baked("_4_texture", "0.5", "0.5")),
    ("GLTF_Material", "gltf_Material_material", baked("_11_texture", "0.6000000238418579", "0.9130925536155701")),
    ("GLTF_Material.004", "gltf_Material_004_material", baked("_3_texture", "0.5", "0.6000000238418579")),
    ("GLTF_plastic", "gltf_plastic_material", baked("_12_texture", "0.6000000238418579", "0.800000011920929")),
    ("GLTF_Material.002", "gltf_Material_002_material", baked("_2_texture", None, "0.5785120129585266")),
    ("screen", "screen_material",
     [("lighting", UNLIT), ("baseColorMap", "_13_texture"), ("metalness", "0.20000000298023224"),
      ("roughness", "0.10000000149011612"), ("emissiveMap", "_13_texture"),
      ("emissiveFactor", "Qt.vector3d(0.8, 0.8, 0.8)"), ("alphaMode", "PrincipledMaterial.Opaque"),
      ("cullMode", NONE)]),
    ("Material.003", "material_003_material",
     [("roughness", "0.5"), ("emissiveFactor", "Qt.vector3d(1, 1, 1)"), ("alphaMode", "PrincipledMaterial.Opaque"),
      ("cullMode", BACK)]),
    ("GLTF_grey_cloth", "gltf_grey_cloth_material", baked("_14_texture", None, "0.8211145401000977")),
    ("GLTF_Material.001", "gltf_Material_001_material",
     baked("_1_texture", "0.0817694291472435", "0.45442357659339905")),
    ("GLTF_Low_PolyPlant", "gltf_Low_PolyPlant_material",
     [("lighting", UNLIT), ("baseColor", TINT), ("baseColorMap", "_15_texture"), ("roughness", "0.5"),
      ("alphaMode", "PrincipledMaterial.Mask"), ("alphaCutoff", "0.4556204378604889"),
      ("depthDrawMode", PLANT_DEPTH), ("cullMode", NONE)]),
    ("GLTF_M_Mug", "gltf_M_Mug_material", baked("_0_texture", None, "0.337801992893219")),
    ("GLTF_Headphones", "gltf_Headphones_material", baked("_9_texture", None, "0.5")),
]

# Ids that the id rule would give twice carry a number.
SPECIAL_IDS = {"root": "root69", "mouse_pad": "mouse_pad92", "ROOT": "root", "Step2": "step2_camera"}
# The importer writes poses through single precision, which moves the last digit of these
# away from the authored figures; they are written as authored.
AUTHORED_POSES = {
    "Computer Mouse": {"rotation": "Qt.quaternion(-0.118059, 0.118059, 0.697181, 0.697181)",
                       "scale": "Qt.vector3d(0.405071, 0.405071, 0.405071)"},
    "Step2": {"rotation": "Qt.quaternion(0.706262, -0.00873762, 0.707843, 0.00875728)"},
}


def finish(balsam_qml):
    imports, root = qmltree.parse(balsam_qml)
    tree = [c for c in root.children if c.kind == "Node"]
    assert len(tree) == 1 and tree[0].name == "ROOT", "expected one ROOT node"
    tree = tree[0]
    mat_ids = {name: mid for name, mid, _ in MATERIALS}
    for o in tree.walk():
        o.set("id", SPECIAL_IDS.get(o.name, qml_id(o.name)))
        for prop, value in AUTHORED_POSES.get(o.name, {}).items():
            assert o.get(prop), (o.name, prop)
            o.set(prop, value)
        if o.get("scale") == "Qt.vector3d(1, 1, 1)":
            o.remove("scale")
        if o.kind == "Model":
            mats = [m.strip().rstrip(",") for m in o.get("materials").split("\n")[1:-1]]
            assert len(mats) == 1, o.name
            o.set("castsShadows", "false")
            if o.name == "Desk Mesh":
                o.set("receivesReflections", "true")
            else:
                o.set("receivesShadows", RECEIVE)
        if o.kind == "PerspectiveCamera":
            o.set("clipNear", "0.10000000149011612")
            o.set("clipFar", "100")
            o.set("fieldOfView", "39.59775161743164")
            o.set("fieldOfViewOrientation", "PerspectiveCamera.Horizontal")
    # balsam's material ids are the rule's own; keep them and check
    for m in root.children:
        if m.kind == "PrincipledMaterial":
            assert m.id == mat_ids[m.name], (m.id, m.name)

    out = qmltree.Obj("Node")
    out.props = [("id", "node"), ("property bool reducedTranslucency", "false"),
                 ("property real bakedExposure", "1.0"), ("property bool reducedShadows", "false")]
    for u, ext in URLS:
        out.props.append(("property url " + u, '"maps/%s.%s"' % (u, ext)))
    for tid, url, uv, mip in TEXTURES:
        t = qmltree.Obj("Texture")
        t.props = [("id", tid), ("source", "node." + url)]
        if uv:
            t.props.append(("indexUV", str(uv)))
        t.props += [("generateMipmaps", "true" if mip else "false"),
                    ("mipFilter", "Texture.Linear" if mip else "Texture.None")]
        out.children.append(t)
    for name, mid, props in MATERIALS:
        m = qmltree.Obj("PrincipledMaterial")
        m.props = [("id", mid), ("objectName", '"%s"' % name)] + props
        out.children.append(m)
    out.children.append(tree)
    from robot_qml import HEADER
    return qmltree.write(["import QtQuick", "import QtQuick3D"], out, header=HEADER)
