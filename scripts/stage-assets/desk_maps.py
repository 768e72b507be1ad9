"""The desk set's maps: the baked colour maps of the props, the desk's colour, light,
occlusion-roughness-metalness and normal maps, and the monitor's resting screen."""
import math

import numpy as np
from PIL import Image

import bake
import desk
import maps


def occluders():
    o = bake.Occluder
    return [
        o(desk.SCREEN_C, (0.09, desk.SCREEN_H / 2 + 0.12, desk.SCREEN_W / 2 + 0.12), owner="GLTF_plastic"),
        o((-10.62, 3.29, 8.335), (0.14, 1.1, 1.7), owner="GLTF_Material"),
        o((-10.66, 1.05, 8.335), (0.09, 1.05, 0.32), owner="GLTF_Material"),
        o(desk.KEYBOARD + np.array([0, 0.09, 0]), (0.46, 0.09, 1.25), owner="GLTF_KeyBoard_01"),
        o(desk.MOUSE + np.array([0, 0.1, 0]), (0.3, 0.1, 0.18), owner="mouse"),
        o(desk.MUG + np.array([0, 0.48, 0]), (0.36, 0.48, 0.36), owner="GLTF_M_Mug"),
        o(desk.PLANT + np.array([0, 0.42, 0]), (0.45, 0.42, 0.45), owner="GLTF_Low_PolyPlant"),
        o(desk.PLANT + np.array([0, 1.45, 0]), (0.6, 0.6, 0.6), owner="GLTF_Low_PolyPlant"),
        o(desk.HEADPHONES + np.array([-0.1, 0.0, 0]), (0.55, 0.3, 1.3), owner="GLTF_Headphones"),
    ]


OWNER = {"GLTF_Material.001": "mouse", "Material.003": "mouse", "GLTF_Material.002": "mouse",
         "GLTF_Material.004": "mouse", "GLTF_Material.005": "mouse"}


def baked(size, parts, material):
    img = bake.bake_parts(size, parts, occluders(), OWNER.get(material, material))
    return img


def to_image(rgb, alpha=None):
    a = (np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8)
    if alpha is None:
        alpha = np.full(a.shape[:2], 255, dtype=np.uint8)
    return Image.fromarray(np.dstack([a, alpha]), "RGBA")


def leaf_alpha(size):
    """Each leaf rectangle holds one pointed leaf, full at its base (V = 0, the image's lower
    edge of the rectangle)."""
    w, h = size
    alpha = np.full((h, w), 255, dtype=np.uint8)
    for r in desk.LEAF_RECTS:
        x0, y0, x1, y1 = (int(round(r[0] * w)), int(round(r[1] * h)), int(round(r[2] * w)), int(round(r[3] * h)))
        ys, xs = np.mgrid[y0:y1, x0:x1]
        u = (xs + 0.5 - x0) / (x1 - x0)
        v = 1 - (ys + 0.5 - y0) / (y1 - y0)
        half = 0.5 * np.sin(np.pi * np.clip(v, 0, 1)) ** 0.8 * (1 - 0.35 * v)
        inside = np.abs(u - 0.5) < half
        alpha[y0:y1, x0:x1] = np.where(inside, 255, 0).astype(np.uint8)
    return alpha


def desk_maps(parts):
    """Colour with the props' shadows, light map, occlusion-roughness-metalness and normals,
    all on the desk's shared layout."""
    size = 512
    occ = occluders()
    img_col = np.zeros((size, size, 3))
    img_light = np.zeros((size, size, 3))
    img_orm = np.zeros((size, size, 3))
    img_nrm = np.zeros((size, size, 3))
    img_nrm[:] = (0.5, 0.5, 1.0)
    for part in parts:
        u0, v0, u1, v1 = part.rect
        x0, x1 = int(round(u0 * size)), int(round(u1 * size))
        y0, y1 = int(round(v0 * size)), int(round(v1 * size))
        xs = (np.arange(x0, x1) + 0.5) / size
        ys = (np.arange(y0, y1) + 0.5) / size
        UU, VV = np.meshgrid((xs - u0) / (u1 - u0), 1 - (ys - v0) / (v1 - v0))
        from geom import evaluate
        P, N = evaluate(part.f, UU, VV, part.xform)
        if float(np.mean(np.sum(N * (P - np.asarray(part.outward)), axis=-1))) < 0:
            N = -N
        albedo = desk.wood(UU, VV, P, N)
        flat_p = P.reshape(-1, 3) + N.reshape(-1, 3) * 0.01
        lit = np.ones(P.shape[:-1])
        ao = np.ones(P.shape[:-1])
        for o in occ:
            lit *= np.where(o.hits(flat_p, np.broadcast_to(bake.TO_SUN, flat_p.shape)).reshape(lit.shape), 0, 1)
            local = np.abs((P - o.c) @ o.r) - o.h
            dist = np.linalg.norm(np.clip(local, 0, None), axis=-1)
            ao *= 1 - 0.55 * np.exp(-dist / 0.22)
        shade = (0.62 + 0.38 * lit) * ao
        img_col[y0:y1, x0:x1] = bake.to_srgb(albedo * shade[..., None])
        fill = bake.SKY * 0.42 + bake.SUN * 0.10 * lit[..., None]
        img_light[y0:y1, x0:x1] = bake.to_srgb(albedo * fill * ao[..., None])
        grain = desk.wood(UU, VV, P, N, base="#808080")[..., 0]
        img_orm[y0:y1, x0:x1, 0] = ao
        img_orm[y0:y1, x0:x1, 1] = 0.5 + 0.25 * (grain - grain.mean())
        img_orm[y0:y1, x0:x1, 2] = 0
        gy, gx = np.gradient(grain)
        n = np.dstack([-gx * 6, gy * 6, np.ones_like(grain)])
        n /= np.linalg.norm(n, axis=-1, keepdims=True)
        img_nrm[y0:y1, x0:x1] = n * 0.5 + 0.5
    rgb = lambda a: Image.fromarray((np.clip(a, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")
    return to_image(img_col), to_image(img_light), rgb(img_orm), rgb(img_nrm)


def screen_image():
    """The monitor at rest: a calm gradient with the app's mark in the middle."""
    w = h = 512
    y, x = np.mgrid[0:h, 0:w] / 511.0
    top, bottom = np.array([0.10, 0.14, 0.20]), np.array([0.16, 0.30, 0.22])
    img = top[None, None, :] * (1 - y[..., None]) + bottom[None, None, :] * y[..., None]
    glow = np.exp(-(((x - 0.5) / 0.35) ** 2 + ((y - 0.55) / 0.3) ** 2))
    img = img + np.array([0.35, 0.5, 0.1]) * 0.25 * glow[..., None]
    base = Image.fromarray((np.clip(img, 0, 1) * 255).astype(np.uint8), "RGB").convert("RGBA")
    c = maps.Canvas(w, h)
    c.rrect(196, 186, 316, 306, 30, (174, 231, 31, 255))
    c.rrect(220, 210, 292, 282, 18, (26, 32, 40, 255))
    c.ellipse(243, 233, 269, 259, (174, 231, 31, 255))
    mark = c.done()
    # stored upside down: the screen's V runs bottom-up (desk.monitor_parts)
    return Image.alpha_composite(base, mark).convert("RGB").transpose(Image.FLIP_TOP_BOTTOM)
