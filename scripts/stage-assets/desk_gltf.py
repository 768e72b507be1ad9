"""Writes the desk set as glTF: the node tree with its models and the parked camera."""
import numpy as np

import desk
from geom import build_subset
from gltf import Gltf

# Materials in the order the set declares them.
MATERIALS = ["Wall", "GLTF_DeskMaterial", "GLTF_KeyBoard_01", "GLTF_Material.005", "GLTF_Material",
             "GLTF_Material.004", "GLTF_plastic", "GLTF_Material.002", "screen", "Material.003",
             "GLTF_grey_cloth", "GLTF_Material.001", "GLTF_Low_PolyPlant", "GLTF_M_Mug", "GLTF_Headphones"]


def write(path):
    root = desk.tree()
    g = Gltf()
    mats = {name: g.material(name, {"baseColor": (1, 1, 1, 1), "roughness": 0.5,
                                    "doubleSided": name in ("screen", "GLTF_Low_PolyPlant")})
            for name in MATERIALS}
    index = {}

    def add(node, parent, parent_global):
        glob = parent_global @ node.local()
        mesh = None
        if node.parts is not None:
            keys = ("POSITION", "NORMAL", "TEXCOORD_0") + (("TEXCOORD_1",) if node.name == "Desk Mesh" else ())
            attrs, idx = build_subset(node.parts, keys)
            if not node.own_space:
                inv = np.linalg.inv(glob)
                attrs["POSITION"] = attrs["POSITION"] @ inv[:3, :3].T + inv[:3, 3]
                n = attrs["NORMAL"] @ glob[:3, :3]
                attrs["NORMAL"] = n / np.linalg.norm(n, axis=1, keepdims=True)
            mesh = g.mesh(node.mesh, [(mats[node.material], attrs, idx)])
        s = node.s
        if s is not None and not isinstance(s, (tuple, list)):
            s = (s, s, s)
        i = g.node(node.name, parent, translation=node.t, rotation=node.q, scale=s, mesh=mesh)
        if node.camera:
            g.doc.setdefault("cameras", []).append(
                {"type": "perspective", "perspective": {"yfov": 0.6911112070083618, "znear": 0.1, "zfar": 100}})
            g.doc["nodes"][i]["camera"] = len(g.doc["cameras"]) - 1
        index[node.name] = i
        for c in node.children:
            add(c, i, glob)

    add(root, None, np.eye(4))
    g.write(path, "desk.bin")
    return root
