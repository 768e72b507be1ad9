"""Writes the robot as glTF: maps, materials, the node tree, the hand skins and the clips."""
import numpy as np

import maps
import robot
from geom import build_subset, rigid_parts
from gltf import Gltf
from rig import ANCHORS, ARMATURE_POS, ARMATURE_ROT, armature_matrix, build_rig


def write(path, clips=None):
    rig = build_rig()
    g = Gltf()
    drawn = robot.draw_maps()
    tex_of = {}
    for prop, key, size in robot.MAPS:
        img = drawn[key]
        assert img.size == size, (key, img.size, size)
        tex_of[key] = g.texture(g.image(maps.png(img), "image/png", prop))
    mat_index = []
    for name, spec in robot.MATERIALS:
        spec = dict(spec)
        tex = spec.pop("tex", None)
        if tex:
            spec["baseColorTexture"] = (tex_of[tex[0]], 0)
            spec["metallicRoughnessTexture"] = (tex_of[tex[1]], 0)
            if tex[0] == "atlas":
                spec["normalTexture"] = (tex_of["atlas_normal"], 0)
                spec["emissiveTexture"] = (tex_of["atlas_glow"], 0)
                spec["emissive"] = (1, 1, 1)
        mat_index.append(g.material(name, spec))

    models = robot.models(rig)
    by_parent = {}

    def collect(ms):
        for m in ms:
            by_parent.setdefault(m.parent, []).append(m)
            collect(m.children)
    collect(models)

    index = {}
    armature = g.node("Armature", translation=ARMATURE_POS, rotation=ARMATURE_ROT)
    index["Armature"] = armature
    skinned = []

    def add_model(m, parent_name):
        subsets = []
        for mat, parts in zip(m.materials, m.subsets):
            attrs, idx = build_subset(parts, m.keys)
            subsets.append((mat_index[mat - 1], attrs, idx))
        mesh = g.mesh(m.mesh, subsets)
        if m.local is None and parent_name in rig.bones:
            t, q = rigid_parts(np.linalg.inv(rig.global_of(parent_name)))
            s = None
        elif isinstance(m.local, tuple):
            t, q, s = m.local
        else:
            t, q, s = None, None, None
        n = g.node(m.name, index[parent_name], translation=t, rotation=q, scale=s, mesh=mesh)
        index[m.name] = n
        if m.skin:
            skinned.append((n, m.skin))
        for c in by_parent.get(m.name, []):
            add_model(c, m.name)

    def add_bone(name, parent_name):
        b = rig.bones[name]
        index[name] = g.node(name, index[parent_name], translation=b.pos, rotation=b.rot)
        for c in b.children:
            add_bone(c, name)
        if name == "Head":
            for anchor, pos in ANCHORS:
                index[anchor] = g.node(anchor, index[name], translation=pos)
        for m in by_parent.get(name, []):
            add_model(m, name)

    for m in by_parent["Armature"]:
        add_model(m, "Armature")
    add_bone("Root", "Armature")

    root_space = armature_matrix()
    joints = rig.joint_order()
    ibms = [np.linalg.inv(root_space @ rig.global_of(j)) for j in joints]
    skins = {}
    for name in ("skin", "skin5"):
        skins[name] = g.skin(name, [index[j] for j in joints], ibms)
    for n, skin in skinned:
        g.doc["nodes"][n]["skin"] = skins[skin]
    for clip in clips or []:
        g.animation(clip.name, [(index[node], prop, np.asarray(times) / 1000.0, values)
                                for node, prop, times, values in clip.channels])
    g.write(path, "robot.bin")
    return rig, models
