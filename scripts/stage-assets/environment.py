"""The studio environment that lights the onboarding stage: a dark studio with one large soft
box overhead to the front left, a warm strip light at the back and a dim floor, written as a
1024 x 512 Radiance HDR panorama; the Qt Quick 3D asset import turns it into the prefiltered
cube map (KTX) that the stage's light probe reads."""
import math

import numpy as np


def panorama(width=1024, height=512):
    v, u = np.mgrid[0:height, 0:width]
    phi = (u + 0.5) / width * 2 * math.pi - math.pi          # longitude, 0 looks along -z
    theta = math.pi / 2 - (v + 0.5) / height * math.pi       # latitude, up positive
    d = np.stack([np.cos(theta) * np.sin(phi), np.sin(theta), -np.cos(theta) * np.cos(phi)], axis=-1)
    up = d[..., 1]
    # the studio: a cool dark grey above, a little lighter at the horizon, a dim floor
    sky = np.array([0.16, 0.17, 0.19]) * (0.55 + 0.45 * np.clip(up, 0, 1))[..., None]
    floor = np.array([0.07, 0.065, 0.06]) * np.ones_like(up)[..., None]
    img = np.where((up >= 0)[..., None], sky, floor)
    horizon = np.exp(-(up / 0.12) ** 2)[..., None] * np.array([0.10, 0.10, 0.11])
    img = img + horizon

    def box(centre_dir, half_w, half_h, power, colour):
        c = np.asarray(centre_dir, dtype=np.float64)
        c = c / np.linalg.norm(c)
        right = np.cross(c, [0, 1, 0])
        right /= np.linalg.norm(right)
        upv = np.cross(right, c)
        facing = d @ c
        x = (d @ right) / np.maximum(facing, 1e-6)
        y = (d @ upv) / np.maximum(facing, 1e-6)
        edge = np.clip(1.0 - np.maximum(np.abs(x) / half_w, np.abs(y) / half_h), 0, 1)
        soft = np.clip(edge * 6.0, 0, 1) ** 1.5
        return (np.where(facing > 0, soft, 0.0)[..., None]) * np.asarray(colour) * power

    img = img + box((-0.55, 0.75, 0.45), 0.55, 0.38, 9.0, (1.0, 0.99, 0.96))     # key softbox
    img = img + box((0.7, 0.35, 0.3), 0.25, 0.5, 2.2, (0.95, 0.97, 1.0))        # fill panel
    img = img + box((0.1, 0.25, -1.0), 1.2, 0.06, 3.5, (1.0, 0.88, 0.72))       # warm strip at the back
    return img.astype(np.float32)


def write_hdr(path, img):
    """Radiance RGBE, flat (not run-length) scanlines."""
    h, w, _ = img.shape
    m = np.max(img, axis=-1)
    e = np.where(m > 1e-32, np.floor(np.log2(np.maximum(m, 1e-32))) + 1, 0)
    scale = np.where(m > 1e-32, 256.0 / np.exp2(e), 0)
    rgbe = np.zeros((h, w, 4), dtype=np.uint8)
    rgbe[..., :3] = np.clip(img * scale[..., None], 0, 255).astype(np.uint8)
    rgbe[..., 3] = np.where(m > 1e-32, e + 128, 0).astype(np.uint8)
    with open(path, "wb") as f:
        f.write(b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n" % (h, w))
        f.write(rgbe.tobytes())
