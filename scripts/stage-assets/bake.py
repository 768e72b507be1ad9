"""Baked light for the desk set: every texel of a part's map is a point of its surface, lit
by a sun along the key light's wide-shot direction (with the shadows of the other props), a
sky above and a warm bounce from the desk, and darkened where it meets the desk top."""
import math

import numpy as np

from geom import evaluate

# The key light of the desk framing turns by (-36, -8, 0) degrees: it shines down and away
# from the desk-framing camera's side.
def _sun():
    p, y = math.radians(-36), math.radians(-8)
    d = np.array([0.0, 0.0, -1.0])
    d = np.array([d[0], d[1] * math.cos(p) - d[2] * math.sin(p), d[1] * math.sin(p) + d[2] * math.cos(p)])
    d = np.array([d[0] * math.cos(y) + d[2] * math.sin(y), d[1], -d[0] * math.sin(y) + d[2] * math.cos(y)])
    return -d / np.linalg.norm(d)


TO_SUN = _sun()
SUN = np.array([1.0, 0.97, 0.9]) * 0.95
SKY = np.array([0.42, 0.46, 0.55])
BOUNCE = np.array([0.30, 0.25, 0.2])


class Occluder:
    """A box in set space (centre, half extents, rotation matrix) that casts baked shadows."""

    def __init__(self, centre, half, rot=np.eye(3), owner=None):
        self.c, self.h, self.r, self.owner = np.asarray(centre), np.asarray(half), np.asarray(rot), owner

    def hits(self, P, D):
        """Whether rays P + tD (t > 0) meet the box."""
        o = (P - self.c) @ self.r
        d = D @ self.r
        with np.errstate(divide="ignore", invalid="ignore"):
            inv = 1.0 / np.where(np.abs(d) < 1e-9, 1e-9, d)
        t1 = (-self.h - o) * inv
        t2 = (self.h - o) * inv
        tmin = np.max(np.minimum(t1, t2), axis=-1)
        tmax = np.min(np.maximum(t1, t2), axis=-1)
        return (tmax > np.maximum(tmin, 1e-3))


def light(P, N, occluders, owner, floor=0.0, contact=0.18):
    """Linear light arriving at points P with normals N."""
    ndl = np.clip(N @ TO_SUN, 0, None)
    lit = np.ones(P.shape[:-1])
    flat_p, flat_d = P.reshape(-1, 3) + N.reshape(-1, 3) * 0.01, np.broadcast_to(TO_SUN, (P.size // 3, 3))
    for occ in occluders:
        if occ.owner == owner:
            continue
        lit = lit * np.where(occ.hits(flat_p, flat_d).reshape(lit.shape), 0.0, 1.0)
    up = N[..., 1]
    sky = SKY[None, :] * (0.55 + 0.45 * up[..., None].clip(-1, 1))
    bounce = BOUNCE[None, :] * (0.5 - 0.5 * up[..., None].clip(-1, 1))
    height = np.clip(P[..., 1] - floor, 0, None)
    ao = 1 - 0.55 * np.exp(-height / contact)[..., None]
    out = (sky.reshape(P.shape) + bounce.reshape(P.shape)) * ao + SUN * (ndl * lit)[..., None]
    return out


def to_srgb(linear):
    return np.clip(linear, 0, 1) ** (1 / 2.2)


def bake_parts(size, parts, occluders, owner, background=(0.5, 0.5, 0.5)):
    """Renders each part's rectangle of a size x size map: albedo(part, U, V, P, N) x light.
    Returns an RGB float array in display encoding."""
    w, h = size
    img = np.zeros((h, w, 3))
    img[:] = to_srgb(np.asarray(background))
    for part in parts:
        u0, v0, u1, v1 = part.rect
        x0, x1 = int(round(u0 * w)), int(round(u1 * w))
        y0, y1 = int(round(v0 * h)), int(round(v1 * h))
        if x1 <= x0 or y1 <= y0:
            continue
        xs = (np.arange(x0, x1) + 0.5) / w
        ys = (np.arange(y0, y1) + 0.5) / h
        U = (xs - u0) / (u1 - u0)
        V = 1 - (ys - v0) / (v1 - v0)
        UU, VV = np.meshgrid(np.clip(U, 0, 1), np.clip(V, 0, 1))
        P, N = evaluate(part.f, UU, VV, part.xform)
        if part.outward is not None or part.flip:
            flip = part.flip
            if part.outward is not None:
                flip = float(np.mean(np.sum(N * (P - np.asarray(part.outward)), axis=-1))) < 0
            if flip:
                N = -N
        albedo = part.albedo(UU, VV, P, N) if callable(part.albedo) else np.broadcast_to(
            np.asarray(part.albedo, dtype=np.float64), P.shape)
        img[y0:y1, x0:x1] = to_srgb(albedo * light(P, N, occluders, owner))
    return img
