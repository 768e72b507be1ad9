"""A small glTF 2.0 writer: nodes, meshes with one primitive per material slot, materials,
embedded PNG/JPEG images, skins and animations, written as one .gltf with its buffer inline
in a side .bin file. Output is byte-for-byte deterministic for the same input."""
import json
import struct

import numpy as np

FLOAT, USHORT, UINT = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Gltf:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "quillora stage-assets"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                    "materials": [], "textures": [], "images": [], "samplers": [],
                    "accessors": [], "bufferViews": [], "buffers": [], "skins": [],
                    "animations": []}
        self.blob = bytearray()
        self.material_index = {}
        self.extensions = set()

    # -- raw data -------------------------------------------------------------------------
    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, array, kind, target=None, minmax=False):
        array = np.ascontiguousarray(array)
        ctype = {np.dtype(np.float32): FLOAT, np.dtype(np.uint16): USHORT,
                 np.dtype(np.uint32): UINT}[array.dtype]
        count = array.shape[0]
        acc = {"bufferView": self._view(array.tobytes(), target), "componentType": ctype,
               "count": count, "type": kind}
        if minmax:
            flat = array.reshape(count, -1)
            acc["min"] = [float(v) for v in flat.min(axis=0)]
            acc["max"] = [float(v) for v in flat.max(axis=0)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    # -- scene ----------------------------------------------------------------------------
    def node(self, name, parent=None, translation=None, rotation=None, scale=None, mesh=None,
             skin=None):
        n = {"name": name}
        if translation is not None and any(abs(v) > 0 for v in translation):
            n["translation"] = [float(v) for v in translation]
        if rotation is not None:  # (w, x, y, z) in, glTF wants (x, y, z, w)
            w, x, y, z = rotation
            if not (abs(w - 1) < 1e-12 and x == 0 and y == 0 and z == 0):
                n["rotation"] = [float(x), float(y), float(z), float(w)]
        if scale is not None and any(abs(v - 1) > 0 for v in scale):
            n["scale"] = [float(v) for v in scale]
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        self.doc["nodes"].append(n)
        index = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(index)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(index)
        return index

    def image(self, data, mime, name):
        self.doc["images"].append({"name": name, "mimeType": mime,
                                   "bufferView": self._view(data)})
        return len(self.doc["images"]) - 1

    def texture(self, image, mipmapped=True):
        sampler = {"magFilter": 9729, "minFilter": 9987 if mipmapped else 9729,
                   "wrapS": 10497, "wrapT": 10497}
        if sampler not in self.doc["samplers"]:
            self.doc["samplers"].append(sampler)
        self.doc["textures"].append({"source": image,
                                     "sampler": self.doc["samplers"].index(sampler)})
        return len(self.doc["textures"]) - 1

    def material(self, name, spec):
        """spec: dict with baseColor (rgba linear floats), metallic, roughness, and texture
        slots given as (texture index, texCoord)."""
        pbr = {"baseColorFactor": [float(v) for v in spec.get("baseColor", (1, 1, 1, 1))],
               "metallicFactor": float(spec.get("metallic", 0.0)),
               "roughnessFactor": float(spec.get("roughness", 1.0))}
        if "baseColorTexture" in spec:
            t, uv = spec["baseColorTexture"]
            pbr["baseColorTexture"] = {"index": t, "texCoord": uv}
        if "metallicRoughnessTexture" in spec:
            t, uv = spec["metallicRoughnessTexture"]
            pbr["metallicRoughnessTexture"] = {"index": t, "texCoord": uv}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        for slot in ("normalTexture", "occlusionTexture", "emissiveTexture"):
            if slot in spec:
                t, uv = spec[slot]
                m[slot] = {"index": t, "texCoord": uv}
        if "emissive" in spec:
            m["emissiveFactor"] = [float(v) for v in spec["emissive"]]
        if spec.get("alphaMode", "OPAQUE") != "OPAQUE":
            m["alphaMode"] = spec["alphaMode"]
            if spec["alphaMode"] == "MASK":
                m["alphaCutoff"] = float(spec["alphaCutoff"])
        if spec.get("doubleSided"):
            m["doubleSided"] = True
        if spec.get("unlit"):
            m["extensions"] = {"KHR_materials_unlit": {}}
            self.extensions.add("KHR_materials_unlit")
        self.doc["materials"].append(m)
        self.material_index[name] = len(self.doc["materials"]) - 1
        return self.material_index[name]

    def mesh(self, name, subsets):
        """subsets: list of (material index, dict of attributes, uint32 indices). The
        attributes are POSITION, NORMAL, TEXCOORD_0 and optionally TEXCOORD_1, COLOR_0,
        JOINTS_0 and WEIGHTS_0."""
        prims = []
        for material, attrs, indices in subsets:
            a = {}
            for key in ("POSITION", "NORMAL", "TEXCOORD_0", "TEXCOORD_1", "COLOR_0",
                        "JOINTS_0", "WEIGHTS_0"):
                if key not in attrs:
                    continue
                arr = attrs[key]
                if key == "JOINTS_0":
                    arr = arr.astype(np.uint16)
                else:
                    arr = arr.astype(np.float32)
                kind = {1: "SCALAR", 2: "VEC2", 3: "VEC3", 4: "VEC4"}[arr.shape[1]]
                a[key] = self.accessor(arr, kind, ARRAY_BUFFER, minmax=(key == "POSITION"))
            idx = np.asarray(indices, dtype=np.uint32).reshape(-1)
            if idx.max() < 65536:
                idx = idx.astype(np.uint16)
            prims.append({"attributes": a, "material": material,
                          "indices": self.accessor(idx, "SCALAR", ELEMENT_ARRAY_BUFFER)})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def skin(self, name, joints, inverse_binds):
        mats = np.array([np.asarray(m, dtype=np.float64).T.reshape(-1) for m in inverse_binds],
                        dtype=np.float32)  # glTF stores column-major
        self.doc["skins"].append({"name": name, "joints": list(joints),
                                  "inverseBindMatrices": self.accessor(mats, "MAT4")})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: list of (node, path, times in seconds, values); rotation values are
        (w, x, y, z) rows and are stored as glTF's (x, y, z, w)."""
        samplers, chans = [], []
        for node, path, times, values in channels:
            values = np.asarray(values, dtype=np.float64)
            if path == "rotation":
                values = values[:, [1, 2, 3, 0]]
            t = self.accessor(np.asarray(times, dtype=np.float32).reshape(-1, 1), "SCALAR",
                              minmax=True)
            v = self.accessor(values.astype(np.float32), "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": t, "output": v, "interpolation": "LINEAR"})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.doc["animations"].append({"name": name, "samplers": samplers, "channels": chans})

    def write(self, path_gltf, bin_name):
        doc = {k: v for k, v in self.doc.items() if v != []}
        if self.extensions:
            doc["extensionsUsed"] = sorted(self.extensions)
        doc["buffers"] = [{"uri": bin_name, "byteLength": len(self.blob)}]
        with open(path_gltf, "w") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
        with open(path_gltf.rsplit("/", 1)[0] + "/" + bin_name, "wb") as f:
            f.write(bytes(self.blob))
