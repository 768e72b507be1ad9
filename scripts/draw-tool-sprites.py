#!/usr/bin/env python3
"""Draws the tool bar's bitmap art into qt/qml/com/bramblecove/components/assets/:

- pen_10f_60fps.png and pen_mask_10f_60fps.png (10 frames of 116 x 270),
- highlighter_10f_60fps.png and highlighter_mask_10f_60fps.png (10 frames of 155 x 270),
- cursor_select.png (21 x 39) and hand_open.png (44 x 56).

Each sprite frame shows the tool's tip coming closer (growing about the frame's bottom centre);
its mask frame is white over the tip, with soft edges, and transparent elsewhere. Plain Python:
the PNG writer and the 4 x 4 supersampled rasteriser are below.
"""
import os
import struct
import sys
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt", "qml", "com", "bramblecove",
                      "components", "assets")


def write_png(path, width, height, pixels):
    """pixels: bytearray of RGBA rows."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def inside(poly, x, y):
    result = False
    n = len(poly)
    j = n - 1
    for i in range(n):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def bounds(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def blend(pixels, width, x, y, colour, coverage):
    if coverage <= 0:
        return
    i = (y * width + x) * 4
    r, g, b, a = colour
    sa = a / 255.0 * coverage
    da = pixels[i + 3] / 255.0
    out_a = sa + da * (1 - sa)
    if out_a <= 0:
        return
    for c, s in enumerate((r, g, b)):
        d = pixels[i + c]
        pixels[i + c] = int(round((s * sa + d * da * (1 - sa)) / out_a))
    pixels[i + 3] = int(round(out_a * 255))


def fill(pixels, width, height, poly, colour, shade=None, samples=4):
    """Fills a polygon; shade(x, y) may return a colour per pixel instead of `colour`."""
    x0, y0, x1, y1 = bounds(poly)
    step = 1.0 / samples
    for y in range(max(0, int(y0)), min(height, int(y1) + 1)):
        for x in range(max(0, int(x0)), min(width, int(x1) + 1)):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(poly, x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                        hits += 1
            if hits:
                blend(pixels, width, x, y, shade(x, y) if shade else colour, hits / (samples * samples))


def scaled(poly, cx, base, s):
    return [(cx + (px - cx) * s, base + (py - base) * s) for px, py in poly]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def metal(cx, half):
    def shade(x, y):
        t = max(0.0, min(1.0, (x - (cx - half)) / (2 * half)))
        level = int(150 + 95 * (1 - abs(t - 0.35) * 1.6))
        return (level, level + 3, level + 8, 255)
    return shade


def strip(name, frame_w, parts, tip_index):
    height = 270
    frames = 10
    width = frame_w * frames
    sprite = bytearray(width * height * 4)
    mask = bytearray(width * height * 4)
    for k in range(frames):
        s = 0.82 + 0.18 * k / (frames - 1)
        cx = k * frame_w + frame_w / 2.0
        for index, (poly, colour, shader) in enumerate(parts):
            placed = scaled([(cx + px, py) for px, py in poly], cx, height, s)
            fill(sprite, width, height, placed, colour, shader(cx, s) if shader else None)
            if index == tip_index:
                fill(mask, width, height, placed, (255, 255, 255, 255))
    write_png(os.path.join(ASSETS, name + "_10f_60fps.png"), width, height, sprite)
    write_png(os.path.join(ASSETS, name + "_mask_10f_60fps.png"), width, height, mask)


def pen():
    parts = [
        (rect(-22, 150, 22, 270), (43, 43, 46, 255), None),
        (rect(-14, 160, -8, 270), (70, 70, 76, 255), None),
        (rect(-24, 138, 24, 154), (92, 94, 98, 255), None),
        ([(-20, 140), (20, 140), (2, 44), (0, 38), (-2, 44)], None, lambda cx, s: metal(cx, 20 * s)),
    ]
    strip("pen", 116, parts, 3)


def highlighter():
    parts = [
        (rect(-40, 150, 40, 270), (38, 38, 42, 255), None),
        (rect(-30, 160, -22, 270), (62, 62, 68, 255), None),
        (rect(-34, 136, 34, 154), (84, 86, 90, 255), None),
        ([(-26, 140), (26, 140), (26, 96), (-8, 58), (-26, 70)], (236, 232, 220, 255), None),
    ]
    strip("highlighter", 155, parts, 3)


def outlined(name, width, height, polys):
    body = bytearray(width * height * 4)
    for poly in polys:
        fill(body, width, height, poly, (255, 255, 255, 255), samples=1)
    pixels = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            if body[(y * width + x) * 4 + 3]:
                pixels[(y * width + x) * 4:(y * width + x) * 4 + 4] = bytes((255, 255, 255, 255))
                continue
            near = False
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < width and 0 <= ny < height and body[(ny * width + nx) * 4 + 3]:
                        near = True
            if near:
                pixels[(y * width + x) * 4:(y * width + x) * 4 + 4] = bytes((20, 20, 22, 255))
    write_png(os.path.join(ASSETS, name + ".png"), width, height, pixels)


def cursor():
    arrow = [(1, 1), (1, 30), (8, 23), (13, 36), (17, 34), (12, 22), (20, 22)]
    outlined("cursor_select", 21, 39, [arrow])


def hand():
    polys = [
        [(8, 28), (38, 28), (40, 42), (33, 54), (14, 54), (6, 44)],
        rect(10, 6, 16, 32), rect(17, 2, 23, 30), rect(24, 4, 30, 31), rect(31, 10, 37, 33),
        [(1, 26), (5, 23), (13, 34), (9, 40)],
    ]
    outlined("hand_open", 44, 56, polys)


if __name__ == "__main__":
    os.makedirs(ASSETS, exist_ok=True)
    for job in (pen, highlighter, cursor, hand):
        job()
        sys.stdout.write(job.__name__ + " done\n")
