"""Quaternions (w, x, y, z), 4 x 4 transforms and parametric surfaces with smooth normals,
from which every mesh of the stage is built."""
import math

import numpy as np


# -- rotations ----------------------------------------------------------------------------
def quat(axis, degrees):
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    h = math.radians(degrees) / 2
    return np.array([math.cos(h), *(axis * math.sin(h))])


def qmul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return np.array([w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
                     w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2])


def qnorm(q):
    q = np.asarray(q, dtype=np.float64)
    return q / np.linalg.norm(q)


def qslerp(a, b, t):
    a, b = qnorm(a), qnorm(b)
    d = float(np.dot(a, b))
    if d < 0:
        b, d = -b, -d
    if d > 0.9995:
        return qnorm(a + (b - a) * t)
    th = math.acos(d)
    return (math.sin((1 - t) * th) * a + math.sin(t * th) * b) / math.sin(th)


def qmat(q):
    w, x, y, z = qnorm(q)
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
                     [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
                     [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]])


def mat_quat(m):
    m = np.asarray(m, dtype=np.float64)
    t = m[0, 0] + m[1, 1] + m[2, 2]
    if t > 0:
        s = math.sqrt(t + 1) * 2
        q = [0.25 * s, (m[2, 1] - m[1, 2]) / s, (m[0, 2] - m[2, 0]) / s, (m[1, 0] - m[0, 1]) / s]
    elif m[0, 0] > m[1, 1] and m[0, 0] > m[2, 2]:
        s = math.sqrt(1 + m[0, 0] - m[1, 1] - m[2, 2]) * 2
        q = [(m[2, 1] - m[1, 2]) / s, 0.25 * s, (m[0, 1] + m[1, 0]) / s, (m[0, 2] + m[2, 0]) / s]
    elif m[1, 1] > m[2, 2]:
        s = math.sqrt(1 + m[1, 1] - m[0, 0] - m[2, 2]) * 2
        q = [(m[0, 2] - m[2, 0]) / s, (m[0, 1] + m[1, 0]) / s, 0.25 * s, (m[1, 2] + m[2, 1]) / s]
    else:
        s = math.sqrt(1 + m[2, 2] - m[0, 0] - m[1, 1]) * 2
        q = [(m[1, 0] - m[0, 1]) / s, (m[0, 2] + m[2, 0]) / s, (m[1, 2] + m[2, 1]) / s, 0.25 * s]
    q = qnorm(q)
    return q if q[0] >= 0 else -q


def align_y(direction):
    """The shortest rotation that turns +y onto direction."""
    d = np.asarray(direction, dtype=np.float64)
    d = d / np.linalg.norm(d)
    y = np.array([0.0, 1.0, 0.0])
    c = float(np.dot(y, d))
    if c < -0.999999:
        return np.array([0.0, 0.0, 0.0, 1.0])
    axis = np.cross(y, d)
    q = np.array([1 + c, *axis])
    return qnorm(q)


def trs(t=(0, 0, 0), q=(1, 0, 0, 0), s=(1, 1, 1)):
    m = np.eye(4)
    m[:3, :3] = qmat(q) * np.asarray(s, dtype=np.float64)
    m[:3, 3] = t
    return m


def rigid_parts(m):
    return m[:3, 3].copy(), mat_quat(m[:3, :3])


# -- surfaces -----------------------------------------------------------------------------
def _spow(v, e):
    return np.sign(v) * np.abs(v) ** e


def superquadric(radii, e_lat=1.0, e_lon=1.0, lat=(-math.pi / 2, math.pi / 2),
                 lon=(-math.pi, math.pi)):
    """A superellipsoid about the y axis, (|x/a|^(2/e_lon) + |z/c|^(2/e_lon))^(e_lon/e_lat)
    + |y/b|^(2/e_lat) = 1: e = 1 gives an ellipsoid, small e a box with rounded edges, e_lat
    small and e_lon 1 a cylinder with rounded rims. Returns f(U, V) -> (P, N) over the unit
    square, U round the axis (U = 0.5 faces +z), V from bottom to top; a point is where the
    ray from the centre at those angles meets the surface, so flat sides and round edges both
    get their share of vertices and texels."""
    a, b, c = radii
    n1, n2 = 2.0 / e_lat, 2.0 / e_lon

    def f(U, V):
        u = lon[0] + (lon[1] - lon[0]) * U
        v = lat[0] + (lat[1] - lat[0]) * V
        d = np.stack([np.cos(v) * np.sin(u) * a, np.sin(v) * b, np.cos(v) * np.cos(u) * c], axis=-1)
        x, y, z = np.abs(d[..., 0]) / a, np.abs(d[..., 1]) / b, np.abs(d[..., 2]) / c
        A = x ** n2 + z ** n2
        F = A ** (n1 / n2) + y ** n1
        r = F ** (-1.0 / n1)
        P = d * r[..., None]
        px, py, pz = np.abs(P[..., 0]) / a, np.abs(P[..., 1]) / b, np.abs(P[..., 2]) / c
        Ap = px ** n2 + pz ** n2
        with np.errstate(divide="ignore", invalid="ignore"):
            k = np.where(Ap > 1e-300, Ap ** (n1 / n2 - 1), 0.0)
            N = np.stack([k * px ** (n2 - 1) * np.sign(P[..., 0]) / a,
                          py ** (n1 - 1) * np.sign(P[..., 1]) / b,
                          k * pz ** (n2 - 1) * np.sign(P[..., 2]) / c], axis=-1)
        N = np.nan_to_num(N)
        return P, N
    return f


def patch(corner, du, dv, bulge=0.0, normal=None):
    """A flat (or gently domed) rectangle: corner + U du + V dv, lifted along its normal by
    bulge x the parabola that is 1 at its centre."""
    corner, du, dv = (np.asarray(x, dtype=np.float64) for x in (corner, du, dv))
    n = np.cross(du, dv) if normal is None else np.asarray(normal, dtype=np.float64)
    n = n / np.linalg.norm(n)

    def f(U, V):
        lift = bulge * (1 - (2 * U - 1) ** 2) * (1 - (2 * V - 1) ** 2)
        P = corner + U[..., None] * du + V[..., None] * dv + lift[..., None] * n
        return P, None
    return f


def torus(R, r, arc=(0, 2 * math.pi)):
    """A ring about the z axis in the xy plane (a mug handle, a headband)."""
    def f(U, V):
        u = arc[0] + (arc[1] - arc[0]) * U
        v = 2 * math.pi * V
        P = np.stack([(R + r * np.cos(v)) * np.cos(u), (R + r * np.cos(v)) * np.sin(u),
                      r * np.sin(v)], axis=-1)
        N = np.stack([np.cos(v) * np.cos(u), np.cos(v) * np.sin(u), np.sin(v)], axis=-1)
        return P, N
    return f


def evaluate(f, U, V, xform):
    P, N = f(U, V)
    if N is None:  # normals from the grid's tangents
        dPu = np.gradient(P, axis=1)
        dPv = np.gradient(P, axis=0)
        N = np.cross(dPu, dPv)
    lin = xform[:3, :3]
    P = P @ lin.T + xform[:3, 3]
    N = N @ np.linalg.inv(lin)
    length = np.linalg.norm(N, axis=-1, keepdims=True)
    N = np.where(length > 1e-12, N / np.maximum(length, 1e-12), np.array([0.0, 1.0, 0.0]))
    return P, N


class Part:
    """One parametric surface placed by xform, with its texture rectangle (u0, v0, u1, v1)
    in the subset's map, its vertex colour and, for skinned meshes, a weighting function."""

    def __init__(self, f, xform, nu=24, nv=16, rect=(0, 0, 1, 1), color=(1, 1, 1, 1),
                 skin=None, rect2=None, flip=False, outward=None):
        self.f, self.xform, self.nu, self.nv = f, np.asarray(xform, dtype=np.float64), nu, nv
        self.rect, self.rect2, self.color, self.skin, self.flip = rect, rect2, color, skin, flip
        self.outward = outward  # a point inside: normals are turned to face away from it

    def grid(self):
        U, V = np.meshgrid(np.linspace(0, 1, self.nu + 1), np.linspace(0, 1, self.nv + 1))
        return U, V

    def arrays(self):
        U, V = self.grid()
        P, N = evaluate(self.f, U, V, self.xform)
        flip = self.flip
        if self.outward is not None:
            flip = float(np.mean(np.sum(N * (P - np.asarray(self.outward)), axis=-1))) < 0
        if flip:
            N = -N
        u0, v0, u1, v1 = self.rect
        uv = np.stack([u0 + (u1 - u0) * U, v0 + (v1 - v0) * (1 - V)], axis=-1)
        out = {"POSITION": P.reshape(-1, 3), "NORMAL": N.reshape(-1, 3),
               "TEXCOORD_0": uv.reshape(-1, 2)}
        a0, b0, a1, b1 = self.rect2 if self.rect2 is not None else (0, 0, 1, 1)
        uv2 = np.stack([a0 + (a1 - a0) * U, b0 + (b1 - b0) * (1 - V)], axis=-1)
        out["TEXCOORD_1"] = uv2.reshape(-1, 2)
        count = P.shape[0] * P.shape[1]
        out["COLOR_0"] = np.tile(np.asarray(self.color, dtype=np.float64), (count, 1))
        if self.skin is not None:
            joints, weights = self.skin(U.reshape(-1), V.reshape(-1), P.reshape(-1, 3))
            out["JOINTS_0"], out["WEIGHTS_0"] = joints, weights
        cols = self.nu + 1
        i = np.arange(self.nv)[:, None] * cols + np.arange(self.nu)[None, :]
        a, b, c, d = i, i + 1, i + cols, i + cols + 1
        tris = np.stack([a, b, d, a, d, c], axis=-1).reshape(-1, 3)
        if flip:
            tris = tris[:, [0, 2, 1]]
        # drop triangles collapsed at the poles
        pa, pb, pc = (out["POSITION"][tris[:, k]] for k in range(3))
        area = np.linalg.norm(np.cross(pb - pa, pc - pa), axis=1)
        return out, tris[area > 1e-12]


def build_subset(parts, keys):
    """Concatenates parts into one vertex set with the attribute keys given."""
    attrs = {k: [] for k in keys}
    indices, base = [], 0
    for part in parts:
        a, tris = part.arrays()
        for k in keys:
            attrs[k].append(a[k])
        indices.append(tris + base)
        base += a["POSITION"].shape[0]
    return {k: np.concatenate(v) for k, v in attrs.items()}, np.concatenate(indices)
