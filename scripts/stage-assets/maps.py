"""Drawn maps: stickers, the decal atlas and their packed metalness-roughness maps. Drawn at
four times their size and reduced, so edges are smooth."""
import io
import math

import numpy as np
from PIL import Image, ImageDraw

SS = 4


def png(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True, compress_level=9)
    return out.getvalue()


def jpeg(img, quality=88):
    out = io.BytesIO()
    img.convert("RGB").save(out, format="JPEG", quality=quality, optimize=True)
    return out.getvalue()


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), bg)
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def rrect(self, x0, y0, x1, y1, r, fill):
        self.d.rounded_rectangle(self.s(x0, y0, x1, y1), radius=r * SS, fill=fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.d.ellipse(self.s(x0, y0, x1, y1), fill=fill)

    def poly(self, pts, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill)

    def line(self, pts, fill, width, **kw):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS), **kw)

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def heart_points(cx, cy, size, steps=90):
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 34, cy - y * size / 34))
    return pts


def bolt_points(cx, cy, s):
    return [(cx + s * x, cy + s * y) for x, y in
            ((0.1, -0.5), (-0.28, 0.06), (-0.02, 0.06), (-0.12, 0.5), (0.28, -0.08),
             (0.02, -0.08), (0.12, -0.5))]


LIME = (174, 231, 31, 255)
PINK = (255, 105, 160, 255)
WHITE = (246, 246, 242, 255)
INK = (34, 36, 40, 255)


def sticker_lime(w=512, h=418):
    c = Canvas(w, h)
    c.rrect(16, 16, w - 16, h - 16, 70, WHITE)
    c.rrect(34, 34, w - 34, h - 34, 56, LIME)
    c.poly(bolt_points(w / 2, h / 2, 300), INK)
    return c.done()


def sticker_heart(w=512, h=418, colour=PINK, outline=WHITE):
    c = Canvas(w, h)
    c.poly(heart_points(w / 2, h / 2 + 8, 460), outline)
    c.poly(heart_points(w / 2, h / 2 + 8, 400), colour)
    c.ellipse(w * 0.30, h * 0.28, w * 0.40, h * 0.40, (255, 255, 255, 150))
    return c.done()


def sticker_radiation(w=512, h=487):
    c = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 12
    c.ellipse(cx - r, cy - r, cx + r, cy + r, INK)
    c.ellipse(cx - r + 18, cy - r + 18, cx + r - 18, cy + r - 18, (58, 60, 64, 255))
    for k in range(3):
        a0 = math.radians(-90 + 120 * k - 30)
        pts = [(cx, cy)]
        for i in range(21):
            a = a0 + math.radians(60) * i / 20
            pts.append((cx + 0.82 * r * math.cos(a), cy + 0.82 * r * math.sin(a)))
        c.poly(pts, LIME)
    c.ellipse(cx - 0.24 * r, cy - 0.24 * r, cx + 0.24 * r, cy + 0.24 * r, (58, 60, 64, 255))
    c.ellipse(cx - 0.16 * r, cy - 0.16 * r, cx + 0.16 * r, cy + 0.16 * r, LIME)
    return c.done()


def sticker_circle(w=172, h=172):
    c = Canvas(w, h)
    c.ellipse(4, 4, w - 4, h - 4, LIME)
    c.ellipse(w * 0.22, h * 0.2, w * 0.36, h * 0.34, (232, 255, 170, 255))
    return c.done()


def metal_rough(size, roughness, alpha_from=None, metalness=0.0):
    """The glTF packing: roughness in green, metalness in blue; alpha follows the sticker's."""
    w, h = size
    a = np.full((h, w, 4), 255, dtype=np.uint8)
    a[..., 0] = 255
    a[..., 1] = int(round(roughness * 255))
    a[..., 2] = int(round(metalness * 255))
    if alpha_from is not None:
        a[..., 3] = np.asarray(alpha_from)[..., 3]
    return Image.fromarray(a, "RGBA")


# -- the decal atlas ---------------------------------------------------------------------
# Regions of the 1024 x 1024 atlas, as (u0, v0, u1, v1) in texture space (v down).
ATLAS = {
    "chevrons": (0.0, 0.0, 0.5, 0.125),
    "badge": (0.5, 0.0, 0.625, 0.125),
    "vents": (0.0, 0.125, 0.25, 0.25),
    "leds": (0.25, 0.125, 0.5, 0.1875),
    "stripe": (0.0, 0.25, 0.5, 0.3125),
    "bolts": (0.5, 0.125, 0.625, 0.25),
}


def decal_atlas():
    size = 1024
    base = Canvas(size, size)
    glow = Canvas(size, size, (0, 0, 0, 255))

    def box(name):
        u0, v0, u1, v1 = ATLAS[name]
        return u0 * size, v0 * size, u1 * size, v1 * size

    x0, y0, x1, y1 = box("chevrons")
    step = (x1 - x0) / 6
    for k in range(6):
        cx = x0 + step * (k + 0.5)
        base.poly([(cx - 30, y0 + 18), (cx + 6, y0 + 18), (cx + 40, (y0 + y1) / 2),
                   (cx + 6, y1 - 18), (cx - 30, y1 - 18), (cx + 4, (y0 + y1) / 2)], LIME)
    x0, y0, x1, y1 = box("badge")
    base.ellipse(x0 + 6, y0 + 6, x1 - 6, y1 - 6, WHITE)
    base.ellipse(x0 + 16, y0 + 16, x1 - 16, y1 - 16, LIME)
    base.poly(bolt_points((x0 + x1) / 2, (y0 + y1) / 2, 80), INK)
    x0, y0, x1, y1 = box("vents")
    for k in range(5):
        yy = y0 + 14 + k * (y1 - y0 - 28) / 5
        base.rrect(x0 + 16, yy, x1 - 16, yy + 14, 7, (70, 74, 80, 255))
    x0, y0, x1, y1 = box("leds")
    for k in range(4):
        cx = x0 + 32 + k * 60
        base.ellipse(cx - 14, y0 + 18, cx + 14, y0 + 46, (160, 255, 120, 255))
        glow.ellipse(cx - 16, y0 + 16, cx + 16, y0 + 48, (120, 255, 80, 255))
    x0, y0, x1, y1 = box("stripe")
    base.rrect(x0 + 8, y0 + 14, x1 - 8, y1 - 14, 18, LIME)
    base.rrect(x0 + 8, y0 + 40, x1 - 8, y0 + 46, 3, (140, 190, 20, 255))
    x0, y0, x1, y1 = box("bolts")
    for cx, cy in ((x0 + 32, y0 + 32), (x1 - 32, y0 + 32), (x0 + 32, y1 - 32), (x1 - 32, y1 - 32)):
        base.ellipse(cx - 18, cy - 18, cx + 18, cy + 18, (150, 154, 160, 255))
        base.ellipse(cx - 10, cy - 10, cx + 10, cy + 10, (110, 114, 120, 255))
    b = base.done()
    normal = Image.new("RGBA", (size, size), (128, 128, 255, 255))
    return b, metal_rough((size, size), 0.55, alpha_from=b), normal, glow.done()
