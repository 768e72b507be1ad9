"""The still picture the settings window's reticle tiles frame: a small seascape in the manner of
a woodblock print (flat inks, dark key lines, paper grain), 439 by 300 pixels. Drawn at four
times its size and reduced, so its edges are smooth; the grain comes from a fixed seed, so the
picture is the same on every run."""
import math

import numpy as np
from PIL import Image, ImageFilter

from maps import Canvas, SS

WIDTH, HEIGHT = 439, 300

PAPER = (236, 224, 196, 255)
SKY_LOW = (226, 204, 168, 255)
CLOUD = (244, 236, 214, 255)
PRUSSIAN = (28, 52, 92, 255)
WAVE = (52, 86, 132, 255)
WAVE_LIGHT = (112, 148, 178, 255)
FOAM = (246, 242, 228, 255)
KEY = (26, 30, 38, 255)
MOUNTAIN = (96, 110, 128, 255)
SNOW = (248, 246, 238, 255)
HULL = (168, 126, 78, 255)


def _curve(points, steps=24):
    """A smooth path through `points` (Catmull-Rom), as a list of points."""
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in range(2)))
    out.append(points[-1])
    return out


def _outlined(c, pts, fill, width=2.2):
    c.poly(pts, fill)
    c.line(pts + [pts[0]], KEY, width, joint="curve")


def _sky(c):
    for y in range(0, HEIGHT, 2):
        t = y / HEIGHT
        col = tuple(int(PAPER[j] + (SKY_LOW[j] - PAPER[j]) * min(1, t * 1.6)) for j in range(3)) + (255,)
        c.d.rectangle(c.s(0, y, WIDTH, y + 2), fill=col)
    for cx, cy, w in ((96, 46, 120), (300, 30, 150), (380, 84, 90)):
        pts = _curve([(cx - w / 2, cy + 8), (cx - w / 4, cy - 6), (cx, cy - 10), (cx + w / 4, cy - 5),
                      (cx + w / 2, cy + 8), (cx, cy + 12)])
        c.poly(pts, CLOUD)


def _mountain(c):
    base, peak = 238, (312, 176)
    pts = [(250, base), (282, 200), peak, (340, 198), (376, base)]
    _outlined(c, pts, MOUNTAIN, 1.6)
    snow = [(295, 190), peak, (328, 188), (320, 194), (312, 189), (304, 196)]
    c.poly(snow, SNOW)


def _sea(c):
    pts = [(0, 236)]
    for x in range(0, WIDTH + 1, 12):
        pts.append((x, 236 + 3 * math.sin(x / 17.0)))
    pts += [(WIDTH, HEIGHT), (0, HEIGHT)]
    c.poly(pts, WAVE)
    for row, y0 in enumerate(range(246, HEIGHT, 11)):
        line = [(x, y0 + 2.5 * math.sin(x / 11.0 + row)) for x in range(-10, WIDTH + 11, 6)]
        c.line(line, WAVE_LIGHT, 1.6)


def _great_wave(c):
    body = _curve([(-10, 300), (10, 250), (40, 190), (80, 132), (128, 96), (176, 84), (214, 92),
                   (238, 112), (232, 132), (212, 140), (196, 128), (184, 132), (178, 154),
                   (190, 186), (214, 214), (246, 236), (280, 252), (320, 270), (360, 300)])
    body += [(-10, 300)]
    _outlined(c, body, PRUSSIAN, 2.4)
    inner = _curve([(30, 300), (44, 250), (70, 200), (104, 156), (142, 126), (176, 116), (200, 122),
                    (190, 142), (170, 150), (160, 176), (176, 210), (210, 240), (260, 266), (300, 300)])
    c.poly(inner, WAVE)
    for k in range(5):
        t = k / 4
        a = _curve([(60 + 30 * t, 300), (74 + 36 * t, 240 - 20 * t), (104 + 34 * t, 188 - 28 * t),
                    (140 + 28 * t, 160 - 22 * t)], 12)
        c.line(a, WAVE_LIGHT, 1.4)
    # The crest's foam: a row of claws curling over the trough.
    for i in range(9):
        a = math.radians(200 + i * 17)
        cx, cy = 196 + 36 * math.cos(a), 118 + 30 * math.sin(a)
        claw = _curve([(cx - 7, cy + 3), (cx - 2, cy - 6), (cx + 6, cy - 7), (cx + 4, cy - 1), (cx + 1, cy + 4)], 8)
        _outlined(c, claw, FOAM, 1.0)
    crest = _curve([(150, 92), (176, 82), (206, 86), (230, 104), (234, 124), (222, 134), (214, 122),
                    (200, 110), (180, 106), (160, 110)], 16)
    _outlined(c, crest, FOAM, 1.4)
    rng = np.random.RandomState(7)
    for _ in range(90):
        x, y = 120 + rng.rand() * 150, 60 + rng.rand() * 70
        r = 0.8 + rng.rand() * 1.6
        c.ellipse(x - r, y - r, x + r, y + r, FOAM)


def _boats(c):
    for x, y, tilt in ((86, 258, -0.35), (258, 274, 0.2)):
        ca, sa = math.cos(tilt), math.sin(tilt)
        hull = [(-44, -4), (44, -8), (36, 6), (-38, 8)]
        pts = [(x + px * ca - py * sa, y + px * sa + py * ca) for px, py in hull]
        _outlined(c, pts, HULL, 1.4)
        for k in range(5):
            px = -28 + 14 * k
            head = (x + px * ca + 8 * sa, y + px * sa - 8 * ca)
            c.ellipse(head[0] - 2.2, head[1] - 2.2, head[0] + 2.2, head[1] + 2.2, KEY)


def _grain(img):
    a = np.asarray(img.convert("RGB"), dtype=np.float32)
    rng = np.random.RandomState(1831)
    noise = rng.normal(0.0, 1.0, (HEIGHT, WIDTH, 1)).astype(np.float32)
    fibres = np.asarray(Image.fromarray(((noise[..., 0] * 40) + 128).clip(0, 255).astype(np.uint8), "L")
                        .filter(ImageFilter.GaussianBlur(0.8)), dtype=np.float32)[..., None] - 128
    a = a * (1 + fibres / 900.0) + noise * 3.0
    return Image.fromarray(a.clip(0, 255).astype(np.uint8), "RGB")


def seascape():
    c = Canvas(WIDTH, HEIGHT, PAPER)
    _sky(c)
    _mountain(c)
    _sea(c)
    _great_wave(c)
    _boats(c)
    c.d.rectangle(c.s(0, 0, WIDTH - 1, HEIGHT - 1), outline=KEY, width=int(3 * SS))
    return _grain(c.done())
