#!/usr/bin/env python3
"""Generates the onboarding stage's 3D assets: the robot (ui/robot/), the desk set (ui/set/)
and the studio environment map, and the picture of the settings window's reticle tiles
(assets/), under the QML module folder given (by default the repository's). Run from the
repository root:

    scripts/in-env python3 scripts/stage-assets/generate.py

Each scene is written as glTF, converted by the Qt Quick 3D asset import (balsam) and
finished here; the output is the same for the same script."""
import argparse
import io
import lzma
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the folder free of caches
sys.path.insert(0, HERE)

import artwork  # noqa: E402
import clips  # noqa: E402
import desk_gltf  # noqa: E402
import desk_maps  # noqa: E402
import desk_qml  # noqa: E402
import environment  # noqa: E402
import keyframes  # noqa: E402
import maps  # noqa: E402
import motion  # noqa: E402
import rig as rigmod  # noqa: E402
import robot  # noqa: E402
import robot_gltf  # noqa: E402
import robot_qml  # noqa: E402

MODULE = os.path.join(HERE, "..", "..", "qt", "qml", "com", "bramblecove", "components")


REPO = os.path.abspath(os.path.join(HERE, "..", ".."))


def balsam(source, out, gpu=False):
    """The asset import; prefiltering a light probe renders, so it runs on a display (a
    private one when there is none)."""
    tool = shutil.which("balsam") or "/usr/lib/qt6/bin/balsam"
    args = [tool, "-o", out, source]
    env = dict(os.environ)
    if gpu:
        if not env.get("DISPLAY"):
            args = [os.path.join(REPO, "scripts", "test-launcher"), "--display", "--"] + args
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
        args[1:1] = ["--disable-generateMeshLevelsOfDetail", "--disable-generateLightmapUV",
                     "--disable-calculateTangentSpace"]
    run = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        raise SystemExit("the asset import failed on %s:\n%s" % (source, run.stdout))


def replace_dir(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)


def make_robot(dest, work):
    rig = rigmod.build_rig()
    clip_list = clips.build(motion.make_motion(rig))
    gltf = os.path.join(work, "robot.gltf")
    _, models = robot_gltf.write(gltf, clip_list)
    out = os.path.join(work, "robot")
    balsam(gltf, out)
    balsam_qml = open(os.path.join(out, "Robot.qml")).read()

    decals = set()

    def collect(ms):
        for m in ms:
            if m.shadow == "decal":
                decals.add(m.name)
            collect(m.children)
    collect(models)
    qml = robot_qml.finish(balsam_qml, clip_list, decals)

    robot_dir = os.path.join(dest, "ui", "robot")
    os.makedirs(robot_dir, exist_ok=True)
    for sub in ("maps", "meshes", "animations"):
        replace_dir(os.path.join(robot_dir, sub))
    for name in sorted(os.listdir(os.path.join(out, "meshes"))):
        shutil.copy(os.path.join(out, "meshes", name), os.path.join(robot_dir, "meshes", name))
    # The keyframe files are written here from the clips' own (thinned) keys, in the form the
    # asset import writes them.
    def write_keys(index, node, prop, frames, values):
        name = "%s_%s_%d.qad" % (robot_qml.qml_id(node), prop, index)
        kind = keyframes.QUATERNION if prop == "rotation" else keyframes.VECTOR3D
        with open(os.path.join(robot_dir, "animations", name), "wb") as f:
            f.write(keyframes.encode(kind, frames, values))
    for clip in clip_list:
        for t in clip.tracks:
            if t.held is None:
                write_keys(clip.index, t.node, t.prop, t.frames, t.values)
    # And the tracks the import stores beside the body clips that no clip names.
    for track in clips.stored(clip_list, rig):
        write_keys(*track)
    drawn = robot.draw_maps()
    for prop, key, size in robot.MAPS:
        with open(os.path.join(robot_dir, "maps", prop + ".png"), "wb") as f:
            f.write(maps.png(drawn[key]))
    with open(os.path.join(robot_dir, "Robot.qml"), "w") as f:
        f.write(qml)


DESK_MAPS = {  # url property: (material whose parts it shows, size)
    "textureData82": ("GLTF_plastic", 256), "textureData76": ("GLTF_Material", 256),
    "textureData36": ("GLTF_Material.005", 128), "textureData67": ("GLTF_KeyBoard_01", 1024),
    "textureData97": ("GLTF_grey_cloth", 512), "textureData18": ("GLTF_Material.001", 256),
    "textureData9": ("GLTF_M_Mug", 512), "textureData59": ("GLTF_Headphones", 512),
    "textureData103": ("GLTF_Low_PolyPlant", 512),
}


def make_desk(dest, work):
    gltf = os.path.join(work, "desk.gltf")
    root = desk_gltf.write(gltf)
    out = os.path.join(work, "desk")
    balsam(gltf, out)
    qml = desk_qml.finish(open(os.path.join(out, "Desk.qml")).read())
    set_dir = os.path.join(dest, "ui", "set")
    os.makedirs(set_dir, exist_ok=True)
    for sub in ("maps", "meshes"):
        replace_dir(os.path.join(set_dir, sub))
    for name in sorted(os.listdir(os.path.join(out, "meshes"))):
        shutil.copy(os.path.join(out, "meshes", name), os.path.join(set_dir, "meshes", name))
    parts = {node.material: node.parts for node, _ in root.walk() if node.parts is not None}
    images = {}
    for prop, (material, size) in DESK_MAPS.items():
        rgb = desk_maps.baked((size, size), parts[material], material)
        alpha = desk_maps.leaf_alpha((size, size)) if material == "GLTF_Low_PolyPlant" else None
        images[prop] = desk_maps.to_image(rgb, alpha)
    # The two mouse buttons share one map: the light of both, averaged.
    left = desk_maps.baked((256, 256), parts["GLTF_Material.002"], "GLTF_Material.002")
    right = desk_maps.baked((256, 256), parts["GLTF_Material.004"], "GLTF_Material.004")
    images["textureData26"] = images["textureData31"] = desk_maps.to_image((left + right) / 2)
    colour, light, orm, normal = desk_maps.desk_maps(parts["GLTF_DeskMaterial"])
    images.update(textureData43=colour, textureData=light, textureData45=orm, textureData47=normal)
    for prop, ext in desk_qml.URLS:
        path = os.path.join(set_dir, "maps", "%s.%s" % (prop, ext))
        with open(path, "wb") as f:
            f.write(maps.jpeg(desk_maps.screen_image()) if ext == "jpg" else maps.png(images[prop]))
    with open(os.path.join(set_dir, "Desk_set.qml"), "w") as f:
        f.write(qml)


ENVIRONMENT = "studio_kontrast_04_1k"


def make_environment(dest, work):
    """The light probe, prefiltered by the asset import into a half-float cube map, shipped
    packed (the build unpacks it into the module's resources under qrc:/ibl/)."""
    hdr = os.path.join(work, ENVIRONMENT + ".hdr")
    environment.write_hdr(hdr, environment.panorama())
    out = os.path.join(work, "ibl")
    balsam(hdr, out, gpu=True)
    ktx = os.path.join(out, ENVIRONMENT + ".ktx")
    if os.path.getsize(ktx) == 0:
        raise SystemExit("the asset import wrote an empty light probe")
    ibl = os.path.join(dest, "ibl")
    replace_dir(ibl)
    with open(ktx, "rb") as f:
        data = f.read()
    info = tarfile.TarInfo(ENVIRONMENT + ".ktx")
    info.size, info.mtime, info.mode = len(data), 0, 0o644
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        tar.addfile(info, io.BytesIO(data))
    with open(os.path.join(ibl, ENVIRONMENT + ".ktx.tar.xz"), "wb") as f:
        f.write(lzma.compress(raw.getvalue(), preset=9 | lzma.PRESET_EXTREME))


# The pictures the module's assets/ folder holds from this generator, beside files of its own.
ARTWORK = {"reticle_seascape.jpg": artwork.seascape}


def make_artwork(dest):
    assets = os.path.join(dest, "assets")
    os.makedirs(assets, exist_ok=True)
    for name, draw in ARTWORK.items():
        with open(os.path.join(assets, name), "wb") as f:
            f.write(maps.jpeg(draw()))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--module", default=MODULE, help="the QML module folder to write into")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        make_robot(os.path.abspath(args.module), work)
        make_desk(os.path.abspath(args.module), work)
        make_environment(os.path.abspath(args.module), work)
    make_artwork(os.path.abspath(args.module))


if __name__ == "__main__":
    main()
