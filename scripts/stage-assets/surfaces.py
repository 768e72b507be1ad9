"""Surfaces that lie on, or just off, a rounded box given as a superellipsoid
|x/a|^n + |y/b|^n + |z/c|^n = 1, so that panels, visors and stickers follow its curve."""
import numpy as np


class RoundedBox:
    def __init__(self, centre, radii, n):
        self.centre = np.asarray(centre, dtype=np.float64)
        self.radii = np.asarray(radii, dtype=np.float64)
        self.n = n

    def e(self):
        return 2.0 / self.n

    def depth(self, axis, a, b, sign=1, lift=0.0):
        """For the face of the box along axis (0 x, 1 y, 2 z) on side sign, the surface
        point at in-plane offsets a, b from the centre (axes ordered as the two others)."""
        others = [k for k in range(3) if k != axis]
        ra, rb, rc = self.radii[others[0]], self.radii[others[1]], self.radii[axis]
        s = 1 - np.abs(a / ra) ** self.n - np.abs(b / rb) ** self.n
        d = rc * np.clip(s, 0, None) ** (1.0 / self.n)
        return d * sign + lift * sign, others

    def panel(self, axis, sign, a_range, b_range, lift, swap=False):
        """A patch of the face: U runs along the first other axis and V along the second
        (swapped: U along the second, V along the first); a range may run backwards."""
        def f(U, V):
            if swap:
                U, V = V, U
            a = a_range[0] + (a_range[1] - a_range[0]) * U
            b = b_range[0] + (b_range[1] - b_range[0]) * V
            d, others = self.depth(axis, a, b, sign, lift)
            P = np.zeros(U.shape + (3,))
            P[..., others[0]] = a
            P[..., others[1]] = b
            P[..., axis] = d
            return P + self.centre, None
        return f
