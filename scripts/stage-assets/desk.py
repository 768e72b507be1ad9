"""The desk set: a desk top the robot stands on, a monitor, a compact keyboard, a mouse on its
pad, headphones, a coffee mug, a potted plant, a back wall and a parked camera. Geometry is
laid out in the set's own space (y up, props standing on y = 0) and carried into each
model's space through its chain of group nodes; the props' light is baked into their maps."""
import math

import numpy as np

import bake
from geom import Part, patch, qmat, quat, superquadric, torus, trs

X90 = (0.707107, 0.707107, 0, 0)      # +90 degrees about x
XM90 = (0.707107, -0.707107, 0, 0)    # -90 degrees about x


class SNode:
    def __init__(self, name, t=None, q=None, s=None, children=(), material=None, parts=None,
                 camera=False, mesh=None, own_space=False):
        self.name, self.t, self.q, self.s = name, t, q, s
        self.own_space = own_space  # the mesh is modelled in the model's space, not the set's
        self.children = list(children)
        self.material, self.parts, self.camera, self.mesh = material, parts, camera, mesh

    def local(self):
        s = self.s
        if s is not None and not isinstance(s, (tuple, list)):
            s = (s, s, s)
        return trs(self.t if self.t is not None else (0, 0, 0), self.q if self.q is not None else (1, 0, 0, 0),
                   s if s is not None else (1, 1, 1))

    def walk(self, parent=np.eye(4)):
        g = parent @ self.local()
        yield self, g
        for c in self.children:
            yield from c.walk(g)


def rbox(centre, half, e=0.25, q=(1, 0, 0, 0), nu=16, nv=10, albedo=(0.5, 0.5, 0.5), **kw):
    p = Part(superquadric(half, e, e), trs(centre, q), nu, nv, **kw)
    p.albedo = albedo
    return p


def cyl(centre, r, h, e=0.2, q=(1, 0, 0, 0), nu=24, nv=8, albedo=(0.5, 0.5, 0.5), **kw):
    p = Part(superquadric((r, h, r), e, 1.0), trs(centre, q), nu, nv, **kw)
    p.albedo = albedo
    return p


def flat(corner, du, dv, albedo, rect, nu=1, nv=1, **kw):
    p = Part(patch(corner, du, dv), np.eye(4), nu, nv, rect=rect, **kw)
    p.albedo = albedo
    return p


def srgb_lin(hexstr):
    v = int(hexstr[1:], 16)
    return np.array([((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0]) ** 2.2


def grid_rects(n, cols, rows, area=(0, 0, 1, 1), pad=0.004):
    """n rectangles laid out in a cols x rows grid inside area."""
    x0, y0, x1, y1 = area
    w, h = (x1 - x0) / cols, (y1 - y0) / rows
    return [(x0 + (i % cols) * w + pad, y0 + (i // cols) * h + pad, x0 + (i % cols + 1) * w - pad,
             y0 + (i // cols + 1) * h - pad) for i in range(n)]


# -- the props in set space ----------------------------------------------------------------
MONITOR = np.array([-10.2832, 0, 8.33491])
SCREEN_C = np.array([-10.40, 3.29, 8.33491])
SCREEN_W, SCREEN_H = 5.5, 3.1


def monitor_parts():
    dark, alu = srgb_lin("#2a2d33"), srgb_lin("#a7adb4")
    bezel = [rbox(SCREEN_C, (0.07, SCREEN_H / 2 + 0.12, SCREEN_W / 2 + 0.12), e=0.18, nu=20, nv=12, albedo=dark,
                  rect=(0, 0, 1, 1))]
    screen = [flat(SCREEN_C + np.array([0.072, SCREEN_H / 2, SCREEN_W / 2]), (0, 0, -SCREEN_W), (0, -SCREEN_H, 0),
                   (1, 1, 1), (0, 0, 1, 1))]
    # The screen's V runs up the screen: row 0 of a map lands at its bottom edge. The live
    # screen's item draws its picture flipped for it, and the resting picture is stored upside
    # down (desk_maps.screen_image).
    stand = [rbox(np.array([-10.62, 3.29, 8.335]), (0.14, 1.1, 1.7), e=0.35, albedo=alu, rect=(0, 0, 0.5, 0.5)),
             rbox(np.array([-10.66, 1.05, 8.335]), (0.09, 1.05, 0.32), e=0.3, albedo=alu, rect=(0.5, 0, 1, 0.5)),
             rbox(np.array([-10.45, 0.045, 8.335]), (0.75, 0.045, 1.15), e=0.25, albedo=alu, rect=(0, 0.5, 1, 1))]
    return bezel, screen, stand


KEYBOARD = np.array([-9.09197, 0, 7.85714])
KEY_COLS, KEY_ROWS, KEY_PITCH = 15, 5, 0.158


def keyboard_parts():
    base_al = srgb_lin("#c9cdd2")
    cap_al = srgb_lin("#f1f1ee")
    legend_al = srgb_lin("#5b6068")
    parts = [rbox(KEYBOARD + np.array([0, 0.055, 0]), (0.46, 0.055, 1.25), e=0.2, nu=20, nv=8, albedo=base_al,
                  rect=(0.0, 0.0, 1.0, 0.25))]
    rects = grid_rects(KEY_COLS * KEY_ROWS, 16, 5, area=(0, 0.25, 1, 1))
    n = 0
    for row in range(KEY_ROWS):
        x = KEYBOARD[0] + 0.33 - row * KEY_PITCH   # the front row is the one nearest the user (+x)
        for col in range(KEY_COLS):
            if row == 0 and 4 <= col <= 10:
                if col != 4:
                    continue
                z0 = KEYBOARD[2] + 1.16 - col * KEY_PITCH
                z1 = KEYBOARD[2] + 1.16 - 10 * KEY_PITCH
                zc, half = (z0 + z1) / 2, (z0 - z1) / 2 + 0.065
            else:
                zc, half = KEYBOARD[2] + 1.16 - col * KEY_PITCH, 0.065
            legend = (row, col) != (0, 4)

            def albedo(U, V, P, N, legend=legend, zc=zc, x=x):
                a = np.broadcast_to(cap_al, P.shape).copy()
                if legend:
                    top = N[..., 1] > 0.8
                    mark = (np.abs(P[..., 2] - zc - 0.02) < 0.018) & (np.abs(P[..., 0] - x + 0.015) < 0.026)
                    a[top & mark] = legend_al
                return a
            parts.append(rbox(np.array([x, 0.145, zc]), (0.062, 0.038, half), e=0.3, nu=8, nv=4, albedo=albedo,
                              rect=rects[n]))
            n += 1
    return parts


MOUSE = np.array([-7.24113, 0, 5.28072])


def mouse_parts():
    shell = srgb_lin("#e9eaec")
    grey = srgb_lin("#8d939b")
    c = MOUSE + np.array([0, 0.0, 0])
    body = superquadric((0.32, 0.2, 0.19), 0.8, 0.8, lat=(0.0, math.pi / 2))
    base = Part(body, trs(c), 20, 8, rect=(0, 0, 1, 1))
    base.f = _lat_range(body, 0.0, 0.55)
    base.albedo = shell
    # the buttons are the front of the shell's top, split down the middle
    left = Part(superquadric((0.322, 0.202, 0.192), 0.8, 0.8, lat=(0.55 * math.pi / 2, math.pi / 2 * 0.999),
                             lon=(-math.pi, -math.pi / 2 - 0.05)), trs(c), 10, 6, rect=(0, 0, 1, 1))
    right = Part(superquadric((0.322, 0.202, 0.192), 0.8, 0.8, lat=(0.55 * math.pi / 2, math.pi / 2 * 0.999),
                              lon=(-math.pi / 2 + 0.05, 0.0)), trs(c), 10, 6, rect=(0, 0, 1, 1))
    # the shell's axes: x along the mouse, the buttons toward -x
    left.albedo = right.albedo = shell
    back = Part(superquadric((0.321, 0.201, 0.191), 0.8, 0.8, lat=(0.55 * math.pi / 2, math.pi / 2 * 0.999),
                             lon=(0.0, math.pi)), trs(c), 14, 6, rect=(0, 0, 1, 1))
    back.albedo = shell
    wheel = cyl(c + np.array([-0.2, 0.17, 0]), 0.05, 0.018, e=0.5, q=quat((1, 0, 0), 90), nu=16, nv=6, albedo=grey,
                rect=(0, 0, 1, 1))
    led = cyl(c + np.array([0.18, 0.17, 0]), 0.035, 0.004, e=0.3, nu=12, nv=3, albedo=(1, 1, 1))
    return [base, back], [led], [left], [right], [wheel]


def _lat_range(f, a, b):
    def g(U, V):
        return f(U, a + (b - a) * V)
    return g


MOUSE_PAD = np.array([-7.05783, 0.00843691, 4.62033])


def mouse_pad_parts():
    def cloth(U, V, P, N):
        rng = np.random.RandomState(7)
        noise = rng.uniform(-1, 1, size=(64, 64))
        iu = (np.clip(U, 0, 0.9999) * 64).astype(int)
        iv = (np.clip(V, 0, 0.9999) * 64).astype(int)
        base = srgb_lin("#3b3f46")
        edge = (np.minimum(np.minimum(U, 1 - U), np.minimum(V, 1 - V)) < 0.02)
        a = base * (1 + 0.06 * noise[iv, iu])[..., None]
        a[edge] = srgb_lin("#23262b")
        return a
    top = rbox(MOUSE_PAD + np.array([0, 0.012, 0]), (0.95, 0.012, 1.15), e=0.12, nu=24, nv=6, rect=(0, 0, 1, 1))
    top.albedo = cloth
    return [top]


HEADPHONES = np.array([0.0, 0.311932, 0.0])


def headphone_parts():
    black, cushion, lime = srgb_lin("#26282c"), srgb_lin("#43464c"), srgb_lin("#aee71f")
    c = HEADPHONES
    cups = []
    for k, dz in enumerate((-0.95, 0.95)):
        cups.append(cyl(c + np.array([0, 0.0, dz]), 0.55, 0.22, e=0.5, q=quat((1, 0, 0), 90), albedo=black,
                        rect=(0.5 * k, 0, 0.5 * k + 0.5, 0.4)))
        cups.append(cyl(c + np.array([0, 0.0, dz - 0.24 * np.sign(dz)]), 0.46, 0.08, e=0.6, q=quat((1, 0, 0), 90),
                        albedo=cushion, rect=(0.5 * k, 0.4, 0.5 * k + 0.5, 0.6)))
        cups.append(cyl(c + np.array([0, 0.0, dz + 0.225 * np.sign(dz)]), 0.2, 0.01, e=0.3, q=quat((1, 0, 0), 90),
                        albedo=lime, rect=(0.5 * k, 0.6, 0.5 * k + 0.25, 0.7)))
    band = Part(torus(1.05, 0.09, arc=(0.15, math.pi - 0.15)), trs(c + np.array([-0.2, -0.25, 0]),
                                                                  quat((0, 1, 0), 90)) @ np.diag([1, 0.35, 1, 1]),
                40, 8, rect=(0, 0.7, 1, 1))
    band.albedo = black
    return cups + [band]


MUG = np.array([-11.1673, 0, 11.5584])


def mug_parts():
    white, lime, coffee = srgb_lin("#f3f1ec"), srgb_lin("#aee71f"), srgb_lin("#4a2c1a")

    def body_al(U, V, P, N):
        a = np.broadcast_to(white, P.shape).copy()
        band = (P[..., 1] > 0.42) & (P[..., 1] < 0.58)
        a[band] = lime
        return a
    body = cyl(MUG + np.array([0, 0.48, 0]), 0.4, 0.48, e=0.15, nu=32, nv=12, albedo=body_al, rect=(0, 0, 1, 0.6))
    inner = cyl(MUG + np.array([0, 0.5, 0]), 0.36, 0.45, e=0.15, nu=24, nv=6, albedo=srgb_lin("#d8d4cc"),
                rect=(0, 0.6, 0.5, 0.8), flip=True)
    top = cyl(MUG + np.array([0, 0.82, 0]), 0.355, 0.005, e=0.2, nu=24, nv=3, albedo=coffee, rect=(0.5, 0.6, 1, 0.8))
    handle = Part(torus(0.22, 0.055, arc=(-math.pi / 2, math.pi / 2)), trs(MUG + np.array([0.0, 0.5, 0.39]),
                                                                        quat((0, 1, 0), -90)),
                  20, 8, rect=(0, 0.8, 1, 1))
    handle.albedo = white
    return [body, inner, top, handle]


PLANT = np.array([-10.6018, 0, 3.67143])
LEAF_RECTS = grid_rects(12, 4, 3, area=(0, 0, 1, 0.75), pad=0.0)


def plant_parts():
    pot_al = srgb_lin("#e8e4dc")
    soil = srgb_lin("#3d2a1e")
    pot = cyl(PLANT + np.array([0, 0.42, 0]), 0.5, 0.42, e=0.25, nu=28, nv=8, albedo=pot_al, rect=(0, 0.75, 0.6, 1))
    earth = cyl(PLANT + np.array([0, 0.8, 0]), 0.45, 0.01, e=0.2, nu=20, nv=3, albedo=soil, rect=(0.6, 0.75, 1, 1))
    leaves = []
    for k in range(12):
        a = k * 2.399963
        tilt = 25 + 30 * ((k * 7) % 5) / 4
        length = 1.1 + 0.5 * ((k * 3) % 4) / 3
        base = PLANT + np.array([0, 0.78, 0])
        d = np.array([math.cos(a) * math.sin(math.radians(tilt)), math.cos(math.radians(tilt)),
                      math.sin(a) * math.sin(math.radians(tilt))])
        side = np.array([-math.sin(a), 0, math.cos(a)]) * 0.32
        f = patch(base - side / 2, side, d * length, bulge=0.05)
        p = Part(f, np.eye(4), 3, 6, rect=LEAF_RECTS[k])
        leaf_al = srgb_lin("#3f9a3a") * (0.85 + 0.3 * ((k * 5) % 3) / 2)
        p.albedo = np.clip(leaf_al, 0, 1)
        p.leaf = True
        leaves.append(p)
    return [pot, earth] + leaves


WALL = dict(t=(-23.6024, 3.3665, 7.61177), s=(0.270705, 12.111, 19.3194))


def cube_parts():
    """A cube from -1 to 1, one flat face a side."""
    faces = []
    for axis in range(3):
        for sign in (-1, 1):
            a, b = [k for k in range(3) if k != axis]
            corner = np.zeros(3)
            corner[axis] = sign
            corner[a], corner[b] = -1, -1
            du, dv = np.zeros(3), np.zeros(3)
            du[a], dv[b] = 2, 2
            p = Part(patch(corner, du, dv), np.eye(4), 1, 1, outward=(0, 0, 0))
            faces.append(p)
    return faces


DESK_X = (-23.3, 3.0)
DESK_Z = (-6.0, 20.0)
DESK_T = 0.6


def desk_parts():
    x0, x1 = DESK_X
    z0, z1 = DESK_Z
    top = Part(patch((x1, 0, z1), (0, 0, z0 - z1), (x0 - x1, 0, 0)), np.eye(4), 24, 24, rect=(0, 0, 1, 0.9),
               rect2=(0, 0, 1, 0.9), outward=(0, -1, 0))
    front = Part(patch((x1, -DESK_T, z1), (0, 0, z0 - z1), (0, DESK_T, 0)), np.eye(4), 24, 1, rect=(0, 0.9, 1, 0.95),
                 rect2=(0, 0.9, 1, 0.95), outward=(0, -0.3, 0))
    front.f = _round_edge(front.f)
    sides = [Part(patch((x0, -DESK_T, z), (x1 - x0, 0, 0), (0, DESK_T, 0)), np.eye(4), 24, 1,
                  rect=r, rect2=r, outward=((x0 + x1) / 2, -0.3, (z0 + z1) / 2))
             for z, r in ((z0, (0, 0.95, 0.5, 1)), (z1, (0.5, 0.95, 1, 1)))]
    return [top, front] + sides


def _round_edge(f):
    return f


def wood(U, V, P, N, base="#c89f74"):
    """A light oak: long grain along z with slow waves, and rings."""
    z, x = P[..., 2], P[..., 0]
    rng = np.random.RandomState(3)
    phase = rng.uniform(0, 2 * math.pi, 6)
    w = np.zeros_like(z)
    for k, f in enumerate((1.3, 2.7, 5.1)):
        w += np.sin(x * f * 1.7 + np.sin(z * 0.21 * (k + 1) + phase[k]) * 1.6 + phase[k + 3]) / (k + 1)
    grain = 0.5 + 0.5 * np.sin(x * 31.0 + w * 2.2)
    tone = srgb_lin(base)
    a = tone[None, None, :] * (0.86 + 0.14 * grain[..., None]) * (0.95 + 0.05 * w[..., None])
    return a


def tree():
    """The node tree, with each model's material (objectName) and parts in set space."""
    bezel, screen, stand = monitor_parts()
    m_base, m_led, m_left, m_right, m_wheel = mouse_parts()
    models_mouse = [("Object_4.002", "GLTF_Material.001", m_base, "Object_0.003"),
                    ("Object_5.001", "Material.003", m_led, "Object_1.001"),
                    ("Object_6", "GLTF_Material.002", m_left, "Object_2.001"),
                    ("Object_7.001", "GLTF_Material.004", m_right, "Object_3"),
                    ("Object_8", "GLTF_Material.005", m_wheel, "Object_4")]
    tiny = (0, -9.12145e-06, 0)
    root = SNode("ROOT", children=[
        SNode("Coffee Mug", (-11.1673, 0, 11.5584), (0.617817, -0.617818, -0.34395, -0.34395), 0.0616183, [
            SNode("RootNode.001", (0, 0, 1.19209e-05), children=[
                SNode("Mug", (9.53674e-06, 0, 0), children=[
                    SNode("Mug_M_Mug_0", (0, 0.5, 8.24), (0.707107, 0.707107, 0, 0), 10.3, material="GLTF_M_Mug",
                          parts=mug_parts(), mesh="Mug_M_Mug_0")])])]),
        SNode("Computer Mouse", (-7.24113, 0, 5.28072), (-0.118059, 0.118059, 0.697181, 0.697181), 0.405071, [
            SNode("root.002", children=[
                SNode("GLTF_SceneRootNode.002", q=X90, children=[
                    SNode("Cylinder_0.001", (0.942171, 0.473467, 0.00379839), X90, (0.343186, 0.10622, 0.343186),
                          children=[SNode(n, tiny, material=m, parts=p, mesh=mesh) for n, m, p, mesh in models_mouse])])])]),
        SNode("Desk", (0, 0, 0), XM90, 1, [
            SNode("LDesk.obj.cleaner.materialmerger.gles", children=[
                SNode("Desk Mesh", (0, -0.818585, -0.0733032), material="GLTF_DeskMaterial", parts=desk_parts(),
                      mesh="Object_0")])]),
        SNode("Headphones", (0, 0.311932, 0), s=12.1675, children=[
            SNode("root.001", children=[
                SNode("GLTF_SceneRootNode.001", q=X90, children=[
                    SNode("Headset_0", children=[
                        SNode("Object_4.001", (0.0, 0.0, 0.0102), (0.92388, 0, 0, 0.382683), 0.082,
                              material="GLTF_Headphones", parts=headphone_parts(), mesh="Object_0.002")])])])]),
        SNode("Keyboard", (-9.09197, 0, 7.85714), (0.496003, -0.496003, 0.503965, 0.503965), 0.161341, [
            SNode("Collada visual scene group", (0, 1.5e-05, 0), X90, children=[
                SNode("Keyboard_01", (0, 0, 1.2e-05), children=[
                    SNode("Keyboard Mesh", (0.12, 0.0, -0.35), (0.999962, 0, 0.00872654, 0), 6.2,
                          material="GLTF_KeyBoard_01", parts=keyboard_parts(), mesh="defaultMaterial")])])]),
        SNode("Monitor", (-10.2832, 0, 8.33491), (0.707106, -0.707106, -0.00102093, -0.00102093), 4.56715, [
            SNode("root", children=[
                SNode("GLTF_SceneRootNode", q=X90, children=[
                    SNode("Cube_1", (-0.1614, 0.72, 0), s=(0.08, 0.7, 0.5), children=[
                        SNode("Object_7", material="GLTF_Material", parts=stand, mesh="Object_2")]),
                    SNode("Cylinder_0", (-0.1614, 0.72, 0), (0.707107, 0, 0, -0.707107), (0.36, 0.02, 0.62), children=[
                        SNode("Object_4", material="GLTF_plastic", parts=bezel, mesh="Object_0.001"),
                        SNode("Object_5", material="screen", parts=screen, mesh="Object_1")])])])]),
        SNode("Mouse Pad", (-7.05783, 0.00843691, 4.62033), XM90, 12.4105, [
            SNode("mouse_pad.fbx", q=X90, s=0.01, children=[
                SNode("RootNode", children=[
                    SNode("Mouse_pad", q=XM90, s=100, children=[
                        SNode("mouse_pad", children=[
                            SNode("mouse_pad_grey_cloth_0", material="GLTF_grey_cloth", parts=mouse_pad_parts(),
                                  mesh="mouse_pad_grey_cloth_0")])])])])]),
        SNode("Potted Plant", (-10.6018, 0, 3.67143), XM90, 2.61172, [
            SNode("Pot_10_Low_PolyPlant_0", (0.0622532, 0.186759, 0), material="GLTF_Low_PolyPlant",
                  parts=plant_parts(), mesh="Pot_10_Low_PolyPlant_0")]),
        SNode("Step2", (6.57201, 2.70555, 10.6269), (0.706262, -0.00873762, 0.707843, 0.00875728), camera=True),
        SNode("Wall", WALL["t"], s=WALL["s"], material="Wall", parts=cube_parts(), mesh="Wall", own_space=True),
    ])
    return root
