#!/usr/bin/env python3
"""Draws the interface sprites of content/sprites/ from simple shapes (no outside art).

Every sprite is made here from signed distances, so a change of style is a change of this file;
run it from the repository root: python3 tools/make_sprites.py. The pictures are white or lightly
shaded where a widget's colour should tint them, and fully coloured where they are icons.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def png(path, w, h, px):
    raw = b"".join(b"\0" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Shapes: functions of (x, y) in -1..1 (y up) giving a signed distance, negative inside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width


def polygon(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d


def star(cx, cy, r, inner=0.45, points=5):
    pts = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return polygon(pts)


class Canvas:
    def __init__(self, size):
        self.w = self.h = size
        self.px = [0.0] * (size * size * 4)  # premultiplied floats

    def paint(self, shape, color, alpha=1.0, shade=None):
        """Paints `shape` over what is there; `shade(x, y)` scales the colour (a light from above)."""
        aa = 2.5 / self.w
        for j in range(self.h):
            y = 1 - (j + 0.5) * 2 / self.h
            for i in range(self.w):
                x = (i + 0.5) * 2 / self.w - 1
                cover = max(0.0, min(1.0, 0.5 - shape(x, y) / aa))
                if cover <= 0:
                    continue
                a = cover * alpha
                k = shade(x, y) if shade else 1.0
                o = (j * self.w + i) * 4
                for c in range(3):
                    self.px[o + c] = color[c] * k * a + self.px[o + c] * (1 - a)
                self.px[o + 3] = a + self.px[o + 3] * (1 - a)

    def save(self, name):
        out = []
        for o in range(0, len(self.px), 4):
            a = self.px[o + 3]
            for c in range(3):
                v = self.px[o + c] / a if a > 0 else 0
                out.append(max(0, min(255, round(v * 255))))
            out.append(max(0, min(255, round(a * 255))))
        png(os.path.join(OUT, name + ".png"), self.w, self.h, out)


WHITE = (1, 1, 1)
DARK = (0.16, 0.11, 0.07)


def lit(x, y):
    return 0.86 + 0.14 * (y + 1) / 2


def frame_sprite(name, radius, border, light=True):
    """A rounded card, white to be tinted, with a darker rim: drawn nine-sliced."""
    c = Canvas(64)
    c.paint(box(0, 0, 1, 1, radius), (0.55, 0.55, 0.55))
    c.paint(box(0, 0, 1 - border, 1 - border, max(radius - border, 0.02)), WHITE, shade=lit if light else None)
    c.save(name)


def icon(name, background, shapes):
    """A round badge in `background` with white (or given) shapes on it."""
    c = Canvas(64)
    if background:
        c.paint(circle(0, 0, 0.96), tuple(v * 0.6 for v in background))
        c.paint(circle(0, 0, 0.86), background, shade=lit)
    for shape, colour in shapes:
        c.paint(shape, colour)
    c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    frame_sprite("panel", 0.28, 0.06, light=False)
    frame_sprite("button", 0.4, 0.1)
    frame_sprite("bar", 0.9, 0.0, light=False)
    c = Canvas(64)
    c.paint(circle(0, 0, 0.98), (0.55, 0.55, 0.55))
    c.paint(circle(0, 0, 0.88), WHITE, shade=lit)
    c.save("round")
    c = Canvas(64)  # a soft round shadow for the minimap frame and markers
    c.paint(circle(0, 0, 0.98), WHITE)
    c.save("disc")

    gold, green, blue, red = (1.0, 0.8, 0.2), (0.35, 0.7, 0.3), (0.3, 0.55, 0.9), (0.85, 0.25, 0.2)
    c = Canvas(64)
    c.paint(star(0, -0.04, 0.98), (0.55, 0.38, 0.05))
    c.paint(star(0, -0.04, 0.84), gold, shade=lit)
    c.save("star")
    house = union(polygon([(-0.55, 0.05), (0, 0.55), (0.55, 0.05)]), box(0, -0.25, 0.4, 0.32))
    door = box(0, -0.38, 0.1, 0.19)
    for world, colour, shape in (("village", green, cut(house, door)),
                                 ("city", blue, union(box(-0.32, -0.15, 0.18, 0.45), box(0.05, -0.28, 0.16, 0.32),
                                                      box(0.38, -0.05, 0.16, 0.55)))):
        c = Canvas(64)
        c.paint(box(0, 0, 0.98, 0.98, 0.3), tuple(v * 0.6 for v in colour))
        c.paint(box(0, 0, 0.88, 0.88, 0.24), colour, shade=lit)
        c.paint(shape, (1, 1, 1), alpha=0.35)
        c.save("level_" + world)
        padlock = union(cut(box(0, 0.22, 0.3, 0.32, 0.3), box(0, 0.16, 0.16, 0.24, 0.16)), box(0, -0.25, 0.42, 0.32, 0.08))
        c = Canvas(64)
        c.paint(box(0, 0, 0.98, 0.98, 0.3), (0.2, 0.2, 0.22), alpha=0.75)
        c.paint(padlock, (0.92, 0.92, 0.92))
        c.paint(circle(0, -0.22, 0.08), (0.25, 0.25, 0.25))
        c.save("lock_" + world)
    c = Canvas(64)
    c.paint(ring(0, 0, 0.86, 0.1), (1, 0.95, 0.5))
    c.paint(polygon([(-0.3, 0.95), (0.3, 0.95), (0, 0.55)]), (1, 0.95, 0.5))
    c.save("current_level")

    speaker = polygon([(-0.55, 0.2), (-0.3, 0.2), (0.05, 0.5), (0.05, -0.5), (-0.3, -0.2), (-0.55, -0.2)])
    icon("SoundOn", blue, [(speaker, WHITE), (cut(ring(0.05, 0, 0.45, 0.07), box(-0.4, 0, 0.45, 1)), WHITE)])
    cross = union(polygon([(0.2, 0.3), (0.3, 0.2), (0.7, -0.2), (0.6, -0.3)]),
                  polygon([(0.6, 0.3), (0.7, 0.2), (0.3, -0.2), (0.2, -0.3)]))
    icon("SoundOff", (0.5, 0.5, 0.55), [(speaker, WHITE), (cross, WHITE)])
    icon("TrayOpen", gold, [(polygon([(-0.4, 0.25), (0.4, 0.25), (0, -0.3)]), DARK)])
    icon("TrayClosed", gold, [(polygon([(-0.4, -0.25), (0.4, -0.25), (0, 0.3)]), DARK)])

    # Map marks and speaker faces: a badge in the creature's colour with a simple mark.
    paw = union(circle(0, -0.2, 0.28), circle(-0.34, 0.18, 0.12), circle(-0.12, 0.36, 0.12),
                circle(0.12, 0.36, 0.12), circle(0.34, 0.18, 0.12))
    icon("paw", (0.62, 0.42, 0.24), [(paw, WHITE)])
    icon("clan", (0.75, 0.5, 0.25), [(paw, WHITE)])
    icon("pet", (0.45, 0.65, 0.35), [(paw, WHITE)])
    icon("wolf", (0.45, 0.45, 0.52), [(polygon([(-0.5, 0.45), (-0.2, 0.1), (0.2, 0.1), (0.5, 0.45), (0.3, -0.2), (0, -0.5), (-0.3, -0.2)]), WHITE)])
    icon("legend", (0.6, 0.15, 0.15), [(star(0, 0, 0.6), gold)])
    icon("sheep", (0.9, 0.88, 0.8), [(union(circle(-0.25, 0.05, 0.28), circle(0.2, 0.1, 0.3), circle(0, -0.15, 0.3)), WHITE),
                                     (circle(0.45, -0.1, 0.16), DARK)])
    icon("goat", (0.72, 0.62, 0.48), [(union(polygon([(-0.3, 0.2), (-0.5, 0.6), (-0.15, 0.3)]), polygon([(0.3, 0.2), (0.5, 0.6), (0.15, 0.3)]),
                                             box(0, -0.05, 0.28, 0.32, 0.2)), WHITE)])
    icon("find", (0.9, 0.55, 0.15), [(ring(-0.1, 0.1, 0.32, 0.1), WHITE), (polygon([(0.1, -0.1), (0.22, -0.22), (0.55, -0.55), (0.43, -0.67), (0.1, -0.34), (-0.02, -0.22)]), WHITE)])
    icon("reward", red, [(box(0, -0.15, 0.45, 0.35, 0.05), gold), (box(0, -0.15, 0.08, 0.35), red), (box(0, 0.28, 0.5, 0.1), gold)])
    icon("Dog", (0.62, 0.42, 0.24), [(union(circle(0, -0.05, 0.45), polygon([(-0.45, 0.1), (-0.35, 0.6), (-0.1, 0.3)]), polygon([(0.45, 0.1), (0.35, 0.6), (0.1, 0.3)])), (0.85, 0.65, 0.4)),
                                     (circle(-0.16, 0.02, 0.06), DARK), (circle(0.16, 0.02, 0.06), DARK), (circle(0, -0.22, 0.1), DARK)])
    icon("Farmer", (0.4, 0.6, 0.3), [(circle(0, -0.1, 0.42), (0.95, 0.8, 0.65)), (box(0, 0.32, 0.55, 0.08), (0.8, 0.65, 0.3)), (box(0, 0.45, 0.3, 0.14, 0.1), (0.8, 0.65, 0.3)),
                                     (circle(-0.14, -0.05, 0.05), DARK), (circle(0.14, -0.05, 0.05), DARK)])
    # The city's speakers and animals.
    skin = (0.95, 0.8, 0.65)
    icon("CatLady", (0.55, 0.35, 0.55), [(circle(0, -0.1, 0.42), skin), (circle(0, 0.42, 0.2), (0.75, 0.75, 0.78)),
                                         (box(0, 0.22, 0.42, 0.1, 0.08), (0.75, 0.75, 0.78)),
                                         (circle(-0.14, -0.05, 0.05), DARK), (circle(0.14, -0.05, 0.05), DARK)])
    icon("Mayor", (0.25, 0.3, 0.5), [(circle(0, -0.12, 0.4), skin), (box(0, 0.3, 0.45, 0.06), DARK), (box(0, 0.52, 0.26, 0.2), DARK),
                                      (circle(-0.13, -0.07, 0.05), DARK), (circle(0.13, -0.07, 0.05), DARK)])
    icon("Keeper", (0.3, 0.5, 0.35), [(circle(0, -0.1, 0.42), skin), (box(0.08, 0.3, 0.5, 0.1, 0.1), (0.2, 0.35, 0.25)),
                                       (circle(-0.14, -0.05, 0.05), DARK), (circle(0.14, -0.05, 0.05), DARK)])
    icon("rat", (0.5, 0.45, 0.45), [(union(box(-0.02, -0.15, 0.3, 0.18, 0.17), polygon([(0.2, 0.03), (0.6, -0.12), (0.2, -0.3)]),
                                           circle(0.18, 0.1, 0.1), box(-0.5, -0.28, 0.22, 0.03)), WHITE)])
    icon("pigeon", (0.45, 0.5, 0.6), [(union(circle(0, -0.1, 0.33), circle(0.2, 0.28, 0.17), polygon([(0.32, 0.3), (0.55, 0.22), (0.32, 0.2)])), WHITE)])
    icon("cat", (0.85, 0.55, 0.25), [(union(circle(0, -0.05, 0.38), polygon([(-0.38, 0.05), (-0.3, 0.55), (-0.05, 0.3)]), polygon([(0.38, 0.05), (0.3, 0.55), (0.05, 0.3)])), WHITE)])
    icon("fireball", (0.9, 0.35, 0.1), [(union(circle(0, -0.15, 0.35), polygon([(-0.33, -0.05), (0, 0.7), (0.33, -0.05)])), (1, 0.85, 0.3))])
    icon("energyball", (0.25, 0.45, 0.95), [(circle(0, 0, 0.38), (0.7, 0.95, 1)), (ring(0, 0, 0.55, 0.05), (0.7, 0.95, 1))])
    icon("howl", (0.35, 0.3, 0.55), [(union(ring(0, 0, 0.3, 0.06), ring(0, 0, 0.55, 0.06)), WHITE), (circle(0, 0, 0.12), WHITE)])
    icon("super", (0.8, 0.2, 0.5), [(star(0, 0, 0.62, 0.35, 4), WHITE)])
    icon("pause", (0.3, 0.3, 0.35), [(box(-0.2, 0, 0.1, 0.38), WHITE), (box(0.2, 0, 0.1, 0.38), WHITE)])
    icon("food", (0.85, 0.5, 0.2), [(union(box(0, 0, 0.42, 0.12, 0.12), circle(-0.45, 0.12, 0.14), circle(-0.45, -0.12, 0.14), circle(0.45, 0.12, 0.14), circle(0.45, -0.12, 0.14)), WHITE)])
    icon("water", (0.2, 0.5, 0.85), [(union(circle(0, -0.15, 0.32), polygon([(-0.3, -0.05), (0, 0.6), (0.3, -0.05)])), (0.8, 0.93, 1))])
    icon("coin", gold, [(ring(0, 0, 0.55, 0.06), (0.7, 0.5, 0.05)), (box(0, 0, 0.1, 0.35), (0.7, 0.5, 0.05))])

    # Shop items: hats, glasses, furs and hairs in their colours.
    hat = union(box(0, -0.2, 0.62, 0.1, 0.06), box(0, 0.12, 0.35, 0.3, 0.08))
    glasses = union(ring(-0.3, 0, 0.22, 0.07), ring(0.3, 0, 0.22, 0.07), box(0, 0.05, 0.1, 0.04))
    for i, colour in enumerate(((0.8, 0.2, 0.2), (0.2, 0.4, 0.8), (0.2, 0.6, 0.3))):
        icon("HatIcon%d" % i, (0.95, 0.92, 0.85), [(hat, colour)])
        icon("GlassesIcon%d" % i, (0.95, 0.92, 0.85), [(glasses, colour)])
    for i, colour in enumerate(((0.62, 0.42, 0.24), (0.3, 0.28, 0.26), (0.9, 0.85, 0.75))):
        icon("FurIcon%d" % i, (0.95, 0.92, 0.85), [(paw, colour)])
    for i, colour in enumerate(((0.85, 0.7, 0.3), (0.5, 0.25, 0.15))):
        icon("HairIcon%d" % i, (0.95, 0.92, 0.85), [(union(circle(-0.2, 0.1, 0.3), circle(0.2, 0.1, 0.3), circle(0, -0.15, 0.3)), colour)])
    icon("NoPetIcon", (0.95, 0.92, 0.85), [(paw, (0.6, 0.6, 0.6)), (ring(0, 0, 0.7, 0.08), red),
                                          (polygon([(-0.5, 0.44), (-0.44, 0.5), (0.5, -0.44), (0.44, -0.5)]), red)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
